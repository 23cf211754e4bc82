// The main window's menus, toolbar, panels and the commands behind them.

#include "app/ProteinGel.h"

#include "app/Axis_Setting.h"
#include "app/StartWindow.h"
#include "app/Version.h"
#include "dialogs/ImportDialog.h"
#include "dialogs/XMLImportDialog2.h"
#include "expgel/GelImageFile.h"
#include "expgel/expGelFrame.h"
#include "expgel/expGelPanel.h"
#include "gel/ColorMap.h"
#include "gui/AllProteinsGroup.h"
#include "gui/BrowserControl.h"
#include "gui/ColorBar.h"
#include "gui/CombiListSorter.h"
#include "gui/DialogMenu.h"
#include "gui/DragDropProtList.h"
#include "gui/GelPanel.h"
#include "gui/GelPanelEvents.h"
#include "gui/GuiProgress.h"
#include "gui/PrintableGelPanel.h"
#include "gui/Prompter.h"
#include "gui/ProteinColours.h"
#include "gui/RetiredJobs.h"
#include "gui/dockingPanel.h"
#include "gui/extJList.h"
#include "gui/gel.h"
#include "io/BinImport.h"
#include "io/BinaryLoad.h"
#include "io/BinarySave.h"
#include "io/FileNaming.h"
#include "io/FileType.h"
#include "io/MOXFileFilter.h"
#include "io/StandardImporter.h"
#include "model/Console.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace spotrix {

namespace {

// Pictures come from the program's resources under ":/icons/". An empty name gives a null icon, so
// a command without a picture can simply pass {}.
QIcon icon(const QString& name)
{
    return name.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/icons/") + name);
}

// The parent owns the spacer; the toolbar uses it to set its groups of buttons apart.
QWidget* gap(int width, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFixedWidth(width);
    return w;
}

// A colour entry whose label is written in its colour.
QAction* colourEntry(QMenu* menu, const QString& label, const QString& iconName,
                     const QColor& textColour)
{
    // A plain menu entry takes its text colour from the menu, so the label is a tool button that
    // the action puts into the menu as its widget.
    auto* action = new QWidgetAction(menu);
    auto* button = new QToolButton(menu);
    button->setText(label);
    button->setIcon(icon(iconName));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An invalid colour leaves the button's palette alone, so that label keeps the normal text
    // colour. BLACK is passed this way.
    if (textColour.isValid()) {
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText, textColour);
        button->setPalette(pal);
    }
    action->setText(label);
    action->setIcon(icon(iconName));
    action->setDefaultWidget(button);
    // The button takes the click itself, so the menu neither triggers the action nor closes. Both
    // are done by hand here; without them the entry would do nothing and stay open.
    QObject::connect(button, &QToolButton::clicked, action, [action, menu] {
        action->trigger();
        menu->close();
    });
    menu->addAction(action);
    return action;
}

// The current directory is tried first, then the program's directory. When the page is in neither,
// the path under the current directory is returned, so the result is never empty but may name a
// file that does not exist.
QString tourPage()
{
    const QString local =
        QDir::current().absoluteFilePath(QStringLiteral("documentation/overlay.html"));
    if (QFileInfo::exists(local))
        return local;
    // beside the program, for a program started from elsewhere
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral("documentation/overlay.html"));
    return QFileInfo::exists(beside) ? beside : local;
}

} // namespace

// A project read on a worker; its snapshot is restored only when no reset came in between.
struct ProteinGel::ProjectLoadJob {
    // Stands between the reader and the window as the receiver of the snapshot, so that a late
    // result can be dropped without the reader knowing about resets.
    class Target final : public Saveable {
    public:
        Target(ProteinGel* w, int generation) : window_(w), generation_(generation) {}
        void setSave(const MOXSave& snapshot) override
        {
            // The generation is the one current when the load began. A job started at 3 is ignored
            // once resetData has raised the window's count to 4, and the QPointer covers a window
            // that has been destroyed.
            if (window_ && window_->dataGeneration_ == generation_)
                window_->setSave(snapshot);
        }

    private:
        QPointer<ProteinGel> window_;
        int generation_;
    };

    ProjectLoadJob(ProteinGel* w, int generation) : target(w, generation) {}

    // Declared before the reader so that it is destroyed after it: the reader holds this object's
    // address and may still use it until its worker has ended.
    Target target;
    std::unique_ptr<BinaryLoad> reader; // goes first: it waits for its worker
};

// Makes the action behind a menu entry or toolbar button. It is a child of the window whatever
// menu shows it, which lets action() find it by its object name. A null menu leaves the placing to
// the caller, as the toolbar does. The checked state is not passed on to the command.
QAction* ProteinGel::addCommand(QMenu* menu, const QString& name, const QString& text,
                                const QString& iconName, std::function<void()> command)
{
    auto* a = new QAction(icon(iconName), text, this);
    a->setObjectName(name);
    if (command)
        connect(a, &QAction::triggered, this, [command] { command(); });
    else
        a->setEnabled(false); // the window it opens is not part of the program yet
    if (menu)
        menu->addAction(a);
    return a;
}

// The search goes through all descendants and returns one match, so object names must be unique
// among actions. An unknown name gives null.
QAction* ProteinGel::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

