#include "app/ProteinGel.h"

#include "dialogs/ProteinGroupDialog.h"
#include "expgel/expGelFrame.h"
#include "expgel/expGelPanel.h"
#include "gel/ColorMap.h"
#include "gui/AllProteinsGroup.h"
#include "gui/ColorBar.h"
#include "gui/CombiListSorter.h"
#include "gui/DialogMenu.h"
#include "gui/GelPanel.h"
#include "gui/GelPanelEvents.h"
#include "gui/GuiProgress.h"
#include "gui/LookAndFeel.h"
#include "gui/PrintableGelPanel.h"
#include "gui/Prompter.h"
#include "gui/RetiredJobs.h"
#include "gui/gel.h"
#include "io/BinaryLoad.h"
#include "io/BinarySave.h"
#include "io/IDList.h"
#include "io/IDSpot.h"
#include "io/MOXSave.h"
#include "io/ProteinGelSettings.h"
#include "io/ProteinImport.h"
#include "model/Console.h"
#include "model/NumberText.h"
#include "model/ProteinGelListener.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace spotrix {

namespace {

const QString SecretomeGroup = QStringLiteral("secretome");
const QString MembraneGroup = QStringLiteral("membrane sub proteome");

// Only the program's own style names are taken from the settings file; anything else (an old
// class name, a path) is ignored.
std::optional<QString> knownStyle(const QString& name)
{
    // Returns the factory's own spelling, so "fusion" in the file comes back as "Fusion".
    for (const QString& key : QStyleFactory::keys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return std::nullopt;
}

// A window's own update() leaves its opaque children, the gels among them, as they are.
void updateWholeWindow(QWidget& window)
{
    window.update();
    for (QWidget* w : window.findChildren<QWidget*>())
        w->update();
}

} // namespace

ProteinGel::ProteinGel(QWidget* parent) : QMainWindow(parent)
{
    // group_ and sProteins_ are both built on this one list object, so it has to exist first and
    // is later cleared and refilled instead of being replaced.
    Proteins_ = std::make_shared<CombiList>();
    group_ = std::make_unique<ProteinGroup>(Proteins_);
    allProteins_ = std::make_shared<AllProteinsGroup>();
    sProteins_ = new CombiListSorter(*Proteins_, this);
    // exit() ends the program through this function. QCoreApplication::exit() only tells the event
    // loop to stop, so code after the call still runs.
    terminator_ = [](int status) { QCoreApplication::exit(status); };
    jbInit();
    init();
}

ProteinGel::~ProteinGel()
{
    // the project jobs wait for their workers in their destructors
    loader_.reset();
    saver_.reset();
    binImport_.reset();
    // An entry or its window may already be gone, hence both checks before the window is handed to
    // the event loop for deletion.
    for (const QPointer<DialogMenu>& entry : windows_)
        if (entry && entry->getDialog())
            entry->getDialog()->deleteLater();
}

void ProteinGel::init()
{
    proteinList_->setModel(sProteins_);
    // setModel() gives the view a new selection model, so the connection has to come after it.
    // With several rows selected, the details show the topmost one, because selectedProteins()
    // returns them in row order.
    connect(proteinList_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QList<ProteinPtr> selected = selectedProteins();
        if (!selected.isEmpty())
            setProteinInfo(selected.first(), false);
    });
    readSettings();
    // The group of all proteins is always in place, whatever went wrong with the settings.
    allProteins_->setColor(std::nullopt);
    allProteins_->setTransparency(1.0f);
    group_->add(allProteins_);

    // (14, 12) is the hot spot, the pixel of the image that counts as the mouse position.
    event_->setZoominCursor(QCursor(QPixmap(QStringLiteral(":/icons/zoomin_cursor.gif")), 14, 12));
    event_->setZoomoutCursor(
        QCursor(QPixmap(QStringLiteral(":/icons/zoomout_cursor.gif")), 14, 12));
    event_->setZoomCursor(QCursor(Qt::CrossCursor));
    if (gelsetting_)
        gel_panel_->setGel(*gelsetting_);
}

