#include "expgel/expGelFrame.h"

#include "dialogs/ProteinInfoDialog.h"
#include "expgel/ExportDialog.h"
#include "expgel/GelImageFile.h"
#include "expgel/GelSettingsDialog.h"
#include "expgel/RegressionBean.h"
#include "expgel/RegressionPanel.h"
#include "expgel/SpotImportDialog.h"
#include "expgel/SpotPanel.h"
#include "expgel/Statusbar.h"
#include "expgel/expGelPanel.h"
#include "expgel/expGelPanelEvents.h"
#include "gui/CombiListSorter.h"
#include "gui/DragDropProtList.h"
#include "gui/Prompter.h"
#include "gui/ProteinColours.h"
#include "gui/dockingPanel.h"
#include "gui/extJList.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/NumberText.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace spotrix {

namespace {

QIcon resourceIcon(const char* name)
{
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name));
}

QCursor resourceCursor(const char* name, Qt::CursorShape fallback)
{
    const QPixmap pixmap(QStringLiteral(":/icons/") + QString::fromLatin1(name));
    // The cursor's active point lies at pixel (14, 12) of the picture; without the picture the
    // standard shape is used.
    return pixmap.isNull() ? QCursor(fallback) : QCursor(pixmap, 14, 12);
}

} // namespace

// Returns nullptr when there is no image, so the caller must check the result. A cancelled file
// dialog and an unreadable file both arrive here as a null image and show the same message.
expGelFrame* expGelFrame::create(GUIMaster& master, const QImage& image, QWidget* parent)
{
    const QImage gel = image.isNull() ? getGel(master.getFrame()) : image;
    if (gel.isNull()) {
        prompter().message(master.getFrame(), QStringLiteral("Error loading image !"),
                           QStringLiteral("Error"), Prompter::Kind::Error);
        return nullptr;
    }
    auto* frame = new expGelFrame(master, parent);
    frame->expgel_->setGelImage(gel);
    // This must follow setGelImage, because the pixel limits are taken from the panel's image
    // size.
    frame->getPoltMinMax();
    return frame;
}

QString expGelFrame::chooseGelFile(QWidget* parent)
{
    QStringList patterns;
    // Each format the installed image plugins can read becomes a pattern, for example png gives
    // *.png, and they are joined into a single filter.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    const QString filter =
        QStringLiteral("all supported image formats (") + patterns.join(u' ') + u')';
    return prompter().chooseOpenFile(parent, QStringLiteral("Open"), QString(), {filter}, filter);
}

QImage expGelFrame::getGel(QWidget* parent)
{
    const QString path = chooseGelFile(parent);
    if (path.isEmpty())
        return {};
    return readGelImage(path).value_or(QImage());
}

