#include "dialogs/XMLImportDialog.h"

#include "dialogs/DesktopMaster.h"
#include "gui/GuiProgress.h"
#include "gui/ObservableListModel.h"
#include "gui/Prompter.h"
#include "gui/RetiredJobs.h"
#include "io/XMLImport.h"
#include "io/XMLImportAcceptorRelay.h"
#include "model/Console.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace spotrix {

namespace {

// Row 0 of the experiment box, meaning no experiment. Because of it, box row i stands for
// experiments_[i - 1].
const QString NoExperiment = QStringLiteral("---");

} // namespace

// The dialog's web client; the relay that carries its calls to the GUI thread outlives it.
struct XMLImportDialog::WebJob {
    explicit WebJob(XMLImportDialog* d) : relay(d) {}

    // destroyed bottom-up: the client (which waits for its worker) goes first
    XMLImportAcceptorRelay relay;
    std::unique_ptr<XMLImport> client;
};

XMLImportDialog::XMLImportDialog(DesktopMaster* master, ProteinGroup& group, QWidget* owner,
                                 const QString& title)
    : QDialog(owner), master_(master), group_(group)
{
    setWindowTitle(title);
    setModal(true);
    try {
        jbInit();
        web_ = std::make_shared<WebJob>(this);
        const QString address = master_ ? master_->getServiceAddress() : QString();
        web_->client = std::make_unique<XMLImport>(
            XMLImport::requestPageUrl(address).value_or(QUrl()), &web_->relay);
        if (master_ && !master_->getProxy().trimmed().isEmpty() && master_->getProxyPort() > 0)
            web_->client->setProxy(master_->getProxy(), master_->getProxyPort());
        web_->client->setProgressMonitorFactory(
            progressDialogsOver(this, XMLImport::ProgressPopUpDelayMs));
        web_->client->getOperonixSpecies();
        adjustSize();
        arrayData_->setVisible(false);
        group_select_->setEnabled(false);
        import_button_->setEnabled(false);
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Web-service selection dialog: ") + QString::fromUtf8(e.what()));
    }
}

// Ownership moves out of web_, since destroying the job here would make the GUI thread wait for
// the client's worker.
XMLImportDialog::~XMLImportDialog()
{
    // a request that still runs finishes on its own; its answer reaches nobody
    if (web_)
        retireJob(std::move(web_));
}