void ProteinGel::readSettings()
{
    const std::optional<ProteinGelSettings> settings = ProteinGelSettings::readXML();
    if (!settings)
        return;
    // each value on its own: a bad one leaves the others in force
    if (settings->getRcin() && !settings->getRcin()->isEmpty())
        rcin = *settings->getRcin();
    if (settings->getRcout() && !settings->getRcout()->isEmpty())
        rcout = *settings->getRcout();
    if (settings->getService())
        serviceAddress_ = *settings->getService();
    if (settings->getLaf()) {
        // our look-and-feel ids; a bare style name is what earlier versions wrote
        std::optional<QString> id = lookAndFeelId(*settings->getLaf());
        // A bare name for which lookAndFeelId() finds nothing is tried as a style name, so
        // "fusion" becomes "qt:Fusion". If that fails too, nothing is installed and the console
        // gets a line.
        if (!id)
            if (const std::optional<QString> style = knownStyle(*settings->getLaf()))
                id = QStringLiteral("qt:") + *style;
        if (id)
            installLookAndFeel(*id);
        else
            consoleLine(QStringLiteral("Unknown look and feel in the settings: ") +
                        *settings->getLaf());
    }
    if (settings->getGelsetting()) {
        GelSetting s = *settings->getGelsetting();
        // The stored membrane and signal switches are dropped, so the program starts without these
        // colourings; the colour map itself is kept. init() later passes the result to the gel
        // panel.
        s.setColorMembraneStatus(false);
        s.setColorSignalStatus(false);
        gelsetting_ = s;
        setColorMap(s.getMap());
    }
}

CombiList& ProteinGel::getAllProteins()
{
    return *allProteins_;
}

void ProteinGel::gelRepaint()
{
    gel_panel_->refresh();
}

void ProteinGel::upadateVisibleProteins()
{
    group_->updateVisibleProteins();
}

void ProteinGel::fireImport(ProteinImport& source, const QString& groupName)
{
    // Only a null name opens the prompt; an empty but non-null string is taken as the group name.
    if (!groupName.isNull())
        newGroup(groupName, source.getList());
    else
        newGroup(this, source.getList());
    // Also reached when the user cancels the name prompt, in which case newGroup() has added
    // nothing.
    if (listener_)
        listener_->operationFinished(QStringLiteral("GROUPPROTEINIMPORT"));
}