expGelFrame::expGelFrame(GUIMaster& master, QWidget* parent)
    : QMainWindow(parent), master_(master), allproteins_(master.getAllProteins()),
      RegBean_(std::make_unique<RegressionBean>())
{
    // closing only hides the window: the main window keeps it, its image and its landmarks
    // for the next project save
    setObjectName(QStringLiteral("expGelFrame"));
    setWindowTitle(QStringLiteral("Experimental 2D-Gel"));
    statusbar_ = new Statusbar(this);
    statusbar_->setCorrelations(numtext::doubleText(RegBean_->getPiCorrelation()) +
                                QStringLiteral(" / ") +
                                numtext::doubleText(RegBean_->getMwCorrelation()));
    sProteins_ = new CombiListSorter(allproteins_, this);
    sProteins_->sort(); // the proteins are there already: show them in order, as the main list
    list_ = new DragDropProtList();
    list_->setObjectName(QStringLiteral("proteinList"));
    list_->setModel(sProteins_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    proteinList_ = new extJList(&allproteins_, list_);
    event_ = new expGelPanelEvents(*this, *RegBean_, statusbar_, this);
    regPanel_ = new RegressionPanel(*this, *RegBean_, *statusbar_);
    spotPanel_ = new SpotPanel(*RegBean_);
    event_->setRunTrigger([panel = QPointer<RegressionPanel>(regPanel_)] {
        if (panel)
            panel->regressButton_actionPerformed(true);
    });
    expgel_ = new expGelPanel(event_, this, *RegBean_, statusbar_);
    rc_ph_ = new QLineEdit();
    rc_mw_ = new QLineEdit();
    event_->setpHMWOutput(rc_ph_, rc_mw_);
    event_->setZoominCursor(resourceCursor("zoomin_cursor.gif", Qt::CrossCursor));
    event_->setZoomoutCursor(resourceCursor("zoomout_cursor.gif", Qt::CrossCursor));
    event_->setZoomCursor(QCursor(Qt::CrossCursor));
    setupUi();
}

// Defined where RegressionBean is a complete type, as the unique_ptr needs. The bean is destroyed
// with the members, before the base class deletes the child widgets, so the destructors of those
// children must not use it.
expGelFrame::~expGelFrame() = default;

// Creates a checkable action owned by the frame but puts it on no toolbar. The start state is set
// before the caller connects anything, so it runs no handler.
QAction* expGelFrame::addToggle(const char* name, const char* iconName, const QString& toolTip,
                                bool checked)
{
    auto* a = new QAction(resourceIcon(iconName), QString(), this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setChecked(checked);
    if (!toolTip.isEmpty())
        a->setToolTip(toolTip);
    return a;
}

void expGelFrame::setupUi()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, bar);
    const auto spacer = [bar] {
        auto* s = new QWidget(bar);
        s->setFixedWidth(12);
        bar->addWidget(s);
    };
    QAction* virt =
        addToggle("tb_virtual_gel", "arabidopsis.gif", QStringLiteral("Virtual gel"), false);
    // These two switches are independent of the mode group and listen to toggled, so a change made
    // from code also reaches the gel panel.
    connect(virt, &QAction::toggled, this, [this](bool b) { tb_virtual_gel_actionPerformed(b); });
    QAction* marks = addToggle("tb_landmarks", "spot.gif", QStringLiteral("Landmarks"), true);
    connect(marks, &QAction::toggled, this, [this](bool b) { tb_landmarks_actionPerformed(b); });
    bar->addAction(virt);
    bar->addAction(marks);
    spacer();
    modes_ = new QActionGroup(this);
    // Checking one mode unchecks the one before it, so exactly one stays active once the first has
    // been checked.
    modes_->setExclusive(true);
    const struct {
        const char* name;
        const char* icon;
        const char* tip;
        void (expGelFrame::*handler)();
    } modes[] = {
        {"tb_add_spot", "Protein-ADD.ico.gif", "add spot",
         &expGelFrame::tb_add_spot_actionPerformed},
        {"tb_delete_spot", "eraser16.gif", "delete Spot",
         &expGelFrame::tb_delete_spot_actionPerformed},
        {"button_zoom", "zoom.gif", "", &expGelFrame::button_zoom_actionPerformed},
        {"button_zoomin", "zoom_in.ico.gif", "", &expGelFrame::button_zoomin_actionPerformed},
        {"button_zoomout", "zoom_out.ico.gif", "", &expGelFrame::button_zoomout_actionPerformed},
    };
    QList<QAction*> modeActions;
    for (const auto& m : modes) {
        // The list is empty only on the first pass, so add spot starts out checked and the other
        // modes do not. Its handler does not run for this.
        QAction* a = addToggle(m.name, m.icon, QString::fromLatin1(m.tip), modeActions.isEmpty());
        // The member pointer is copied because the lambda outlives the local table that m refers
        // to.
        const auto handler = m.handler;
        // triggered fires for the action the user picks. toggled would also fire for the action
        // the group unchecks, and its handler would set the old mode again.
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        modes_->addAction(a);
        modeActions << a;
    }
    for (QAction* a : modeActions)
        bar->addAction(a);
    spacer();
    auto* settings = new QAction(resourceIcon("Tools.ico.gif"), QString(), this);
    settings->setObjectName(QStringLiteral("button_settings"));
    connect(settings, &QAction::triggered, this, [this] { button_settings_actionPerformed(); });
    bar->addAction(settings);
    spacer();
    QAction* ident = addToggle("tb_ident", "lamp.gif", QString(), false);
    connect(ident, &QAction::triggered, this, [this] { tb_ident_actionPerformed(); });
    // This button stands apart from the other modes on the bar but joins the same group, so
    // choosing it releases them and the other way round.
    modes_->addAction(ident);
    bar->addAction(ident);
    auto* import = new QAction(QStringLiteral("import"), this);
    import->setObjectName(QStringLiteral("tb_import"));
    connect(import, &QAction::triggered, this, [this] { tb_import_actionPerformed(); });
    bar->addAction(import);
    auto* exportAction = new QAction(resourceIcon("save.ico.gif"), QString(), this);
    exportAction->setObjectName(QStringLiteral("jButton1"));
    exportAction->setToolTip(QStringLiteral("Export screen file "));
    connect(exportAction, &QAction::triggered, this, [this] { jButton1_actionPerformed(); });
    bar->addAction(exportAction);
    // Spacers and the text-only import action have no icon and are passed over; only icon buttons
    // get the margin.
    for (QAction* a : bar->actions())
        if (QWidget* button = bar->widgetForAction(a); button && !a->icon().isNull())
            button->setContentsMargins(2, 2, 2, 2);

    // left: the protein list and the protein information
    auto* left = new QWidget();
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new dockingPanel(proteinList_, QStringLiteral("Protein List")), 1);
    auto* info = new QGroupBox(QStringLiteral("protein info"));
    auto* infoLayout = new QGridLayout(info);
    // The table holds the addresses of the member pointers, so the loop below creates each field
    // and stores it in its member in one step.
    const struct {
        const char* label;
        QLineEdit** field;
        const char* name;
    } fields[] = {{"organism:", &tf_organism_, "tf_organism"},
                  {"name:", &tf_name_, "tf_name"},
                  {"short name:", &tf_shortname_, "tf_shortname"},
                  {"pI:", &tf_pi_, "tf_pi"},
                  {"MW:", &tf_mw_, "tf_mw"}};
    int row = 0;
    for (const auto& f : fields) {
        *f.field = new QLineEdit(info);
        (*f.field)->setObjectName(QString::fromLatin1(f.name));
        (*f.field)->setReadOnly(true);
        infoLayout->addWidget(new QLabel(QString::fromLatin1(f.label), info), row, 0);
        infoLayout->addWidget(*f.field, row, 1);
        ++row;
    }
    leftLayout->addWidget(info);

    // right: the gel with its read-out, the regression and the spot table
    auto* gelTab = new QWidget();
    auto* gelLayout = new QGridLayout(gelTab);
    gelLayout->setContentsMargins(0, 0, 0, 0);
    gelLayout->setSpacing(0);
    auto* readout = new QWidget(gelTab);
    auto* readoutLayout = new QHBoxLayout(readout);
    readoutLayout->setContentsMargins(4, 2, 4, 2);
    rc_ph_->setObjectName(QStringLiteral("rc_ph"));
    rc_mw_->setObjectName(QStringLiteral("rc_mw"));
    for (QLineEdit* f : {rc_ph_, rc_mw_})
        f->setReadOnly(true);
    readoutLayout->addWidget(new QLabel(QStringLiteral("pH:"), readout));
    readoutLayout->addWidget(rc_ph_);
    readoutLayout->addWidget(new QLabel(QStringLiteral("MW:"), readout));
    readoutLayout->addWidget(rc_mw_);
    readoutLayout->addStretch(1);
    gelLayout->addWidget(readout, 0, 0, 1, 2);
    gelLayout->addWidget(expgel_, 1, 0);
    gelLayout->addWidget(expgel_->getVerticalScrollBar(), 1, 1);
    gelLayout->addWidget(expgel_->getHorizontalScrollBar(), 2, 0);
    gelLayout->setRowStretch(1, 1);
    gelLayout->setColumnStretch(0, 1);
    tabs_ = new QTabWidget();
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(gelTab, QStringLiteral("Gel"));
    tabs_->addTab(regPanel_, QStringLiteral("Regression"));
    tabs_->addTab(spotPanel_, QStringLiteral("Spots"));

    // The widgets made without a parent get one when they are added to the splitter, the tabs or a
    // layout, and the frame then owns them through the central widget.
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("split"));
    split->addWidget(left);
    split->addWidget(tabs_);
    // The sizes add up to the starting window width of 1000, giving the list one fifth and the
    // tabs the rest.
    split->setSizes({200, 800});
    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addWidget(split, 1);
    centreLayout->addWidget(statusbar_);
    setCentralWidget(centre);

    // the protein list's popup menu
    Protein_Menu_ = new QMenu(this);
    Protein_Menu_->setObjectName(QStringLiteral("Protein_Menu"));
    Protein_Menu_->setToolTipsVisible(true);
    QMenu* colour =
        Protein_Menu_->addMenu(resourceIcon("Protein-COLOUR.ico.gif"), QStringLiteral("Color"));
    colour->menuAction()->setToolTip(QStringLiteral("choose a color for the selected proteins"));
    const struct {
        const char* label;
        const char* icon;
    } colours[] = {{"RED", "red.ico.gif"},
                   {"BLUE", "blau.gif"},
                   {"GREEN", "gruen.gif"},
                   {"BLACK", "black.ico.gif"},
                   {"Other", nullptr}};
    for (const auto& c : colours) {
        // Other has no icon, and its null name must not reach resourceIcon, so that entry uses the
        // text-only form.
        QAction* a = c.icon ? colour->addAction(resourceIcon(c.icon), QString::fromLatin1(c.label))
                            : colour->addAction(QString::fromLatin1(c.label));
        a->setObjectName(QStringLiteral("Color_") + QString::fromLatin1(c.label));
        // The label doubles as the colour command and is copied into the lambda, since the table
        // ends with this method.
        const QString command = QString::fromLatin1(c.label);
        connect(a, &QAction::triggered, this,
                [this, command] { Color_Choose_actionPerformed(command); });
    }
    Menu_showname_ = Protein_Menu_->addAction(QStringLiteral("Show Name"));
    Menu_showname_->setObjectName(QStringLiteral("Menu_showname"));
    Menu_showname_->setCheckable(true);
    // triggered is used here because the tick is also set from code just before the menu opens.
    // With toggled, merely opening the menu could write the name setting to the whole selection.
    connect(Menu_showname_, &QAction::triggered, this,
            [this](bool checked) { Menu_showname_actionPerformed(checked); });
    QAction* infoAction =
        Protein_Menu_->addAction(resourceIcon("Protein-INFO.ico.gif"), QStringLiteral("Info"));
    infoAction->setObjectName(QStringLiteral("Menu_info"));
    infoAction->setToolTip(QStringLiteral("open the info window for the selected protein"));
    connect(infoAction, &QAction::triggered, this, [this] { Menu_info_actionPerformed(); });
    QMenu* view = Protein_Menu_->addMenu(QStringLiteral("View"));
    const struct {
        const char* label;
        int field;
    } views[] = {{"short-name", CombiListSorter::short_name},
                 {"name", CombiListSorter::name},
                 {"accession", CombiListSorter::acc_no},
                 {"locus-tag", CombiListSorter::locus_tag}};
    for (const auto& v : views) {
        QAction* a = view->addAction(QString::fromLatin1(v.label));
        a->setObjectName(QStringLiteral("View_") + QString::fromLatin1(v.label));
        const int field = v.field;
        connect(a, &QAction::triggered, this, [this, field] { setListField(field); });
    }
    // The tick has to match the current selection each time, so it is worked out just before the
    // menu appears.
    connect(Protein_Menu_, &QMenu::aboutToShow, this,
            [this] { Protein_Menu_popupMenuWillBecomeVisible(); });
    // The list reports the request with a position in its viewport, which is the coordinate system
    // proteinList_mouseClicked maps from.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { proteinList_mouseClicked(Qt::RightButton, pos); });
    // The left-button path ignores the position; the row's centre only fills the parameter.
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        proteinList_mouseClicked(Qt::LeftButton, list_->visualRect(index).center());
    });
    resize(1000, 700);
}