// The order matters. The event handler is handed to the gel panel, the protein list is built over
// Proteins_, which must exist already, and buildPanels comes last because it lays out the toolbar,
// the list panel, the gel and the legend made before it.
void ProteinGel::jbInit()
{
    setWindowTitle(QStringLiteral("Spotrix - Virtual 2D Gels of Whole Proteomes"));
    event_ = new GelPanelEvents(this, this);
    gel_panel_ = new PrintableGelPanel(this, event_);
    gel_panel_->setColor(gel_Color);
    colorbar_ = new ColorBar(ColorMap(QStringLiteral("0bgr"), 100));
    // An explicitly hidden child stays hidden when its window is shown, so the legend appears only
    // once a colouring is switched on.
    colorbar_->hide();
    gel_panel_->setColorBar(colorbar_); // printed beside the gel while it is shown
    proteinList_ = new DragDropProtList;
    proteinList_->setObjectName(QStringLiteral("proteinList"));
    // A list view receives its mouse events through the viewport, so a filter on the view itself
    // would miss the clicks.
    proteinList_->viewport()->installEventFilter(this);
    proteinListPanel_ = new extJList(Proteins_.get(), proteinList_);
    proteinListPanel_->setMinimumSize(120, 209);
    proteinListPanel_->setMaximumWidth(220);
    buildMenus();
    buildProteinMenu();
    buildToolBar();
    buildPanels();
}

// Each entry calls the same public command method that the toolbar or context menu uses, so a
// change to a command belongs in that method and not in the lambda.
void ProteinGel::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* load = addCommand(file, "Menu_Load", "Load", "File-LOAD.ico.gif",
                               [this] { Menu_Load_actionPerformed(); });
    // the program's own accelerator first, then the desktop's usual key
    load->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_L), QKeySequence(QKeySequence::Open)});
    QAction* save = addCommand(file, "Menu_Save", "Save", "File-SAVE.ico.gif",
                               [this] { Menu_Save_actionPerformed(); });
    save->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_S), QKeySequence(QKeySequence::Save)});
    file->addSeparator();
    QMenu* import = file->addMenu(icon("import.ico.gif"), QStringLiteral("Import"));
    import->setObjectName("Menu_Import");
    addCommand(import, "Menu_Import_PXML", "OperonixXML", "network.ico.gif",
               [this] { XMLImportDialog2::open(*this); });
    import->addSeparator();
    addCommand(import, "Menu_Array", "Array-Data", "microarray.gif",
               [this] { Menu_Array_actionPerformed(); });
    QAction* exportAction = addCommand(file, "Menu_Export", "Export", "File-EXPORT.ico.gif",
                                       [this] { Menu_Export_actionPerformed(); });
    exportAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    file->addSeparator();
    QAction* print = addCommand(file, "Menu_Print", "Print", "printer.png",
                                [this] { button_print_actionPerformed(); });
    print->setToolTip(QStringLiteral("Print created virtual 2D gel"));
    file->addSeparator();
    // The standard key brings whatever keys the platform has for quitting, which can be none.
    addCommand(file, "Menu_Quit", "Quit", "Protein-REMOVE.ico.gif", [this] {
        Menu_Quit_actionPerformed();
    })->setShortcuts(QKeySequence::Quit);

    QMenu* protein = bar->addMenu(QStringLiteral("&Protein"));
    protein->setToolTipsVisible(true);
    addColourMenu(protein, QStringLiteral("Menu_Color_"), QStringLiteral("Menu_Color_Other"));
    protein->addSeparator();
    QAction* remove = addCommand(protein, "Menu_remove", "Remove", "cancel.ico.gif",
                                 [this] { Menu_remove_actionPerformed(); });
    remove->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    remove->setToolTip(QStringLiteral("remove the selected proteins from the list"));
    QAction* groupAction = addCommand(protein, "Menu_group", "Group", "Window-GROUP.ico.gif",
                                      [this] { Menu_group_actionPerformed(); });
    groupAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    groupAction->setToolTip(QStringLiteral("group the selected proteins"));
    protein->addSeparator();
    // An empty command makes addCommand disable the entry, so it is enabled again below. The
    // command is connected separately because it needs the checked state, which addCommand does
    // not pass.
    menuShowName_ = addCommand(protein, "Menu_showname", "Show Name", "showname.ico.gif", {});
    menuShowName_->setEnabled(true);
    menuShowName_->setCheckable(true);
    connect(menuShowName_, &QAction::triggered, this,
            [this](bool checked) { Menu_showname_actionPerformed(checked); });
    protein->addSeparator();
    QAction* info = addCommand(protein, "Menu_info", "Info", "Protein-INFO.ico.gif",
                               [this] { Menu_info_actionPerformed(); });
    info->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    info->setToolTip(QStringLiteral("open the info window for the selected protein"));

    QMenu* settings = bar->addMenu(QStringLiteral("Setti&ngs"));
    addCommand(settings, "Menu_Settings_Gel", "Preferences...", "Settings-GEL.ico.gif",
               [this] { Menu_Settings_Gel_actionPerformed(); });
    addCommand(settings, "Menu_Format", "Set pH/MW", "Tools.ico.gif",
               [this] { Menu_Format_actionPerformed(); });
    // The doubled ampersand shows as a single one; one alone would mark the next letter as the
    // access key.
    addCommand(settings, "Menu_lookandfeel", "Set Look&&Feel", "setlookandfeel.ico.gif",
               [this] { Menu_lookandfeel_actionPerformed(); });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    addCommand(tools, "Menu_Window_Group", "Group-Window", "Window-GROUP.ico.gif",
               [this] { Menu_Window_Group_actionPerformed(); });
    addCommand(tools, "Menu_Tools_Membrane", "Membrane Proteins", "membrane.gif",
               [this] { Menu_Tools_Membrane_actionPerformed(); });
    addCommand(tools, "Menu_Tools_Signal", "Signal Peptides", "scissor-icon.gif",
               [this] { Menu_Tools_Signal_actionPerformed(); });
    addCommand(tools, "Menu_Codon", "Codon Usage", "codon.gif",
               [this] { Menu_Codon_actionPerformed(); });
    addCommand(tools, "Menu_Protein_Settings", "Protein Settings", "protein.gif",
               [this] { Menu_Tools_Signal_actionPerformed(); });
    addCommand(tools, "jMenuItem1", "Matching Exp. and Virt. gel", "matching.gif",
               [this] { jMenuItem1_actionPerformed(); });

    Menu_Window_ = bar->addMenu(QStringLiteral("&Window"));
    Menu_Window_->setObjectName("Menu_Window");
    // There is nothing to choose until a window has been registered. resetData returns the menu to
    // this state.
    Menu_Window_->setEnabled(false);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setToolTipsVisible(true);
    QAction* tour =
        addCommand(help, "menu_tour", "Spotrix-Tour", {}, [this] { menu_tour_actionPerformed(); });
    tour->setToolTip(QStringLiteral("start the guided Spotrix-tour"));
    addCommand(help, "Menu_Help_About", "About", {}, [this] { Menu_Help_About_actionPerformed(); });
}