void ProteinGel::fireImport(ProteinImport& source)
{
    const QList<ProteinPtr> list = source.getList();
    // The plotted proteins are rebuilt once, after the automatic groups are filled.
    if (!list.isEmpty())
        allProteins_->addAll(list);
    ProteinGroupElementPtr secretome;
    ProteinGroupElementPtr membrane;
    // Looks for groups left by an earlier import, so a second import extends them and does not
    // create another pair with the same names.
    for (const ProteinGroupElementPtr& g : group_->groups()) {
        if (g->getGroupName() == MembraneGroup)
            membrane = g;
        if (g->getGroupName() == SecretomeGroup)
            secretome = g;
    }
    // Automatic groups take a protein only once, however often it qualifies.
    QSet<const Protein*> inSecretome;
    QSet<const Protein*> inMembrane;
    if (secretome)
        for (const ProteinPtr& p : *secretome)
            inSecretome.insert(p.get());
    if (membrane)
        for (const ProteinPtr& p : *membrane)
            inMembrane.insert(p.get());
    QList<ProteinPtr> toSecretome;
    QList<ProteinPtr> toMembrane;
    // Stays -1 when no protein has two or more helices.
    int maxHelices = -1;
    // Walks all proteins, not just the imported ones, so earlier proteins that qualify by now are
    // grouped too and maxHelices covers the whole data set.
    for (const ProteinPtr& p : *allProteins_) {
        // The limit is exclusive: 0.5 does not qualify. The group is created at the first hit, so
        // no empty group appears. The helix test below is independent, and one protein can end up
        // in both groups.
        if (p->getCleavageProbability() > 0.5f) {
            if (!secretome) {
                secretome = std::make_shared<ProteinGroupElement>(SecretomeGroup);
                group_->add(secretome);
            }
            if (!inSecretome.contains(p.get())) {
                inSecretome.insert(p.get());
                toSecretome.append(p);
            }
        }
        // One helix is not enough; two or more qualify.
        if (p->getTMhelices() > 1) {
            maxHelices = std::max<int>(maxHelices, p->getTMhelices());
            if (!membrane) {
                membrane = std::make_shared<ProteinGroupElement>(MembraneGroup);
                group_->add(membrane);
            }
            if (!inMembrane.contains(p.get())) {
                inMembrane.insert(p.get());
                toMembrane.append(p);
            }
        }
    }
    // The hits were collected first so that each group is extended by one call, outside the loop
    // over allProteins_.
    if (secretome && !toSecretome.isEmpty())
        secretome->addAll(toSecretome);
    if (membrane && !toMembrane.isEmpty())
        membrane->addAll(toMembrane);
    if (membranecolorbarvisible_)
        colorbar_->setColorMapMaximum(maxHelices);
    group_->updateVisibleProteins();
    Proteins_->update();
    gel_panel_->refresh();
    // Clears the cursor, then restores the wait cursor if a job still holds the lock.
    unsetCursor();
    if (lock_ > 0)
        setCursor(Qt::WaitCursor);
    if (listener_)
        listener_->operationFinished(QStringLiteral("STDPROTEINIMPORT"));
}

void ProteinGel::newGroup(QWidget* parent, const QList<ProteinPtr>& proteins)
{
    const std::optional<QString> name = prompter().inputText(
        parent, QStringLiteral("Please enter a group name:"), QStringLiteral("Group name"));
    // No value means the prompt was cancelled; the proteins are then added neither to a group nor
    // to the list of all proteins.
    if (!name)
        return;
    newGroup(*name, proteins);
}

void ProteinGel::newGroup(const QString& name, const QList<ProteinPtr>& proteins)
{
    auto g = std::make_shared<ProteinGroupElement>(name);
    if (!proteins.isEmpty()) {
        g->addAll(proteins);
        allProteins_->addAll(proteins);
    }
    // The group goes in before the dialog is built on *group_, so it is already there when the
    // dialog opens.
    group_->add(g);
    addDialog(new ProteinGroupDialog(*group_, this, name));
    group_->updateVisibleProteins();
}

void ProteinGel::Menu_Window_Group_actionPerformed()
{
    addDialog(new ProteinGroupDialog(*group_, this, QStringLiteral("Protein Group Window")));
}