// Derives the axis limits for the regression plots from the pI and MW of the proteins and from the
// image size. An empty protein list leaves the bean as it was, pixel limits included.
void expGelFrame::getPoltMinMax()
{
    if (allproteins_.isEmpty())
        return;
    const ProteinPtr& first = allproteins_.get(0);
    // a seed that was never computed (-1) would stay the minimum: start the minimum from the
    // first positive value instead
    double minPI = std::numeric_limits<double>::infinity();
    double minMW = std::numeric_limits<double>::infinity();
    double maxPI = first ? first->getIEP() : 0.0;
    double maxMW = first ? first->getMass() : 0.0;
    if (maxPI > 0)
        minPI = maxPI;
    if (maxMW > 0)
        minMW = maxMW;
    // Values of zero or less can never become a minimum. With pI values of -1, 8.1 and 5.2 the
    // minimum goes from infinity to 8.1 and then 5.2, while the maximum climbs from -1 to 8.1.
    for (const ProteinPtr& p : allproteins_) {
        if (!p)
            continue;
        // A cleaved protein counts with the values of its cleaved form.
        const double pI = p->isCleaved() ? p->getCleavedIEP() : p->getIEP();
        const double mw = p->isCleaved() ? p->getCleavedMW() : p->getMass();
        if (pI < minPI && pI > 0)
            minPI = pI;
        if (pI > maxPI)
            maxPI = pI;
        if (mw < minMW && mw > 0)
            minMW = mw;
        if (mw > maxMW)
            maxMW = mw;
    }
    // The minimum is still infinite when no protein had a positive value; the bean then keeps its
    // earlier limit.
    if (std::isfinite(minPI))
        RegBean_->setPiRegPlotMin(minPI);
    RegBean_->setPiRegPlotMax(maxPI);
    if (std::isfinite(minMW))
        RegBean_->setMwRegPlotMin(minMW);
    RegBean_->setMwRegPlotMax(maxMW);
    const QSize image = expgel_->getZoomImage().getPreferredSize();
    // The other axis of each plot is in pixels: image columns from 1 to the width for pI, rows
    // from 1 to the height for MW.
    RegBean_->setPiCorrPlotMin(1);
    RegBean_->setPiCorrPlotMax(image.width());
    RegBean_->setMwCorrPlotMin(1);
    RegBean_->setMwCorrPlotMax(image.height());
}

