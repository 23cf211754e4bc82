#pragma once

#include "model/GUIMaster.h"

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;

namespace spotrix {

class CombiList;
class CombiListSorter;
class DragDropProtList;
class GelSettingsDialog;
class RegressionBean;
class RegressionPanel;
class SpotPanel;
class Statusbar;
class expGelPanel;
class expGelPanelEvents;
class extJList;

/// The experimental-gel window: a scanned gel image beside the main window's live protein
/// list, where the user marks landmark spots, fits the pI and MW curves, overlays the
/// simulated gel and identifies spots. It is the master of its own panels and dialogs; most
/// master services forward to the main window. Owns one regression state, status bar, mouse
/// handler and gel panel. GUI thread only.
class expGelFrame : public QMainWindow, public GUIMaster {
    Q_OBJECT
public:
    /// The window over image; without an image the user chooses a file first. None (after the
    /// message "Error loading image !") when no image is obtained.
    [[nodiscard]] static expGelFrame* create(GUIMaster& master, const QImage& image = {},
                                             QWidget* parent = nullptr);
    ~expGelFrame() override;

    /// Asks for an image file and reads it; none when cancelled or unreadable.
    [[nodiscard]] static QImage getGel(QWidget* parent);
    /// Asks for an image file among the formats the image reader decodes; empty = cancelled.
    [[nodiscard]] static QString chooseGelFile(QWidget* parent);

    [[nodiscard]] expGelPanel* getExpGelPanel() const { return expgel_; }
    [[nodiscard]] RegressionBean& bean() { return *RegBean_; }
    [[nodiscard]] expGelPanelEvents& events() { return *event_; }
    [[nodiscard]] Statusbar& statusbar() const { return *statusbar_; }
    [[nodiscard]] RegressionPanel* regressionPanel() const { return regPanel_; }

    /// Fills the protein information fields (null empties them).
    void setProteinInfo(const ProteinPtr& p);

    // ---- simpleMaster
    [[nodiscard]] CombiList& getVisibleProteins() override;
    [[nodiscard]] ProteinGroup& getGroups() override;
    [[nodiscard]] CombiList& getAllProteins() override;
    void gelRepaint() override;
    void fireImport(ProteinImport& source, const QString& groupName) override;
    void fireImport(ProteinImport& source) override;

    // ---- GUIMaster (the window has no busy state, directories or menu of its own)
    void upadateVisibleProteins() override {}
    void showProteinMenu(QWidget* /*source*/, const QPoint& /*pos*/) override {}
    void setRcOut(const QString& /*path*/) override {}
    void setRcIn(const QString& /*dir*/) override {}
    void setProteinInfo(const ProteinPtr& /*p*/, bool /*flag*/) override {}
    void lockGUI(bool /*busy*/) override {}
    [[nodiscard]] QString getRcOut() const override { return {}; }
    [[nodiscard]] QString getRcIn() const override { return {}; }
    [[nodiscard]] QListView* getProteinList() override;
    [[nodiscard]] QWidget* getFrame() override { return this; }

    // ---- control handlers
    void tb_virtual_gel_actionPerformed(bool selected);
    void tb_landmarks_actionPerformed(bool selected);
    void tb_add_spot_actionPerformed();
    void tb_delete_spot_actionPerformed();
    void button_zoom_actionPerformed();
    void button_zoomin_actionPerformed();
    void button_zoomout_actionPerformed();
    void tb_ident_actionPerformed();
    void button_settings_actionPerformed();
    void jButton1_actionPerformed();
    void tb_import_actionPerformed();
    /// A click on the protein list at pos (list coordinates) with button.
    void proteinList_mouseClicked(Qt::MouseButton button, QPoint pos);
    void Protein_Menu_popupMenuWillBecomeVisible();
    void Color_Choose_actionPerformed(const QString& command);
    void Menu_showname_actionPerformed(bool checked);
    void Menu_info_actionPerformed();
    /// View > short-name (0), name (2), accession (1), locus-tag (3).
    void setListField(int field);

    /// The visible part's pH at the left and right edge, MW (Da) at the bottom and top.
    struct VisibleRange {
        float ph1, ph2, mw1, mw2;
    };
    [[nodiscard]] VisibleRange visibleRange();

private:
    expGelFrame(GUIMaster& master, QWidget* parent);
    void setupUi();
    void getPoltMinMax();
    [[nodiscard]] QList<ProteinPtr> selectedProteins() const;
    [[nodiscard]] ProteinPtr leadProtein() const;
    QAction* addToggle(const char* name, const char* iconName, const QString& toolTip,
                       bool checked);

    GUIMaster& master_;
    CombiList& allproteins_;
    std::unique_ptr<RegressionBean> RegBean_;
    Statusbar* statusbar_ = nullptr;
    expGelPanelEvents* event_ = nullptr;
    expGelPanel* expgel_ = nullptr;
    RegressionPanel* regPanel_ = nullptr;
    SpotPanel* spotPanel_ = nullptr;
    CombiListSorter* sProteins_ = nullptr;
    DragDropProtList* list_ = nullptr;
    extJList* proteinList_ = nullptr;
    QPointer<GelSettingsDialog> settings_;
    QMenu* Protein_Menu_ = nullptr;
    QAction* Menu_showname_ = nullptr;
    QLineEdit* tf_organism_ = nullptr;
    QLineEdit* tf_name_ = nullptr;
    QLineEdit* tf_shortname_ = nullptr;
    QLineEdit* tf_pi_ = nullptr;
    QLineEdit* tf_mw_ = nullptr;
    QLineEdit* rc_ph_ = nullptr;
    QLineEdit* rc_mw_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QActionGroup* modes_ = nullptr;
};

} // namespace spotrix
