#pragma once

#include "dialogs/DesktopMaster.h"
#include "gel/GelSetting.h"
#include "io/Spot.h"
#include "model/CombiList.h"
#include "model/ProteinGroup.h"
#include "model/Saveable.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QSlider;
class QSplitter;
class QToolBar;

namespace spotrix {

class AllProteinsGroup;
class BinaryLoad;
class BinarySave;
class ColorBar;
class ColorMap;
class CombiListSorter;
class DialogMenu;
class GelPanel;
class GelPanelEvents;
class PrintableGelPanel;
class ArrayDataImportDialog;
class ProteinSettingDialog;
class ProgressMonitor;
class ProteinGelListener;
class expGelFrame;
class dockingPanel;
class extJList;

/// The main window of the desktop program and the hub through which every other window reaches
/// the protein data. It owns all imported proteins ("all proteins", always the first group),
/// the plotted proteins with their sorted list view, the groups, the gel panel with its colour
/// legend, the last used directories and the proxy. Imports (fireImport), restored projects
/// (setSave) and the busy count (lockGUI) arrive on the GUI thread; jobs on workers reach the
/// window through queued relays. The window's close box runs exit(). GUI thread only.
class ProteinGel : public QMainWindow, public DesktopMaster, public Saveable {
    Q_OBJECT
public:
    /// The run-time background of the gel panel.
    static inline const QColor gel_Color = QColor(236, 233, 178);

    /// Builds the window hidden: menus, toolbar and panels, then reads "mox.conf".
    explicit ProteinGel(QWidget* parent = nullptr);
    ~ProteinGel() override;

    // ---- simpleMaster
    CombiList& getVisibleProteins() override { return *Proteins_; }
    ProteinGroup& getGroups() override { return *group_; }
    CombiList& getAllProteins() override;
    void gelRepaint() override;
    void fireImport(ProteinImport& source, const QString& groupName) override;
    void fireImport(ProteinImport& source) override;

    // ---- GUIMaster
    void upadateVisibleProteins() override;
    void showProteinMenu(QWidget* source, const QPoint& pos) override;
    void setRcOut(const QString& path) override { rcout = path; }
    void setRcIn(const QString& dir) override { rcin = dir; }
    void setProteinInfo(const ProteinPtr& p, bool flag) override;
    void lockGUI(bool busy) override;
    [[nodiscard]] QString getRcOut() const override { return rcout; }
    [[nodiscard]] QString getRcIn() const override { return rcin; }
    [[nodiscard]] QListView* getProteinList() override { return proteinList_; }
    [[nodiscard]] QWidget* getFrame() override { return this; }

    // ---- GUINETMaster
    void setProxy(const QString& host, int port) override;
    [[nodiscard]] int getProxyPort() const override { return proxy_port_; }
    [[nodiscard]] QString getProxy() const override { return proxy_; }
    void setServiceAddress(const QString& address) override { serviceAddress_ = address; }
    [[nodiscard]] QString getServiceAddress() const override { return serviceAddress_; }

    // ---- Saveable
    void setSave(const MOXSave& snapshot) override;

    // ---- further services
    void setListener(ProteinGelListener* l) { listener_ = l; }
    [[nodiscard]] ProteinGelListener* getListener() const { return listener_; }
    void setColorMap(std::optional<ColorMap> m) override;
    void setSignalColorBarEnabled(bool b) override;
    void setMembraneColorBarEnabled(bool b) override;
    void setCAIColorBarEnabled(bool b) override;
    [[nodiscard]] bool isSignalFunctionsActive() const override { return signalcolorbarvisible_; }
    [[nodiscard]] bool isMembraneFunctionsActive() const { return membranecolorbarvisible_; }
    [[nodiscard]] bool isCAIFunctionsActive() const { return caicolorbarvisible_; }
    [[nodiscard]] ColorBar* getColorbar() const { return colorbar_; }
    void setArrayExperiment1Parameter(const QColor& c, float transparency) override;
    void setArrayExperiment2Parameter(const QColor& c, float transparency) override;
    void setArrayExperiment1Enabled(bool b) override;
    void setArrayExperiment2Enabled(bool b) override;
    void setArrayDataVisualisation(bool b) override;
    void setSpotSizeVisualisationMethod(short method, short baseSize) override;
    [[nodiscard]] short getSpotSizeVisualisationMethod() const override;
    [[nodiscard]] short getSpotSizeVisualisationBaseSize() const override;
    /// Moves the run-time slider, which updates its label and the gel's correction.
    void setSlider(int v);
    /// Centres c on the screen and shows it; a window of its own (not a dialog) also gets a
    /// Window-menu entry until it closes. A modal dialog runs until it is closed.
    void addDialog(QWidget* c) override;
    /// Unregisters the window that c is or belongs to.
    void removeDialog(QWidget* c) override;
    /// A new group of the proteins, appended to the groups; the proteins join "all proteins".
    void newGroup(const QString& name, const QList<ProteinPtr>& proteins) override;
    /// Asks "Please enter a group name:"; Cancel makes no group.
    void newGroup(QWidget* parent, const QList<ProteinPtr>& proteins) override;
    /// Repaints this window and the experimental gel while it is open (both later, from the
    /// event loop).
    void repaint();
    /// A new progress monitor over this window, range 0 to 100.
    [[nodiscard]] std::shared_ptr<ProgressMonitor> getProgressMonitor();
    /// Quits after the questions, writing "mox.conf" on the way.
    void exit();