void ProteinGel::setSave(const MOXSave& snapshot)
{
    CombiList list(snapshot.getAllProteins().proteins());
    allProteins_->clearList();
    allProteins_->addAll(list.proteins());
    allProteins_->setVisible(snapshot.areAllProteinsVisible());
    QList<ProteinPtr> marked;
    for (const ProteinPtr& p : list)
        if (p->isMarked)
            marked.append(p);
    gel_panel_->setMarkedProteins(marked);
    Proteins_->clearList();
    group_->updateVisibleProteins();
    if (snapshot.getGelSetting()) {
        const GelSetting& s = *snapshot.getGelSetting();
        gel_panel_->setGel(s);
        setColorMap(s.getMap());
        setMembraneColorBarEnabled(s.getColorMembraneStatus());
        setSignalColorBarEnabled(s.getColorSignalStatus());
    }
    for (const IDList& stored : snapshot.getGroups()) {
        try {
            group_->add(stored.getPGroupElement(list));
        } catch (const std::exception& e) {
            consoleLine(QStringLiteral("Group not restored: ") + QString::fromUtf8(e.what()));
        }
    }
    clearExperimentalGel();
    QList<ProteinPtr> plotted;
    QSet<const Protein*> seen;
    for (const ProteinGroupElementPtr& g : group_->groups()) {
        if (!g->isVisible())
            continue;
        for (const ProteinPtr& p : *g) {
            if (p->isVisible() && !seen.contains(p.get())) {
                seen.insert(p.get());
                plotted.append(p);
            }
        }
    }
    std::stable_sort(plotted.begin(), plotted.end(), ProteinLess());
    Proteins_->clearList();
    if (!plotted.isEmpty())
        Proteins_->addAll(plotted);
    Proteins_->update();
    if (!snapshot.getImage().isNull()) {
        QList<Spot> spots;
        for (const IDSpot& s : snapshot.getSpots()) {
            try {
                spots.append(s.getSpot(list));
            } catch (const std::exception& e) {
                consoleLine(QStringLiteral("Spot not restored: ") + QString::fromUtf8(e.what()));
            }
        }
        expgelframe_ = expGelFrame::create(*this, snapshot.getImage(), this);
        if (expgelframe_) {
            expgelframe_->getExpGelPanel()->setSpots(spots);
            addDialog(expgelframe_);
        }
    }
    gel_panel_->refresh();
    repaint();
    if (listener_)
        listener_->operationFinished(QStringLiteral("MOXIMPORT"));
}

expGelFrame* ProteinGel::experimentalGel() const
{
    return expgelframe_.data();
}

void ProteinGel::clearExperimentalGel()
{
    if (expgelframe_) {
        // The menu entry is found by the window pointer, so it is removed while that pointer is
        // still set. deleteLater() leaves the object alive until the event loop runs; clearing the
        // pointer at once makes experimentalGel() return null from here on.
        removeDialog(expgelframe_);
        expgelframe_->hide();
        expgelframe_->deleteLater();
        expgelframe_ = nullptr;
    }
}

// Calls nest and need matching pairs. With two jobs the count goes 0, 1, 2; the first release
// brings it to 1 and changes nothing visible, the second reaches 0 and enables the commands again.
void ProteinGel::lockGUI(bool busy)
{
    if (busy) {
        if (lock_ == 0)
            lockDataCommands(true);
        // Stops counting at 32767 so that the counter cannot overflow.
        if (lock_ < std::numeric_limits<qint16>::max())
            ++lock_;
        setCursor(Qt::WaitCursor);
        return;
    }
    --lock_;
    if (lock_ <= 0) {
        // A release without a matching lock would leave -1 and make the next lock miss its test
        // for 0, so the count is put back to 0.
        lock_ = 0;
        unsetCursor();
        lockDataCommands(false);
    }
}

void ProteinGel::lockDataCommands(bool locked)
{
    if (!locked) {
        for (const QPointer<QAction>& a : std::as_const(lockedCommands_))
            if (a)
                a->setEnabled(true);
        lockedCommands_.clear();
        return;
    }
    // While a project loads or saves, nothing may replace, add or drop proteins under it.
    static const char* const commands[] = {
        "button_new", "Menu_Load", "button_load", "Menu_Save", "button_save", "Menu_remove",
        "Context_remove", "button_remove", "Menu_group", "Context_group", "button_group",
        "button_network", "Menu_Array", "Menu_Import_PXML",
        // the predictions and the amino-acid table recalculate every protein
        "Menu_Tools_Membrane", "Menu_Tools_Signal", "Menu_Codon", "Menu_Protein_Settings",
        // printing and the information window read proteins that a load is replacing
        "Menu_Print", "button_print", "Menu_info", "Context_info", "button_info"};
    for (const char* name : commands) {
        QAction* a = action(QString::fromLatin1(name));
        if (a && a->isEnabled()) {
            a->setEnabled(false);
            lockedCommands_.append(a);
        }
    }
}