CombiList& expGelFrame::getVisibleProteins()
{
    consoleLine(QStringLiteral("expGelFrame getVisibleProteins()"));
    return master_.getVisibleProteins();
}

ProteinGroup& expGelFrame::getGroups()
{
    return master_.getGroups();
}

// Gives out the reference taken at construction, while getVisibleProteins and getGroups ask the
// master at every call. The master and its list must outlive this window.
CombiList& expGelFrame::getAllProteins()
{
    return allproteins_;
}

void expGelFrame::gelRepaint()
{
    expgel_->repaintPanel();
}

void expGelFrame::fireImport(ProteinImport& source, const QString& groupName)
{
    master_.fireImport(source, groupName);
}

void expGelFrame::fireImport(ProteinImport& source)
{
    master_.fireImport(source);
}

QListView* expGelFrame::getProteinList()
{
    return list_;
}

void expGelFrame::tb_virtual_gel_actionPerformed(bool selected)
{
    expgel_->paintVirtualGel(selected);
}

void expGelFrame::tb_landmarks_actionPerformed(bool selected)
{
    expgel_->paintSpots(selected);
}

void expGelFrame::tb_add_spot_actionPerformed()
{
    event_->setMode(expGelPanelEvents::ADDSPOTS);
}

void expGelFrame::tb_delete_spot_actionPerformed()
{
    event_->setMode(expGelPanelEvents::DELSPOTS);
}