// Used for both the Protein menu and the context menu. Each call makes its own actions, while the
// choice ends in the same command with the label as its argument.
void ProteinGel::addColourMenu(QMenu* parent, const QString& entryPrefix, const QString& otherName)
{
    QMenu* colour = parent->addMenu(icon("Protein-COLOUR.ico.gif"), QStringLiteral("Color"));
    colour->menuAction()->setToolTip(QStringLiteral("choose a color for the selected proteins"));
    const struct {
        const char* label;
        const char* iconName;
        QColor text;
    } colours[] = {{"RED", "red.ico.gif", Qt::red},
                   {"BLUE", "blau.gif", Qt::blue},
                   {"GREEN", "gruen.gif", Qt::green},
                   {"BLACK", "black.ico.gif", QColor()}};
    for (const auto& c : colours) {
        QAction* a = colourEntry(colour, c.label, c.iconName, c.text);
        // Without a prefix the entries stay unnamed, so action("Menu_Color_RED") can only find the
        // one in the menu bar.
        if (!entryPrefix.isEmpty())
            a->setObjectName(entryPrefix + c.label);
        // The label is copied into the lambda because the table and the loop variable are gone by
        // the time the entry is chosen.
        connect(a, &QAction::triggered, this, [this, label = QString::fromLatin1(c.label)] {
            Color_Choose_actionPerformed(label);
        });
    }
    addCommand(colour, otherName, "Other", {},
               [this] { Color_Choose_actionPerformed(QStringLiteral("Other")); });
}

// The context menu has actions of its own, named with "Context_" where the menu bar has "Menu_",
// so that both can be found by name. Tooltips must be switched on for a QMenu to show them.
void ProteinGel::buildProteinMenu()
{
    Protein_Menu_ = new QMenu(this);
    Protein_Menu_->setObjectName("Protein_Menu");
    Protein_Menu_->setToolTipsVisible(true);
    // The check mark of "Show Name" depends on the selection, so it is worked out each time just
    // before the menu opens.
    connect(Protein_Menu_, &QMenu::aboutToShow, this,
            [this] { Protein_Menu_popupMenuWillBecomeVisible(); });
    addColourMenu(Protein_Menu_, {}, QStringLiteral("Context_Color_Other"));
    Protein_Menu_->addSeparator();
    addCommand(Protein_Menu_, "Context_remove", "Remove", "cancel.ico.gif", [this] {
        Menu_remove_actionPerformed();
    })->setToolTip(QStringLiteral("remove the selected proteins from the list"));
    addCommand(Protein_Menu_, "Context_group", "Group", "group.gif", [this] {
        Menu_group_actionPerformed();
    })->setToolTip(QStringLiteral("group the selected proteins"));
    Protein_Menu_->addSeparator();
    // Separate from the action in the menu bar because the two derive their check marks
    // differently: this one from all selected proteins, the other from the first.
    contextShowName_ = addCommand(Protein_Menu_, "Context_showname", "Show Name", {}, {});
    contextShowName_->setEnabled(true);
    contextShowName_->setCheckable(true);
    connect(contextShowName_, &QAction::triggered, this,
            [this](bool checked) { Menu_showname_actionPerformed(checked); });
    Protein_Menu_->addSeparator();
    addCommand(Protein_Menu_, "Context_info", "Info", "Protein-INFO.ico.gif", [this] {
        Menu_info_actionPerformed();
    })->setToolTip(QStringLiteral("open the info window for the selected protein"));
    Protein_Menu_->addSeparator();
    QMenu* view = Protein_Menu_->addMenu(QStringLiteral("View"));
    // The number is the field code of setViewField and not the position in the menu, hence 0, 2,
    // 1, 3 from top to bottom.
    addCommand(view, "jMenuItem3", "short-name", {}, [this] { setViewField(0); });
    addCommand(view, "jMenuItem4", "name", {}, [this] { setViewField(2); });
    addCommand(view, "jMenuItem5", "accession", {}, [this] { setViewField(1); });
    addCommand(view, "jMenuItem6", "locus-tag", {}, [this] { setViewField(3); });
}