void ProteinGel::setProteinInfo(const ProteinPtr& p, bool)
{
    infoProtein_ = p;
    // A null protein empties the fields, for example when there is nothing to show.
    if (!p) {
        for (QLineEdit* f : {nameField_, shortNameField_, pIField_, mwField_, organismField_})
            f->clear();
        return;
    }
    nameField_->setText(p->getName());
    // Brings the start of a long name into view; setText() leaves the cursor at the end.
    nameField_->setCursorPosition(0);
    // Tool tips detect rich text, so a name containing < or & is escaped to appear literally.
    nameField_->setToolTip(p->getName().toHtmlEscaped());
    shortNameField_->setText(p->getShortName());
    QPalette pal = pIField_->palette();
    // A cleaved protein shows the isoelectric point of its cleaved form in red; the mass below
    // comes from getMass() in both cases.
    if (p->isCleaved()) {
        pal.setColor(QPalette::Text, Qt::red);
        pIField_->setText(format(p->getCleavedIEP(), QStringLiteral("0.00")));
    } else {
        pal.setColor(QPalette::Text, Qt::black);
        pIField_->setText(format(p->getIEP(), QStringLiteral("0.00")));
    }
    pIField_->setPalette(pal);
    mwField_->setText(format(p->getMass() / 1000.0f, QStringLiteral("0.00")));
    organismField_->setText(p->getOrganism());
}

void ProteinGel::setProxy(const QString& host, int port)
{
    proxy_ = host;
    proxy_port_ = port;
}

void ProteinGel::setColorMap(std::optional<ColorMap> m)
{
    // The colour bar gets a copy first; the gel then takes the value by move, so swapping the two
    // lines would hand the bar a moved-from map.
    colorbar_->setColorMap(m);
    gel_panel_->getGel()->setMembraneColorMap(std::move(m));
}

void ProteinGel::setColoring(bool& flag, bool b, const std::function<void(bool)>& gelSwitch)
{
    if (b) {
        signalcolorbarvisible_ = false;
        membranecolorbarvisible_ = false;
        caicolorbarvisible_ = false;
    }
    gelSwitch(b);
    flag = b;
    colorbar_->setVisible(signalcolorbarvisible_ || membranecolorbarvisible_ ||
                          caicolorbarvisible_);
    gel_panel_->refresh();
    repaint();
}

void ProteinGel::setSignalColorBarEnabled(bool b)
{
    setColoring(signalcolorbarvisible_, b,
                [this](bool v) { gel_panel_->getGel()->colorSignal(v); });
}

void ProteinGel::setMembraneColorBarEnabled(bool b)
{
    setColoring(membranecolorbarvisible_, b,
                [this](bool v) { gel_panel_->getGel()->colorMembrane(v); });
}

void ProteinGel::setCAIColorBarEnabled(bool b)
{
    setColoring(caicolorbarvisible_, b, [this](bool v) { gel_panel_->getGel()->colorCAI(v); });
}

// Passes the values to the gel; unlike setColoring(), the array setters do not call refresh()
// themselves.
void ProteinGel::setArrayExperiment1Parameter(const QColor& c, float transparency)
{
    gel_panel_->getGel()->setSpotcolor_e1(c);
    gel_panel_->getGel()->setTransparency_e1(transparency);
}

void ProteinGel::setArrayExperiment2Parameter(const QColor& c, float transparency)
{
    gel_panel_->getGel()->setSpotcolor_e2(c);
    gel_panel_->getGel()->setTransparency_e2(transparency);
}

void ProteinGel::setArrayExperiment1Enabled(bool b)
{
    gel_panel_->getGel()->setEnableE1(b);
}

void ProteinGel::setArrayExperiment2Enabled(bool b)
{
    gel_panel_->getGel()->setEnableE2(b);
}

void ProteinGel::setArrayDataVisualisation(bool b)
{
    gel_panel_->getGel()->setArrayDataVisualisation(b);
}

void ProteinGel::setSpotSizeVisualisationMethod(short method, short baseSize)
{
    gel_panel_->getGel()->setSpotSizeVisualisationMethod(method, baseSize);
}