void expGelFrame::button_zoom_actionPerformed()
{
    event_->setMode(expGelPanelEvents::ZOOM);
}

void expGelFrame::button_zoomin_actionPerformed()
{
    event_->setMode(expGelPanelEvents::ZOOMIN);
}

void expGelFrame::button_zoomout_actionPerformed()
{
    event_->setMode(expGelPanelEvents::ZOOMOUT);
}

void expGelFrame::tb_ident_actionPerformed()
{
    event_->setMode(expGelPanelEvents::IDENTIFY);
}

void expGelFrame::button_settings_actionPerformed()
{
    // The dialog is built at first use and then reused. It is centred only then, so later calls
    // leave it where the user has moved it.
    if (!settings_) {
        settings_ = new GelSettingsDialog(expgel_->getVirtualGel(), this);
        connect(settings_, &GelSettingsDialog::changed, expgel_, &expGelPanel::repaintPanel);
        // The size must be final before centring. On a 1920 by 1080 area with centre (959, 539), a
        // 400 by 300 dialog has its own centre at (199, 149) and moves to (760, 390).
        settings_->adjustSize();
        settings_->move(screen()->availableGeometry().center() - settings_->rect().center());
    }
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
}

// Turns the corners of the gel widget into image pixels and those into pH and MW. ph1 belongs to
// the left edge and ph2 to the right, mw1 to the bottom and mw2 to the top. Only x is read from
// the first two points and only y from the last two.
expGelFrame::VisibleRange expGelFrame::visibleRange()
{
    const int w = expgel_->width();
    const int h = expgel_->height();
    VisibleRange r{};
    r.ph1 = static_cast<float>(expgel_->getpH(expgel_->imagePoint(QPoint(0, w)).x()));
    r.ph2 = static_cast<float>(expgel_->getpH(expgel_->imagePoint(QPoint(w, w)).x()));
    r.mw1 = static_cast<float>(expgel_->getMW(expgel_->imagePoint(QPoint(h, h)).y()));
    r.mw2 = static_cast<float>(expgel_->getMW(expgel_->imagePoint(QPoint(0, 0)).y()));
    return r;
}