// Builds the widgets from top to bottom and connects the signals last, so that filling the boxes
// here runs no handler. Each widget gets a Qt parent, which deletes it.
void XMLImportDialog::jbInit()
{
    auto* outer = new QVBoxLayout(this);

    outer->addWidget(new QLabel(QStringLiteral("Select organism:"), this));
    organism_select_ = new QComboBox(this);
    organism_select_->setObjectName(QStringLiteral("organism_select"));
    QFont italic(QStringLiteral("SansSerif"));
    italic.setItalic(true);
    italic.setPixelSize(12);
    organism_select_->setFont(italic);
    organism_select_->addItem(QStringLiteral("XML-Transfer, please wait..."));
    organism_select_->setCurrentIndex(0);
    outer->addWidget(organism_select_);

    arrayData_ = new QGroupBox(QStringLiteral("Array-Data"), this);
    arrayData_->setObjectName(QStringLiteral("arrayData"));
    auto* grid = new QGridLayout(arrayData_);
    expNo_ = new QComboBox(arrayData_);
    expNo_->setObjectName(QStringLiteral("expNo"));
    expImp_ = new QPushButton(QStringLiteral("GET"), arrayData_);
    expImp_->setObjectName(QStringLiteral("expImp"));
    expName_ = new QTextEdit(arrayData_);
    expName_->setObjectName(QStringLiteral("expName"));
    expComment_ = new QTextEdit(arrayData_);
    expComment_->setObjectName(QStringLiteral("expComment"));
    for (QTextEdit* pane : {expName_, expComment_}) {
        pane->setReadOnly(true);
        pane->setAcceptRichText(false);
        pane->setMaximumHeight(60);
    }
    grid->addWidget(expNo_, 0, 0);
    grid->addWidget(expImp_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Experiment:"), arrayData_), 1, 0, 1, 2);
    grid->addWidget(expName_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Comment:"), arrayData_), 3, 0, 1, 2);
    grid->addWidget(expComment_, 4, 0, 1, 2);
    outer->addWidget(arrayData_);

    outer->addWidget(new QLabel(QStringLiteral("Select protein(s):"), this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    // QLineEdit has no signal for a mouse click, so eventFilter watches the field instead.
    search_->installEventFilter(this);
    outer->addWidget(search_);
    proteinList_ = new QListView(this);
    proteinList_->setObjectName(QStringLiteral("proteinList"));
    proteinList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // All rows are one line of text, so the view may measure a single row rather than the whole
    // list of an organism.
    proteinList_->setUniformItemSizes(true);
    proteinModel_ = new ObservableListModel(&Proteins_, proteinList_);
    proteinList_->setModel(proteinModel_);
    outer->addWidget(proteinList_, 1);

    auto* groupRow = new QHBoxLayout;
    groupimport_ = new QCheckBox(QStringLiteral("Import to group:"), this);
    groupimport_->setObjectName(QStringLiteral("groupimport"));
    group_select_ = new QComboBox(this);
    group_select_->setObjectName(QStringLiteral("group_select"));
    // Rows of this box are used as indexes into group_.groups() when importing, so both must keep
    // the same order.
    group_select_->setModel(new ObservableListModel(&group_, group_select_));
    groupRow->addWidget(groupimport_);
    groupRow->addWidget(group_select_, 1);
    outer->addLayout(groupRow);

    auto* buttons = new QHBoxLayout;
    import_button_ =
        new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("Import"), this);
    import_button_->setObjectName(QStringLiteral("import_button"));
    cancel_button_ = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")),
                                     QStringLiteral("Cancel"), this);
    cancel_button_->setObjectName(QStringLiteral("cancel_button"));
    // Inside a QDialog push buttons are auto-default; without this, Return in the search field
    // could press Import or Cancel.
    for (QPushButton* b : {import_button_, cancel_button_})
        b->setAutoDefault(false);
    buttons->addWidget(import_button_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_button_);
    outer->addLayout(buttons);
    resize(304, 600);

    // activated comes from the user only: the program's own changes of the list do nothing
    connect(organism_select_, &QComboBox::activated, this,
            [this] { organism_select_actionPerformed(); });
    // Unlike activated, this signal also fires when the program changes the box, hence the signal
    // blocking in setArrayExperiments.
    connect(expNo_, &QComboBox::currentIndexChanged, this, [this] { expNo_actionPerformed(); });
    connect(expImp_, &QPushButton::clicked, this, [this] { expImp_actionPerformed(); });
    // textEdited is raised by typing only. With textChanged, the setText in
    // proteinList_mouseClicked would start a search and reduce a multiple selection to one row.
    connect(search_, &QLineEdit::textEdited, this, [this] { search_KeyTyped(); });
    connect(proteinList_, &QListView::clicked, this, [this] { proteinList_mouseClicked(); });
    connect(groupimport_, &QCheckBox::toggled, this, [this] { groupimport_actionPerformed(); });
    connect(import_button_, &QPushButton::clicked, this,
            [this] { import_button_actionPerformed(); });
    connect(cancel_button_, &QPushButton::clicked, this,
            [this] { cancel_button_actionPerformed(); });
}

// Acts on the release, because the press before it places the caret and would undo a selection
// made earlier. The event is still passed on, so the field handles it as usual.
bool XMLImportDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && event->type() == QEvent::MouseButtonRelease)
        search_mouseClicked();
    return QDialog::eventFilter(watched, event);
}

QObject* XMLImportDialog::getComponent() const
{
    return const_cast<XMLImportDialog*>(this);
}

void XMLImportDialog::showError(const QString& text, const QString& title)
{
    prompter().message(this, text, title, Prompter::Kind::Error);
}

void XMLImportDialog::showNetworkError()
{
    prompter().message(this, QStringLiteral("Error connecting Operonix database"),
                       QStringLiteral("Network error"), Prompter::Kind::Error);
}