short ProteinGel::getSpotSizeVisualisationMethod() const
{
    return gel_panel_->getGel()->getSpotSizeVisualisationMethod();
}

short ProteinGel::getSpotSizeVisualisationBaseSize() const
{
    return gel_panel_->getGel()->getSpotSizeVisualisationBaseSize();
}

void ProteinGel::addDialog(QWidget* c)
{
    if (!c)
        return;
    // frames of their own are listed; dialogs and borderless windows (the about box) are not
    const bool frame = c->windowType() == Qt::Window && !qobject_cast<QDialog*>(c);
    if (frame) {
        auto* entry = new DialogMenu(c, Menu_Window_);
        connect(entry, &QAction::triggered, this,
                [this, entry] { Dialog_Menu_actionPerformed(entry); });
        Menu_Window_->addAction(entry);
        windows_.append(entry);
        Menu_Window_->setEnabled(true);
        // Lets eventFilter() notice when the window is closed, so that its menu entry can go.
        c->installEventFilter(this);
    }
    // Sized before it is placed, because the position depends on the size: a 400 x 300 window on a
    // 1920 x 1080 screen goes to (760, 390).
    c->adjustSize();
    const QPoint centre = center();
    c->move(centre.x() - c->width() / 2, centre.y() - c->height() / 2);
    auto* dialog = qobject_cast<QDialog*>(c);
    // exec() returns only when the dialog is closed, so for a modal dialog the caller continues
    // after the user is done; show() returns at once.
    if (dialog && dialog->isModal())
        dialog->exec();
    else
        c->show();
}

void ProteinGel::removeDialog(QWidget* c)
{
    QWidget* frame = c;
    // A dialog has no entry of its own, so the search goes on with the frame that contains it. If
    // that is the main window or there is none, nothing happens.
    if (c && qobject_cast<QDialog*>(c))
        frame = getFrame(c);
    if (!frame || frame == this)
        return;
    for (int i = 0; i < windows_.size(); ++i) {
        DialogMenu* entry = windows_[i];
        if (entry && entry->getDialog() == frame) {
            Menu_Window_->removeAction(entry);
            // Deleted later, so a call that comes from the entry's own signal can finish first.
            entry->deleteLater();
            windows_.removeAt(i);
            frame->removeEventFilter(this);
            break;
        }
    }
    // Drops entries that were destroyed elsewhere, so that they do not keep an empty menu enabled.
    windows_.removeIf([](const QPointer<DialogMenu>& e) { return e.isNull(); });
    Menu_Window_->setEnabled(!windows_.isEmpty());
}