void expGelFrame::jButton1_actionPerformed()
{
    ExportDialog d(this, QStringLiteral("Export"), true, expgel_);
    // The export starts out with the part of the gel now in view; the values are set before exec,
    // which blocks until the dialog closes.
    const VisibleRange r = visibleRange();
    d.setpH(r.ph1, r.ph2);
    d.setMW(r.mw1, r.mw2);
    d.adjustSize();
    d.move(screen()->availableGeometry().center() - d.rect().center());
    d.exec();
}

// Imports spots into the landmarks group and creates that group if it is not there yet. The new
// group joins the project before the dialog opens, so it remains even if the user cancels.
void expGelFrame::tb_import_actionPerformed()
{
    ProteinGroup& groups = master_.getGroups();
    std::shared_ptr<ProteinGroupElement> landmarks = landmarksGroup(groups, false);
    if (!landmarks) {
        landmarks = std::make_shared<ProteinGroupElement>(QStringLiteral("landmarks"));
        groups.add(landmarks);
    }
    // The dialog holds the group by reference; the local shared pointer keeps it alive until exec
    // returns.
    SpotImportDialog d(this, master_.getAllProteins(), *RegBean_, *landmarks);
    if (d.exec() == QDialog::Accepted)
        expgel_->repaintPanel();
}

// Returns the selected proteins in the order the list shows them, leaving out rows without a
// protein. The result is a copy, so changing the selection afterwards does not disturb a loop over
// it.
QList<ProteinPtr> expGelFrame::selectedProteins() const
{
    QList<ProteinPtr> out;
    if (!list_->selectionModel())
        return out;
    QModelIndexList rows = list_->selectionModel()->selectedIndexes();
    // The selection model gives its indexes in no promised order, so they are sorted by row.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        if (ProteinPtr p = sProteins_->getObjectAt(i.row()))
            out << p;
    return out;
}

// Picks the one protein whose details are shown. It can be null, either with nothing selected or
// when the row has no protein, so callers must allow for that.
ProteinPtr expGelFrame::leadProtein() const
{
    if (!list_->selectionModel() || list_->selectionModel()->selectedIndexes().isEmpty())
        return nullptr;
    QModelIndex lead = list_->selectionModel()->currentIndex();
    // The current row need not be selected: a Ctrl-click that deselects a row still makes it
    // current. A selected row is used instead.
    if (!lead.isValid() || !list_->selectionModel()->isSelected(lead))
        lead = list_->selectionModel()->selectedIndexes().first();
    return sProteins_->getObjectAt(lead.row());
}