void ProteinGel::buildToolBar()
{
    jToolBar1_ = new QToolBar(this);
    jToolBar1_->setObjectName("jToolBar1");
    jToolBar1_->setMovable(false);
    jToolBar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    jToolBar1_->setStyleSheet(QStringLiteral("QToolButton { padding: 2px; }"));
    // The actions are made without text and without a menu, then placed on the toolbar in the
    // order of the calls. The action is returned so that a caller can add a shortcut or make it
    // checkable.
    auto button = [this](const QString& name, const QString& iconName, const QString& tip,
                         std::function<void()> command) {
        QAction* a = addCommand(nullptr, name, {}, iconName, std::move(command));
        a->setToolTip(tip);
        jToolBar1_->addAction(a);
        return a;
    };
    // This command has no entry in the menu bar, so its key is set here.
    button("button_new", "new.ico.gif", {}, [this] {
        button_new_actionPerformed();
    })->setShortcuts(QKeySequence::New);
    // No shortcut is given here or for saving: the File menu's actions hold those keys, and a key
    // held by two actions of one window is ambiguous and triggers neither.
    button("button_load", "File-LOAD.ico.gif", "Open MOX Data",
           [this] { Menu_Load_actionPerformed(); });
    button("button_save", "save.ico.gif", "Save current data ",
           [this] { Menu_Save_actionPerformed(); });
    button("button_network", "network.ico.gif", "Import Protein data from Operonix database",
           [this] { XMLImportDialog2::open(*this); });
    button("button_print", "printer.png", "Print created virtual 2D gel",
           [this] { button_print_actionPerformed(); });
    jToolBar1_->addWidget(gap(29, jToolBar1_));
    button("button_info", "Protein-INFO.ico.gif", "Info about selected Protein",
           [this] { Menu_info_actionPerformed(); });
    button("button_group", "Window-GROUP.ico.gif", "Create new group from selected proteins",
           [this] { Menu_group_actionPerformed(); });
    button("button_remove", "cancel.ico.gif", "Delete selected protein(s)",
           [this] { Menu_remove_actionPerformed(); });
    jToolBar1_->addWidget(gap(28, jToolBar1_));
    // The group keeps one tool checked at a time: checking zoom unchecks the pointer.
    toolModes_ = new QActionGroup(this);
    toolModes_->setExclusive(true);
    const struct {
        const char* name;
        const char* iconName;
        const char* tip;
        int mode;
    } modes[] = {
        {"button_defaultPointer", "pointer.gif", "", GelPanelEvents::NOTHING},
        {"button_move", "move-icon.gif", "", GelPanelEvents::MOVE},
        {"button_zoom", "zoom.gif", "Zoom in by dragging the cursor ", GelPanelEvents::ZOOM},
        {"button_zoomin", "zoom_in.ico.gif", "Zoom in", GelPanelEvents::ZOOMIN},
        {"button_zoomout", "zoom_out.ico.gif", "Zoom out", GelPanelEvents::ZOOMOUT},
        {"button_select", "select.ico.gif", "Select proteins by dragging the cursor",
         GelPanelEvents::SELECT}};
    for (const auto& m : modes) {
        // The mode is copied into the lambda, since the table ends with this function.
        QAction* a = button(m.name, m.iconName, QString::fromLatin1(m.tip),
                            [this, mode = m.mode] { setToolMode(mode); });
        a->setCheckable(true);
        toolModes_->addAction(a);
        // setChecked does not send triggered, so this only marks the button and does not call
        // setToolMode.
        if (m.mode == GelPanelEvents::NOTHING)
            a->setChecked(true);
    }
    jToolBar1_->addWidget(gap(28, jToolBar1_));
    // Left out of the tool group because it acts once and leaves the chosen tool as it is.
    button("button_all", "arabidopsis.gif", {}, [this] { button_all_actionPerformed(); });
}