    [[nodiscard]] static QString format(float value, const QString& pattern);
    /// The first window above c that is not a dialog; null when there is none.
    [[nodiscard]] static QWidget* getFrame(QWidget* c);
    [[nodiscard]] static QPoint center();

    // ---- the commands (menu bar, context menu, toolbar)
    void button_new_actionPerformed();
    void Menu_Load_actionPerformed();
    void Menu_Save_actionPerformed();
    void button_print_actionPerformed();
    void Menu_Quit_actionPerformed() { exit(); }
    /// "RED", "BLUE", "GREEN", "BLACK" or "Other".
    void Color_Choose_actionPerformed(const QString& label);
    void Menu_remove_actionPerformed();
    void Menu_showname_actionPerformed(bool checked);
    /// View: 0 short name, 2 name, 1 accession, 3 locus tag.
    void setViewField(int field);
    void Menu_Format_actionPerformed();
    void menu_tour_actionPerformed();
    void Menu_Help_About_actionPerformed();
    void setToolMode(int mode);
    void button_all_actionPerformed();
    void slider_changed();
    void Protein_Menu_popupMenuWillBecomeVisible();
    void Menu_mark_actionPerformed();
    void Menu_unmark_actionPerformed();
    void Menu_Protein_actionPerformed();
    /// Reads a binary protein list chosen by the user into the proteins.
    void Menu_Import_Binary_actionPerformed();
    /// Makes a group (asking its name) of the proteins of the last rubber-band selection.
    void Menu_Zoom_Select_actionPerformed();
    /// Nothing to do: memory is given back as it is freed.
    void Menu_Tools_Memory_actionPerformed() {}
    void Dialog_Menu_actionPerformed(DialogMenu* entry);
    /// "New group" of the selected proteins (an empty list without a selection).
    void Menu_group_actionPerformed();
    /// The information window of the protein in the first selected row; nothing without one.
    void Menu_info_actionPerformed();
    void Menu_Export_actionPerformed();
    void Menu_Settings_Gel_actionPerformed();
    void Menu_lookandfeel_actionPerformed();
    void Menu_Tools_Membrane_actionPerformed();
    /// Also the "Protein Settings" command.
    void Menu_Tools_Signal_actionPerformed();
    void Menu_Codon_actionPerformed();
    /// Opens a group window over the groups ("Protein Group Window").
    void Menu_Window_Group_actionPerformed();
    /// Tools > "Matching Exp. and Virt. gel": opens the experimental gel over a chosen image.
    void jMenuItem1_actionPerformed();
    /// The experimental-gel window opened last (hidden after it was closed), or null.
    [[nodiscard]] expGelFrame* experimentalGel() const;
    /// File > Import > "Array-Data": the array-data import dialog, made once and kept.
    void Menu_Array_actionPerformed();

    /// The proteins of the selected list rows, in row order, mapped through the sorted view.
    [[nodiscard]] QList<ProteinPtr> selectedProteins() const;

    // ---- hooks for tests
    /// Ends the process; the default leaves the event loop with the status.
    void setTerminator(std::function<void(int)> f) { terminator_ = std::move(f); }