void XMLImportDialog::checkTimeout()
{
    showNetworkError();
}

// Locks only the organism box and changes the cursor; the other controls stay usable during a
// request.
void XMLImportDialog::setWaiting(bool b)
{
    organism_select_->setEnabled(!b);
    if (b)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// No value means that loading failed, while an empty list is a valid answer that leaves just the
// prompt. With organisms A and B the rows become prompt, A, B. Refilling raises no activated
// signal, so no request goes out.
void XMLImportDialog::setSpecies(std::optional<QStringList> organisms)
{
    organism_select_->clear();
    if (organisms) {
        organism_select_->addItem(selectionMessage);
        organism_select_->addItems(*organisms);
    } else {
        organism_select_->addItem(QStringLiteral("Error loading data..."));
    }
    organism_select_->setCurrentIndex(0);
    setWaiting(false);
}

void XMLImportDialog::organism_select_actionPerformed()
{
    const int index = organism_select_->currentIndex();
    if (index < 0 || !web_)
        return;
    // The name is copied before the prompt row is removed, as the removal shifts the rows: with
    // prompt, A, B, choosing B gives index 2, which is 1 afterwards.
    const QString organism = organism_select_->itemText(index);
    if (organism == selectionMessage)
        return;
    const int message = organism_select_->findText(selectionMessage, Qt::MatchExactly);
    if (message >= 0)
        organism_select_->removeItem(message);
    // Remembered for expImp_actionPerformed, which asks for the proteins of one experiment of this
    // organism.
    organism_ = organism;
    // setProteins appends to the list, so the previous organism's proteins must go before the new
    // request.
    Proteins_.clearList();
    Proteins_.update();
    // The two answers may come in either order, since neither callback relies on the other having
    // run.
    web_->client->getProteinList(organism);
    web_->client->getArrayExperiments(organism);
}

// Appends the received proteins and selects every row of the list, so that Import without further
// clicks takes them all.
void XMLImportDialog::setProteins(CombiList list)
{
    if (!list.isEmpty())
        import_button_->setEnabled(true);
    Proteins_.addAll(list);
    // With three proteins the range covers rows 0 to 2. An empty list is left out, as its last row
    // would be -1.
    if (!Proteins_.isEmpty())
        proteinList_->selectionModel()->select(
            QItemSelection(proteinModel_->index(0), proteinModel_->index(Proteins_.size() - 1)),
            QItemSelectionModel::ClearAndSelect);
    setWaiting(false);
}

// A first entry that reads "Error" stands for a failed request: the experiments already shown stay
// as they are.
void XMLImportDialog::setArrayExperiments(QList<ArrayExperiment> experiments)
{
    if (!experiments.isEmpty() && experiments.first().toString() == QLatin1String("Error"))
        return;
    experiments_ = std::move(experiments);
    // Clearing and refilling moves the current index, which would run expNo_actionPerformed on a
    // half-filled box. Since the handler is silenced, the GET button is disabled by hand below.
    expNo_->blockSignals(true);
    expNo_->clear();
    expNo_->addItem(NoExperiment);
    for (const ArrayExperiment& e : experiments_)
        expNo_->addItem(e.toString());
    expNo_->setCurrentIndex(0);
    expNo_->blockSignals(false);
    expImp_->setEnabled(false);
    arrayData_->setVisible(true);
    setWaiting(false);
}

void XMLImportDialog::expNo_actionPerformed()
{
    const int index = expNo_->currentIndex();
    // Index -1 (empty box) and row 0 (the placeholder) both count as no choice.
    const bool chosen = index > 0 && expNo_->itemText(index) != NoExperiment;
    expImp_->setEnabled(chosen);
    if (!chosen || index - 1 >= experiments_.size()) {
        expName_->clear();
        expComment_->clear();
        return;
    }
    // Row 2, for example, shows experiments_[1], because the placeholder takes row 0.
    const ArrayExperiment& e = experiments_[index - 1];
    expName_->setPlainText(e.getName());
    expComment_->setPlainText(e.getComment());
    // The caret goes to the start so that a long text is shown from its first line.
    for (QTextEdit* pane : {expName_, expComment_}) {
        QTextCursor caret = pane->textCursor();
        caret.movePosition(QTextCursor::Start);
        pane->setTextCursor(caret);
    }
}

// Replaces the shown proteins by those of the chosen experiment, identified to the service by its
// text in the box.
void XMLImportDialog::expImp_actionPerformed()
{
    const int index = expNo_->currentIndex();
    if (!web_ || index <= 0)
        return;
    Proteins_.clearList();
    Proteins_.update();
    web_->client->getProteinList(organism_, expNo_->itemText(index));
}

// Sorts the list, then jumps to the first row whose lower-case text is not less than the typed
// text. With "abc", "dnak" and "reca", typing "e" selects "reca" and typing "z" finds nothing. An
// empty field matches row 0.
void XMLImportDialog::search_KeyTyped()
{
    // the rows are re-ordered: the selected proteins are remembered for when nothing matches
    QList<ProteinPtr> selected = getList();
    Proteins_.sort();
    Proteins_.update();
    const QString text = search_->text().toLower();
    int found = -1;
    for (int i = 0; i < Proteins_.size(); ++i)
        if (Proteins_.getElementAt(i).toLower() >= text) {
            found = i;
            break;
        }
    QItemSelectionModel* selection = proteinList_->selectionModel();
    if (found >= 0) {
        const QModelIndex row = proteinModel_->index(found);
        selection->select(row, QItemSelectionModel::ClearAndSelect);
        // Moves the current row for the keyboard without touching the selection just made.
        selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        proteinList_->scrollTo(row);
        return;
    }
    // Nothing matched, so the earlier selection is restored protein by protein; the old row
    // numbers lost their meaning with the sort.
    selection->clear();
    for (int i = 0; i < Proteins_.size(); ++i)
        if (selected.contains(Proteins_.at(i)))
            selection->select(proteinModel_->index(i), QItemSelectionModel::Select);
}

void XMLImportDialog::search_mouseClicked()
{
    search_->selectAll();
}

void XMLImportDialog::proteinList_mouseClicked()
{
    const QModelIndex current = proteinList_->currentIndex();
    if (current.isValid() && current.row() < Proteins_.size())
        search_->setText(Proteins_.at(current.row())->getShortName());
}

void XMLImportDialog::groupimport_actionPerformed()
{
    group_select_->setEnabled(groupimport_->isChecked());
}

// Qt gives selected indexes in no set order, so they are sorted to keep getList in list order.
QList<int> XMLImportDialog::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : proteinList_->selectionModel()->selectedIndexes())
        if (i.row() < Proteins_.size())
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<ProteinPtr> XMLImportDialog::getList() const
{
    QList<ProteinPtr> list;
    for (int row : selectedRows())
        list << Proteins_.at(row);
    return list;
}

void XMLImportDialog::import_button_actionPerformed()
{
    const QList<ProteinPtr> proteins = getList();
    // Import stays enabled once proteins have arrived, so an empty selection has to be caught
    // here. The dialog remains open.
    if (proteins.isEmpty()) {
        prompter().message(this, QStringLiteral("Please select at least one Protein"),
                           QStringLiteral("Error"), Prompter::Kind::Error);
        return;
    }
    if (groupimport_->isChecked()) {
        // An index of -1, as in an empty group box, falls through to newGroup, which receives the
        // proteins instead of an existing group.
        const int target = group_select_->currentIndex();
        if (target >= 0 && target < group_.groups().size()) {
            group_.groups()[target]->addAll(proteins);
            group_.update();
        } else if (master_) {
            master_->newGroup(this, proteins);
        }
    }
    if (master_) {
        // Runs before accept, while the dialog and its selection are still in place for getList.
        master_->fireImport(*this);
        master_->removeDialog(this);
    }
    accept();
}

// Only takes the dialog off the master and closes it. A request still under way is dealt with by
// the destructor.
void XMLImportDialog::cancel_button_actionPerformed()
{
    if (master_)
        master_->removeDialog(this);
    reject();
}

} // namespace spotrix