// The central widget has three rows: toolbar, splitter and a thin strip; the splitter takes all
// spare height. Parts made earlier without a parent, such as the legend and the protein list
// panel, get their place and owner here.
void ProteinGel::buildPanels()
{
    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(jToolBar1_, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, content);
    split->setOpaqueResize(true);
    split->setChildrenCollapsible(true);
    grid->addWidget(split, 1, 0);
    grid->setRowStretch(1, 1);
    auto* status = new QWidget(content);
    status->setFixedHeight(4);
    grid->addWidget(status, 2, 0);
    setCentralWidget(content);

    // left: the protein list, the read-out, the run time and the protein information
    auto* jPanel1 = new QWidget(split);
    auto* left = new QGridLayout(jPanel1);
    left->setContentsMargins(2, 2, 2, 2);
    // The list spans two rows on the left so that the read-out and the run time can stand above
    // each other beside it.
    dock_ = new dockingPanel(proteinListPanel_, QStringLiteral("Protein List"), jPanel1);
    left->addWidget(dock_, 0, 0, 2, 1);

    auto* phmw = new QGroupBox(QStringLiteral("pI / MW"), jPanel1);
    auto* phmwGrid = new QGridLayout(phmw);
    PH_ = new QLineEdit(phmw);
    MW_ = new QLineEdit(phmw);
    for (QLineEdit* f : {PH_, MW_}) {
        f->setReadOnly(true);
        f->setMinimumWidth(60);
    }
    phmwGrid->addWidget(new QLabel(QStringLiteral("pH:"), phmw), 0, 0);
    phmwGrid->addWidget(PH_, 0, 1);
    phmwGrid->addWidget(new QLabel(QStringLiteral("MW:"), phmw), 1, 0);
    phmwGrid->addWidget(MW_, 1, 1);
    left->addWidget(phmw, 0, 1);
    // The read-out fields are filled by the gel's event handler, not by this window, so it must be
    // given them once they exist.
    event_->setpHMWOutput(PH_, MW_);

    auto* runTime = new QGroupBox(QStringLiteral("Running Time"), jPanel1);
    auto* runGrid = new QVBoxLayout(runTime);
    time_slider_ = new QSlider(Qt::Vertical, runTime);
    time_slider_->setRange(1, 500);
    time_slider_->setTickInterval(50);
    time_slider_->setPageStep(50);
    time_slider_->setTickPosition(QSlider::TicksBothSides);
    // Set before the signal is connected, so building the window does not run slider_changed. The
    // label's first text is therefore written out below and must agree with this value.
    time_slider_->setValue(100);
    time_slider_->setToolTip(QStringLiteral("runtime (minutes)"));
    time_label_ = new QLabel(QStringLiteral("Running time: 100 %"), runTime);
    runGrid->addWidget(time_slider_, 1, Qt::AlignHCenter);
    runGrid->addWidget(time_label_, 0, Qt::AlignLeft);
    connect(time_slider_, &QSlider::valueChanged, this, [this] { slider_changed(); });
    event_->setTimeSlider(time_slider_);
    left->addWidget(runTime, 1, 1);

    auto* info = new QGroupBox(QStringLiteral("Protein Info"), jPanel1);
    auto* infoGrid = new QGridLayout(info);
    organismField_ = new QLineEdit(info);
    // The style hint lets Qt choose another sans-serif font where this family is not installed.
    QFont italic(QStringLiteral("Sans Serif"));
    italic.setStyleHint(QFont::SansSerif);
    italic.setItalic(true);
    italic.setPixelSize(12);
    organismField_->setFont(italic);
    nameField_ = new QLineEdit(info);
    pIField_ = new QLineEdit(info);
    shortNameField_ = new QLineEdit(info);
    mwField_ = new QLineEdit(info);
    for (QLineEdit* f : {organismField_, nameField_, pIField_, shortNameField_, mwField_})
        f->setReadOnly(true);
    infoGrid->addWidget(new QLabel(QStringLiteral("Organism:"), info), 0, 0);
    infoGrid->addWidget(organismField_, 0, 1, 1, 3);
    infoGrid->addWidget(new QLabel(QStringLiteral("Name:"), info), 1, 0);
    infoGrid->addWidget(nameField_, 1, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("pI:"), info), 1, 2);
    infoGrid->addWidget(pIField_, 1, 3);
    infoGrid->addWidget(new QLabel(QStringLiteral("Short-name:"), info), 2, 0);
    infoGrid->addWidget(shortNameField_, 2, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("MW:"), info), 2, 2);
    infoGrid->addWidget(mwField_, 2, 3);
    infoGrid->setColumnStretch(1, 5);
    infoGrid->setColumnStretch(3, 3);
    // The protein information lies under both columns; the stretch set below gives spare height to
    // row 1, so this box keeps its own height.
    left->addWidget(info, 2, 0, 1, 2);
    left->setColumnStretch(0, 5);
    left->setColumnStretch(1, 2);
    left->setRowStretch(1, 1);

    // right: the gel with its axes and, beside it, the colour legend
    auto* right = new QWidget(split);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(right);
    scroll->setFrameShape(QFrame::NoFrame);
    // The gel grows with the scroll area instead of keeping its own size, and scroll bars appear
    // only when the area is smaller than the gel's minimum.
    scroll->setWidgetResizable(true);
    scroll->setWidget(gel_panel_);
    rightLayout->addWidget(scroll, 1);
    rightLayout->addWidget(colorbar_);
    split->addWidget(jPanel1);
    split->addWidget(right);
    // When the window grows, the new width goes to the gel and the left side keeps its own. The
    // starting widths 330 and 470 share out 800 pixels.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({330, 470});
}

// The keys are case-sensitive. "MW" is the weight of the protein shown, while "gelMW" is the
// read-out belonging to the gel. An unknown key gives null.
QLineEdit* ProteinGel::infoField(const QString& which) const
{
    if (which == QLatin1String("name"))
        return nameField_;
    if (which == QLatin1String("short-name"))
        return shortNameField_;
    if (which == QLatin1String("pI"))
        return pIField_;
    if (which == QLatin1String("MW"))
        return mwField_;
    if (which == QLatin1String("organism"))
        return organismField_;
    if (which == QLatin1String("PH"))
        return PH_;
    if (which == QLatin1String("gelMW"))
        return MW_;
    return nullptr;
}

// ---- commands

void ProteinGel::resetData()
{
    ++dataGeneration_;
    Protein::resetSignalExtremes(); // the sizes by codon usage start afresh with the data
    setProteinInfo(nullptr, false);
    group_->clearList();
    allProteins_->clearList();
    Proteins_->clearList();
    group_->add(allProteins_);
    group_->updateVisibleProteins();
    clearExperimentalGel();
    // the array signals went with the data: their ellipses would hide every spot to come
    gel_panel_->getGel()->setEnableE1(false);
    gel_panel_->getGel()->setEnableE2(false);
    // the read-out and the search text spoke of the proteins that are gone
    PH_->clear();
    MW_->clear();
    proteinListPanel_->searchField()->clear();
    gel_panel_->refresh();
    const QList<QPointer<DialogMenu>> entries = windows_;
    for (const QPointer<DialogMenu>& entry : entries) {
        if (!entry)
            continue;
        if (QWidget* w = entry->getDialog()) {
            w->removeEventFilter(this);
            w->close();
            w->deleteLater();
        }
        Menu_Window_->removeAction(entry);
        entry->deleteLater();
    }
    windows_.clear();
    Menu_Window_->setEnabled(false);
}

void ProteinGel::button_new_actionPerformed()
{
    if (prompter().ask(this, QStringLiteral("Loose all data ?"), QStringLiteral("New Project"),
                       Prompter::Kind::Question) != QMessageBox::Yes)
        return;
    // Reached only on Yes; any other answer, including closing the question, keeps the data.
    resetData();
}