void ProteinGel::Dialog_Menu_actionPerformed(DialogMenu* entry)
{
    QWidget* w = entry ? entry->getDialog() : nullptr;
    if (!w)
        return;
    // Clears only the minimized bit; a maximized window comes back maximized.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

void ProteinGel::repaint()
{
    updateWholeWindow(*this);
    // the experimental gel lays the simulated one over its image
    if (expgelframe_ && expgelframe_->isVisible())
        updateWholeWindow(*expgelframe_);
}

std::shared_ptr<ProgressMonitor> ProteinGel::getProgressMonitor()
{
    return std::make_shared<GuiProgressMonitor>(this, QString(), QString(), 0, 100);
}

void ProteinGel::exit()
{
    if (lock_ > 0) {
        const QMessageBox::StandardButton answer = prompter().ask(
            this,
            QStringLiteral(
                "<html><h3><b><font color='red'>Warning !</font></b></h3><p>Spotrix "
                "is still processing data. Leaving Spotrix now may result in loss of "
                "data.</p><br><p><b>Do you really want to quit Spotrix ?</b></p></html>"),
            QStringLiteral("Attention"), Prompter::Kind::Warning);
        // This question stops only on No, while the next one goes on only with Yes.
        if (answer == QMessageBox::No)
            return;
    }
    if (prompter().ask(this, QStringLiteral("Do you really want to quit ?"), QStringLiteral("Exit"),
                       Prompter::Kind::Question) != QMessageBox::Yes)
        return;
    ProteinGelSettings settings(QString(), QString(), gel_panel_->getGelSettings());
    // Relative paths are made absolute, so they still point to the same place if the next run
    // starts in another directory. An empty path is stored as null, and readSettings() then keeps
    // its default.
    settings.setRcin(rcin.isEmpty() ? QString() : QFileInfo(rcin).absoluteFilePath());
    settings.setRcout(rcout.isEmpty() ? QString() : QFileInfo(rcout).absoluteFilePath());
    settings.setLaf(currentLookAndFeel());
    if (!serviceAddress_.isEmpty())
        settings.setService(serviceAddress_);
    // A failed write is reported but does not stop the program from ending.
    if (!settings.writeXML())
        consoleLine(QStringLiteral("The settings could not be written to ") +
                    ProteinGelSettings::config_file);
    terminator_(0);
}

void ProteinGel::closeEvent(QCloseEvent* event)
{
    // the close box only asks; exit() ends the program
    event->ignore();
    exit();
}

bool ProteinGel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        for (const QPointer<DialogMenu>& entry : windows_)
            if (entry && entry->getDialog() == watched) {
                auto* w = static_cast<QWidget*>(watched);
                // The filter sees the close event before the window does, and the window may still
                // refuse it. The queued call runs after the event has been handled and removes the
                // entry only if the window is really hidden; the QPointer covers a window deleted
                // in between.
                QMetaObject::invokeMethod(
                    this,
                    [this, w = QPointer<QWidget>(w)] {
                        if (w && !w->isVisible())
                            removeDialog(w);
                    },
                    Qt::QueuedConnection);
                break;
            }
    }
    if (proteinList_ && watched == proteinList_->viewport()) {
        // A double click arrives as press, release, double click, release. The first release is
        // handled as a single click, and this flag marks the second.
        if (event->type() == QEvent::MouseButtonDblClick)
            listDoubleClick_ = true;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const bool dbl = listDoubleClick_;
            // Cleared before the call, so events handled while a menu or dialog is open do not see
            // a stale double click.
            listDoubleClick_ = false;
            proteinListClicked(me->button(), me->modifiers(), me->position().toPoint(), dbl);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString ProteinGel::format(float value, const QString& pattern)
{
    return numtext::format(value, pattern);
}

QWidget* ProteinGel::getFrame(QWidget* c)
{
    // Starts with c itself and climbs past dialogs, so a frame returns itself and a dialog returns
    // the frame that owns it; a dialog without such a parent gives null.
    for (QWidget* w = c; w; w = w->parentWidget())
        if (w->isWindow() && !qobject_cast<QDialog*>(w))
            return w;
    return nullptr;
}

QPoint ProteinGel::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->geometry().size() : QSize(800, 600);
    return {s.width() / 2, s.height() / 2};
}

QList<ProteinPtr> ProteinGel::selectedProteins() const
{
    QList<ProteinPtr> out;
    if (!proteinList_->selectionModel())
        return out;
    QModelIndexList rows = proteinList_->selectionModel()->selectedRows();
    // selectedRows() does not promise row order, and the callers rely on it, for instance to take
    // the topmost protein.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        if (ProteinPtr p = sProteins_->getObjectAt(i.row()))
            out.append(p);
    return out;
}

void ProteinGel::markSelectedOnGel()
{
    // Replaces the previous marks, so an empty selection removes them.
    gel_panel_->setMarkedProteins(selectedProteins());
    gel_panel_->refresh();
}

void ProteinGel::proteinListClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                    QPoint pos, bool doubleClick)
{
    // A right click with a modifier key held opens no menu. Whatever the click did, the current
    // selection is marked on the gel afterwards.
    if (button == Qt::RightButton && modifiers == Qt::NoModifier)
        showProteinMenu(proteinList_->viewport(), pos);
    else if (doubleClick)
        Menu_info_actionPerformed();
    markSelectedOnGel();
}

} // namespace spotrix