void expGelFrame::setProteinInfo(const ProteinPtr& p)
{
    if (!p) {
        for (QLineEdit* f : {tf_organism_, tf_name_, tf_shortname_, tf_pi_, tf_mw_})
            f->clear();
        tf_name_->setToolTip(QString());
        return;
    }
    tf_name_->setText(p->getName());
    // Tool tips may read text as markup, so a name containing < is escaped to appear as written.
    tf_name_->setToolTip(p->getName().toHtmlEscaped());
    // Setting text puts the cursor at the end; moving it back shows the beginning of a long name.
    tf_name_->setCursorPosition(0);
    tf_shortname_->setText(p->getShortName());
    QPalette pal = tf_pi_->palette();
    // Red marks the pI of a cleaved form. The field is reused for the next protein, so the other
    // branch must set black again.
    if (p->isCleaved()) {
        pal.setColor(QPalette::Text, Qt::red);
        tf_pi_->setText(numtext::format(p->getCleavedIEP(), u"0.00"));
    } else {
        pal.setColor(QPalette::Text, Qt::black);
        tf_pi_->setText(numtext::format(p->getIEP(), u"0.00"));
    }
    tf_pi_->setPalette(pal);
    // The mass is shown in thousands with two decimals: 50250 appears as 50.25.
    tf_mw_->setText(numtext::format(p->getMass() / 1000.0, u"0.00"));
    tf_organism_->setText(p->getOrganism());
    tf_organism_->setCursorPosition(0);
}

void expGelFrame::proteinList_mouseClicked(Qt::MouseButton button, QPoint pos)
{
    // A right click only opens the menu and leaves the information fields and the marks on the gel
    // alone.
    if (button == Qt::RightButton) {
        Protein_Menu_->popup(list_->viewport()->mapToGlobal(pos));
        return;
    }
    const QList<ProteinPtr> selected = selectedProteins();
    // Deselecting the last row also counts as a click; the fields and marks of the previous
    // selection then stay.
    if (selected.isEmpty())
        return;
    setProteinInfo(leadProtein());
    expgel_->setMarkedProteins(selected);
    expgel_->repaintPanel();
}

// The entry is ticked if at least one selected protein shows its name. In a mixed selection the
// next click therefore unticks it and hides the names of all of them.
void expGelFrame::Protein_Menu_popupMenuWillBecomeVisible()
{
    bool any = false;
    for (const ProteinPtr& p : selectedProteins())
        any = any || p->isPaintText();
    Menu_showname_->setChecked(any);
}

void expGelFrame::Color_Choose_actionPerformed(const QString& command)
{
    // The command is first looked up as a colour name; if that finds nothing, the user is asked,
    // starting from white.
    std::optional<ArgbColor> colour = namedProteinColour(command);
    if (!colour) {
        const std::optional<QColor> chosen =
            prompter().chooseColor(this, QStringLiteral("Select Color"), Qt::white);
        if (!chosen)
            return; // a cancelled chooser changes no colour
        colour = chosen->rgba();
    }
    for (const ProteinPtr& p : selectedProteins())
        p->color = colour;
    expgel_->repaintPanel();
}

// checked is the state after the click, so the whole selection gets the same setting whatever each
// protein had before.
void expGelFrame::Menu_showname_actionPerformed(bool checked)
{
    for (const ProteinPtr& p : selectedProteins())
        p->paintText(checked);
    expgel_->repaintPanel();
}

void expGelFrame::Menu_info_actionPerformed()
{
    const ProteinPtr p = leadProtein();
    if (!p)
        return;
    // show() returns at once, so the dialog lives on the heap and deletes itself when closed.
    // Several can be open together.
    auto* d = new ProteinInfoDialog(this, p->getShortName(), false, p);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->adjustSize();
    d->move(screen()->availableGeometry().center() - d->rect().center());
    d->show();
}

void expGelFrame::setListField(int field)
{
    // The sorter must know the new field before the list announces its update.
    sProteins_->setListField(field);
    allproteins_.update();
}

} // namespace spotrix