// Loading replaces the project, so the question comes only when proteins are present. The type of
// the chosen file then decides the route: a project is read on a worker and restored as a whole,
// while any other file goes to the import dialog.
void ProteinGel::Menu_Load_actionPerformed()
{
    if (!allProteins_->isEmpty()) {
        if (prompter().ask(this, QStringLiteral("Loose all data ?"), QStringLiteral("New Project"),
                           Prompter::Kind::Question) != QMessageBox::Yes)
            return;
        resetData();
    } else {
        // With no proteins there is nothing to ask or clear, but the extremes are kept apart from
        // the lists and have to start afresh here as well.
        Protein::resetSignalExtremes();
    }
    const QStringList fasta = {".fasta", ".fa", ".faa", ".fas", ".seq"};
    const QStringList genBank = {".gb", ".gbk", ".gbff"};
    const QStringList embl = {".embl", ".dat"};
    // The first filter joins the endings of all the others, eleven in total, and is the one
    // preselected in the chooser. The last has an empty ending for files named differently.
    const QList<MOXFileFilter> filters = {
        MOXFileFilter(QStringList{".mox"} + fasta + genBank + embl,
                      QStringLiteral("all Spotrix files")),
        MOXFileFilter(QStringLiteral(".mox"), QStringLiteral("Spotrix projects")),
        MOXFileFilter(fasta, QStringLiteral("FASTA")),
        MOXFileFilter(genBank, QStringLiteral("GenBank")),
        MOXFileFilter(embl, QStringLiteral("EMBL")),
        MOXFileFilter(QString(), QStringLiteral("All files"))};
    QStringList names;
    for (const MOXFileFilter& f : filters)
        names << f.nameFilter();
    const QString file =
        prompter().chooseOpenFile(this, QStringLiteral("Open"), rcin, names, names.first());
    if (file.isEmpty())
        return;
    // Only the directory is kept: for /data/run1.mox the next chooser opens in /data.
    setRcIn(QFileInfo(file).absolutePath());
    if (StandardImporter::getFileType(QFileInfo(file)) == FileType::Mox) {
        // Destroying a reader waits for its worker, so simply overwriting loader_ could hold up
        // the window. The earlier job is handed over instead.
        if (loader_)
            retireJob(std::move(loader_));
        // Made after the reset above, so the job carries the new generation and its own result is
        // accepted. It lives on the heap because the reader keeps the address of its target.
        auto job = std::make_shared<ProjectLoadJob>(this, dataGeneration_);
        job->reader =
            std::make_unique<BinaryLoad>(file,
                                         std::make_shared<GuiProgressMonitor>(
                                             this, QStringLiteral("Loading..."), QString(), 0, 100),
                                         this, &job->target);
        job->reader->setFailureHandler([this](const QString& text, const QString& title) {
            prompter().message(this, text, title, Prompter::Kind::Error);
        });
        // The member keeps the job alive after this function returns; the busy count goes up
        // before the worker starts.
        loader_ = job;
        lockGUI(true);
        loader_->reader->start();
        return;
    }
    ImportDialog::open(*this, file);
}

// Collects the groups, the protein lists, the gel settings and, if there is one, the experimental
// gel, and hands them to a BinarySave that is kept in saver_ while it writes.
void ProteinGel::Menu_Save_actionPerformed()
{
    const MOXFileFilter filter(QStringLiteral(".mox"), QStringLiteral("*.mox MOX-Data"));
    const QString chosen = prompter().chooseSaveFile(this, QStringLiteral("Save"), rcout,
                                                     {filter.nameFilter()}, filter.nameFilter());
    if (chosen.isEmpty())
        return;
    // Unlike rcin, this holds the whole chosen path, so the next save offers the same file. It is
    // stored even if overwriting is then refused.
    setRcOut(chosen);
    const QString target = withEnding(chosen, QStringLiteral(".mox"));
    // The question concerns the name that will be written, which can differ from the chosen one
    // once the ending has been dealt with.
    if (QFileInfo::exists(target) &&
        prompter().ask(this, QStringLiteral("Overwrite existing file ?"), QStringLiteral("Warning"),
                       Prompter::Kind::Warning) != QMessageBox::Yes)
        return;
    // Placed after all the early returns, so that a cancelled chooser or a refused overwrite never
    // leaves the busy count raised.
    lockGUI(true);
    // An earlier saver is not destroyed here; its ownership moves from the unique pointer to the
    // shared one that retireJob takes.
    if (saver_)
        retireJob(std::shared_ptr<BinarySave>(saver_.release()));
    // landmarks whose protein is no longer loaded are not written
    QList<Spot> spots;
    QImage expImage;
    // The pointer is also set for a window that was closed and is only hidden, so its image and
    // landmarks are still written.
    if (expgelframe_) {
        expImage = expgelframe_->getExpGelPanel()->getGelImage();
        // A landmark without a protein is kept. One with a protein is kept only while that protein
        // is among all proteins, because the file refers to the loaded ones.
        for (const Spot& s : expgelframe_->getExpGelPanel()->getSpots())
            if (!s.protein || allProteins_->contains(s.protein))
                spots.append(s);
    }
    // Landmarks belong to an image, so without one a null pointer is passed in place of the list.
    saver_ = std::make_unique<BinarySave>(*group_, *allProteins_, *Proteins_,
                                          expImage.isNull() ? nullptr : &spots, expImage,
                                          gel_panel_->getGelSettings());
    saver_->setFailureHandler([this](const QString& text, const QString& title) {
        prompter().message(this, text, title, Prompter::Kind::Error);
    });
    saver_->startExport(this, target, getProgressMonitor());
}