    // ---- parts, for the dialogs and tests
    [[nodiscard]] PrintableGelPanel* gelPanel() const { return gel_panel_; }
    [[nodiscard]] GelPanelEvents* gelEvents() const { return event_; }
    [[nodiscard]] CombiListSorter* sortedProteins() const { return sProteins_; }
    [[nodiscard]] QSlider* timeSlider() const { return time_slider_; }
    [[nodiscard]] QLabel* timeLabel() const { return time_label_; }
    [[nodiscard]] QMenu* windowMenu() const { return Menu_Window_; }
    [[nodiscard]] QMenu* proteinMenu() const { return Protein_Menu_; }
    [[nodiscard]] QToolBar* toolBar() const { return jToolBar1_; }
    [[nodiscard]] dockingPanel* dock() const { return dock_; }
    [[nodiscard]] qint16 lockCount() const { return lock_; }
    [[nodiscard]] QLineEdit* infoField(const QString& which) const;
    [[nodiscard]] QAction* action(const QString& objectName) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init();
    void jbInit();
    void buildMenus();
    void buildToolBar();
    void buildPanels();
    void buildProteinMenu();
    /// The "Color" submenu of parent; entries get entryPrefix + colour as object name when given.
    void addColourMenu(QMenu* parent, const QString& entryPrefix, const QString& otherName);
    void readSettings();
    void resetData();
    /// Disables the commands that change the data (remembering which were enabled), or
    /// enables those again.
    void lockDataCommands(bool locked);
    void proteinListClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos,
                            bool doubleClick);
    void markSelectedOnGel();
    void clearExperimentalGel();
    void showProteinInfoWindow(const ProteinPtr& p);
    /// Shows the kept protein settings dialog on the tab given (a ProteinSettingDialog selector).
    void showProteinSettings(int tab);
    void setColoring(bool& flag, bool b, const std::function<void(bool)>& gelSwitch);
    QAction* addCommand(QMenu* menu, const QString& name, const QString& text, const QString& icon,
                        std::function<void()> command);

    static inline QString rcin;
    static inline QString rcout;

    std::shared_ptr<CombiList> Proteins_;
    std::unique_ptr<ProteinGroup> group_;
    std::shared_ptr<AllProteinsGroup> allProteins_;
    CombiListSorter* sProteins_ = nullptr;
    std::optional<GelSetting> gelsetting_;
    GelPanelEvents* event_ = nullptr;
    PrintableGelPanel* gel_panel_ = nullptr;
    ColorBar* colorbar_ = nullptr;
    bool signalcolorbarvisible_ = false;
    bool membranecolorbarvisible_ = false;
    bool caicolorbarvisible_ = false;
    qint16 lock_ = 0;
    QList<QPointer<QAction>> lockedCommands_;
    ProteinGelListener* listener_ = nullptr;
    QString proxy_;
    int proxy_port_ = 0;
    // the experimental gel opened last: closing it only hides it, so that the next save still
    // holds its image and landmarks
    QPointer<expGelFrame> expgelframe_;
    QString serviceAddress_;

    QListView* proteinList_ = nullptr;
    extJList* proteinListPanel_ = nullptr;
    dockingPanel* dock_ = nullptr;
    QToolBar* jToolBar1_ = nullptr;
    QMenu* Menu_Window_ = nullptr;
    QMenu* Protein_Menu_ = nullptr;
    QAction* menuShowName_ = nullptr;
    QAction* contextShowName_ = nullptr;
    QActionGroup* toolModes_ = nullptr;
    QSlider* time_slider_ = nullptr;
    QLabel* time_label_ = nullptr;
    QLineEdit* PH_ = nullptr;
    QLineEdit* MW_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* shortNameField_ = nullptr;
    QLineEdit* pIField_ = nullptr;
    QLineEdit* mwField_ = nullptr;
    QLineEdit* organismField_ = nullptr;
    ProteinPtr infoProtein_; // the protein the information panel shows
    QList<QPointer<DialogMenu>> windows_;
    QPointer<ProteinSettingDialog> sDialog_;
    QPointer<ArrayDataImportDialog> arrayDialog_;

    struct ProjectLoadJob;
    std::shared_ptr<ProjectLoadJob> loader_;
    // counts the resets, so that a project read before the last one is not restored after it
    int dataGeneration_ = 0;
    std::unique_ptr<BinarySave> saver_;
    struct BinaryListJob;
    std::shared_ptr<BinaryListJob> binImport_;
    std::function<void(int)> terminator_;
    bool listDoubleClick_ = false;
};

} // namespace spotrix