// At most one experimental gel is open. If it is visible it is brought to the front and nothing is
// loaded; if it was closed, a new image is asked for and the hidden window is replaced.
void ProteinGel::jMenuItem1_actionPerformed()
{
    if (expgelframe_ && expgelframe_->isVisible()) {
        // A minimized window also counts as visible, so it is restored before it is raised.
        expgelframe_->showNormal();
        expgelframe_->raise();
        expgelframe_->activateWindow();
        return;
    }
    if (allProteins_->isEmpty()) {
        prompter().message(
            this,
            QStringLiteral(
                "Please import a proteome first !\nProteomes can be imported via the open "
                "menu (FASTA-, EMBL-, MOX-files) or via the XML-import function of "
                "Spotrix (computer icon on toolbar)."),
            QStringLiteral("Error"), Prompter::Kind::Error);
        return;
    }
    const QString path = expGelFrame::chooseGelFile(this);
    // Read before the old window is touched, so when no image comes back the hidden one stays and
    // its landmarks can still be saved.
    const std::optional<QImage> image = path.isEmpty() ? std::nullopt : readGelImage(path);
    if (!image) {
        prompter().message(this, QStringLiteral("Error loading image !"), QStringLiteral("Error"),
                           Prompter::Kind::Error);
        return;
    }
    // The old window is unregistered before it is deleted, so that no entry is left for it. The
    // pointer is then given the new window without waiting for the deletion.
    if (expgelframe_) {
        // the window opened last is replaced; it was closed already
        removeDialog(expgelframe_);
        expgelframe_->deleteLater();
    }
    expgelframe_ = expGelFrame::create(*this, *image, this);
    // Creation can give no window; the pointer is then null and a later save holds no experimental
    // gel.
    if (!expgelframe_)
        return;
    expgelframe_->setWindowTitle(QFileInfo(path).fileName());
    addDialog(expgelframe_);
}

void ProteinGel::button_print_actionPerformed()
{
    QPrinter printer;
    if (!prompter().choosePrinter(this, printer))
        return;
    try {
        gel_panel_->printTo(printer);
    } catch (const std::exception& e) {
        prompter().message(this,
                           QStringLiteral("An error occured during processing the print job:\n") +
                               QString::fromUtf8(e.what()),
                           QStringLiteral("Printing Error"), Prompter::Kind::Error);
    }
}

void ProteinGel::Color_Choose_actionPerformed(const QString& label)
{
    // A label without a colour of its own gives no value here, and the user is asked instead,
    // starting from black.
    std::optional<ArgbColor> colour = namedProteinColour(label);
    if (!colour) {
        const std::optional<QColor> chosen =
            prompter().chooseColor(this, QStringLiteral("Select Color"), Qt::black);
        if (!chosen)
            return; // a cancelled chooser changes no colour
        colour = chosen->rgba();
    }
    // The colour is stored in the proteins themselves, so the change shows only after the gel is
    // refreshed below.
    for (const ProteinPtr& p : selectedProteins())
        p->color = colour;
    gel_panel_->refresh();
}

void ProteinGel::Menu_remove_actionPerformed()
{
    const QList<ProteinPtr> removed = selectedProteins();
    if (removed.isEmpty())
        return;
    // out of every group at once: a protein left in another group would stay on the gel, and a
    // save could not write it among all proteins
    for (const ProteinGroupElementPtr& g : group_->groups())
        if (g->removeAll(removed))
            g->update(); // the open group windows show the group as it is now
    QList<ProteinPtr> marks = gel_panel_->getGel()->getMarkedProteins();
    marks.removeIf([&removed](const ProteinPtr& p) { return removed.contains(p); });
    gel_panel_->setMarkedProteins(marks);
    if (removed.contains(infoProtein_))
        setProteinInfo(nullptr, false);
    group_->updateVisibleProteins();
    Proteins_->update();
    gel_panel_->refresh();
}

void ProteinGel::Menu_showname_actionPerformed(bool checked)
{
    // The new state goes to every selected protein alike, whatever each one showed before.
    for (const ProteinPtr& p : selectedProteins())
        p->paintText(checked);
    gel_panel_->refresh();
}

void ProteinGel::setViewField(int field)
{
    // The field is set on the sorted view and the list under it is then told to update, so that
    // the rows appear with the new text.
    sProteins_->setListField(field);
    Proteins_->update();
}

void ProteinGel::Menu_Format_actionPerformed()
{
    auto* dialog = new Axis_Setting(this, QStringLiteral("Format Axis"), true, gel_panel_, this);
    // Set before addDialog, because a modal dialog runs inside that call and would already be
    // closed when it returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    addDialog(dialog);
}

void ProteinGel::menu_tour_actionPerformed()
{
    // A URL made from a local path copes with spaces and other special characters, which a URL put
    // together from text would not.
    const QUrl url = QUrl::fromLocalFile(tourPage());
    if (!url.isValid()) {
        consoleLine(QStringLiteral("Malformed URL: ") + url.toString());
        return;
    }
    // without a desktop browser the page opens in the program's own viewer
    BrowserControl::displayURL(url);
}

// Reuses the start window as the about box and adds the version and a Close button to it. It
// deletes itself when closed, so each call makes a new one.
void ProteinGel::Menu_Help_About_actionPerformed()
{
    auto* about = new StartWindow(QPixmap(QStringLiteral(":/icons/MOXtoppic.png")), false);
    about->setAttribute(Qt::WA_DeleteOnClose);
    // Modality takes effect when a window is shown, so it is set before addDialog.
    about->setWindowModality(Qt::ApplicationModal);
    // below the picture, each in a row of its own
    auto* version =
        new QLabel(QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion), about);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignHCenter);
    version->setContentsMargins(0, 4, 0, 4);
    auto* close = new QPushButton(QStringLiteral("Close"), about);
    connect(close, &QPushButton::clicked, about, [about] { about->closeWindow(); });
    // The cast is unchecked: StartWindow must have a QVBoxLayout as its layout, and changing that
    // layout means changing this line.
    auto* column = static_cast<QVBoxLayout*>(about->layout());
    column->addWidget(version);
    column->addWidget(close);
    // The two new rows need more height, so the window is fitted again before it is centred and
    // shown.
    about->adjustSize();
    addDialog(about);
}

void ProteinGel::setToolMode(int mode)
{
    event_->setMDMode(mode);
}

void ProteinGel::button_all_actionPerformed()
{
    // Sets the gel to pH 3 to 14 and to weights from 300000 down to 2000; the larger weight is
    // passed first.
    gel_panel_->setPhMW(3.0f, 14.0f, 300000.0f, 2000.0f);
}

// The slider counts in percent and the gel takes a factor: 150 gives the label "Running time: 150
// %" and a correction of 1.5. The range of 1 to 500 keeps the factor between 0.01 and 5, so it is
// never zero.
void ProteinGel::slider_changed()
{
    const int v = time_slider_->value();
    time_label_->setText(QStringLiteral("Running time: ") + QString::number(v) +
                         QStringLiteral(" %"));
    gel_panel_->setCorrection(float(v) / 100.0f);
    gel_panel_->refresh();
}

void ProteinGel::setSlider(int v)
{
    // A slider sends no valueChanged when it is given the value it already has, so the update is
    // then run directly. Otherwise setValue triggers it, and calling it here as well would refresh
    // the gel twice.
    if (time_slider_->value() == v)
        slider_changed();
    else
        time_slider_->setValue(v);
}

// The entry is checked if at least one selected protein shows its name. With three selected and
// one name shown it is checked, and choosing it unchecks it and hides the names of all three. An
// empty selection leaves it unchecked.
void ProteinGel::Protein_Menu_popupMenuWillBecomeVisible()
{
    bool any = false;
    for (const ProteinPtr& p : selectedProteins())
        any = any || p->isPaintText();
    // Changing the check mark in code does not send triggered, so no protein is altered by opening
    // the menu.
    contextShowName_->setChecked(any);
}

void ProteinGel::showProteinMenu(QWidget* source, const QPoint& pos)
{
    // The position is relative to the source widget, or to this window when the source is null,
    // and popup needs it in screen coordinates.
    QWidget* on = source ? source : this;
    Protein_Menu_->popup(on->mapToGlobal(pos));
}

// Works on the first selected row only, even if more are selected. The mark is a flag in the
// protein itself, and the gel shows it after the refresh.
void ProteinGel::Menu_mark_actionPerformed()
{
    const QList<ProteinPtr> selected = selectedProteins();
    if (!selected.isEmpty())
        selected.first()->isMarked = true;
    gel_panel_->refresh();
}

void ProteinGel::Menu_unmark_actionPerformed()
{
    // The counterpart of Menu_mark_actionPerformed, again for the first selected row only; without
    // a selection just the gel is refreshed.
    const QList<ProteinPtr> selected = selectedProteins();
    if (!selected.isEmpty())
        selected.first()->isMarked = false;
    gel_panel_->refresh();
}

void ProteinGel::Menu_Protein_actionPerformed()
{
    const QList<ProteinPtr> selected = selectedProteins();
    // The check mark follows the first selected protein and keeps its last state when nothing is
    // selected. Setting it does not run the "Show Name" command.
    if (!selected.isEmpty())
        menuShowName_->setChecked(selected.first()->isPaintText());
}

} // namespace spotrix

namespace spotrix {

// The file stays open while the reader's worker runs; the reader goes first.
struct ProteinGel::BinaryListJob {
    // Declared before the reader because the reader works with a plain pointer to it; members are
    // destroyed in reverse order, so the file outlives its user.
    std::unique_ptr<QFile> file;
    std::unique_ptr<BinImport> reader;
};

void ProteinGel::Menu_Import_Binary_actionPerformed()
{
    const QString path = prompter().chooseOpenFile(this, QStringLiteral("Open"), rcin, {}, {});
    if (path.isEmpty())
        return;
    // The new job is built apart from binImport_, so a file that cannot be opened ends the command
    // without disturbing an import that is still running.
    auto job = std::make_shared<BinaryListJob>();
    job->file = std::make_unique<QFile>(path);
    if (!job->file->open(QIODevice::ReadOnly)) {
        prompter().message(this, QStringLiteral("I/O Error !"), QStringLiteral("Error"),
                           Prompter::Kind::Error);
        return;
    }
    // Only now, with the new file open, is an earlier import given up. It is handed over whole, so
    // its file stays open as long as its reader exists.
    if (binImport_)
        retireJob(std::move(binImport_));
    job->reader = std::make_unique<BinImport>(job->file.get(), this);
    job->reader->setMonitor(std::make_shared<GuiProgressMonitor>(
        this, QStringLiteral("Importing proteins..."), QString(), 0, 100));
    job->reader->setFailureHandler([this](const QString& text, const QString& title) {
        prompter().message(this, text, title, Prompter::Kind::Error);
    });
    // The job is stored in the member before the start, so the reader and its file outlive this
    // function.
    binImport_ = job;
    job->reader->start();
}

void ProteinGel::Menu_Zoom_Select_actionPerformed()
{
    // The event handler still holds the proteins of the last rubber-band selection, so this does
    // not depend on the rows selected in the list.
    newGroup(this, event_->getList());
}

} // namespace spotrix
