/*
 * Builds a group in a working list, proteins_, that belongs to the dialog, so nothing reaches the
 * master before Create. Text is cut into pieces by splitNames(), each piece is looked up among all
 * proteins of the master, and hits not yet listed are added; the remove button takes out the
 * selected rows. Create makes sure there is a name and hands name and proteins to the master.
 * Create, Cancel, the close box and Escape all end in finish(), which unregisters the dialog and
 * schedules its deletion, so it must be created with new.
 */
#include "dialogs/CreateGroupDialog.h"

#include "dialogs/DesktopMaster.h"
#include "gui/CombiListSorter.h"
#include "gui/DragDropProtList.h"
#include "gui/Prompter.h"
#include "gui/extJList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace spotrix {

namespace {

QGroupBox* section(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    QFont f = box->font();
    f.setBold(true);
    f.setPixelSize(12);
    box->setFont(f);
    return box;
}

// section titles are bold; their contents keep the plain font
void plainFont(QWidget* w)
{
    // Starts from the font inherited from the section and clears the weight alone, so the 12-pixel
    // size stays.
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

} // namespace

// A null master is accepted: the dialog then has no parent, adding does nothing, and Create closes
// it without making a group.
CreateGroupDialog::CreateGroupDialog(DesktopMaster* master, CombiList proteins)
    : QDialog(master ? master->getFrame() : nullptr), master_(master),
      proteins_(std::move(proteins))
{
    setWindowTitle(QStringLiteral("New group"));
    setModal(false);
    jbInit();
    // Comes after jbInit(), since the fitting size follows from the layout built there.
    adjustSize();
}

CreateGroupDialog::~CreateGroupDialog() = default;

void CreateGroupDialog::jbInit()
{
    auto* groupBox = section(QStringLiteral("Group name:"), this);
    tf_groupname_ = new QLineEdit(groupBox);
    plainFont(tf_groupname_);
    tf_groupname_->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: rgb(255, 228, 201); }"));
    (new QVBoxLayout(groupBox))->addWidget(tf_groupname_);

    auto* input = section(QStringLiteral("Input"), this);
    auto* prompt =
        new QLabel(QStringLiteral("Enter a list of proteins (name or accession nr.):"), input);
    plainFont(prompt);
    tp_proteins_ = new QPlainTextEdit(input);
    plainFont(tp_proteins_);
    tp_proteins_->document()->setDocumentMargin(3);
    tp_proteins_->setToolTip(QStringLiteral("Paste or enter a list of protein-names\\nor accession "
                                            "numbers seperated by a delimiter.\\n These"));
    auto* delimiterLabel = new QLabel(QStringLiteral("Delimiter:"), input);
    plainFont(delimiterLabel);
    tf_delimiter_ = new QLineEdit(QStringLiteral(","), input);
    plainFont(tf_delimiter_);
    tf_delimiter_->setTextMargins(1, 1, 1, 1);
    // Wide enough for two capital letters plus 12 pixels of frame; this limits the width, not the
    // length of the delimiter.
    tf_delimiter_->setMaximumWidth(
        tf_delimiter_->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    cb_casesensitive_ = new QCheckBox(QStringLiteral("Case-sensitive"), input);
    plainFont(cb_casesensitive_);
    auto* inputLayout = new QGridLayout(input);
    inputLayout->addWidget(prompt, 0, 0, 1, 2);
    inputLayout->addWidget(tp_proteins_, 1, 0, 1, 2);
    inputLayout->addWidget(delimiterLabel, 2, 0);
    inputLayout->addWidget(tf_delimiter_, 2, 1, Qt::AlignLeft);
    inputLayout->addWidget(cb_casesensitive_, 3, 0, 1, 2);
    inputLayout->setRowStretch(1, 1);
    inputLayout->setColumnStretch(1, 1);

    QFont buttonFont = font();
    buttonFont.setBold(true);
    buttonFont.setPixelSize(14);
    Button_add_ = new QPushButton(QStringLiteral("->"), this);
    Button_remove_ =
        new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")), QString(), this);
    Button_remove_->setToolTip(QStringLiteral("Remove selected proteins from list"));
    for (QPushButton* b : {Button_add_, Button_remove_}) {
        b->setFont(buttonFont);
        b->setStyleSheet(QStringLiteral("QPushButton { color: blue; }"));
    }
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(Button_add_);
    middle->addWidget(Button_remove_);
    middle->addStretch(1);

    auto* selected = section(QStringLiteral("Selected Proteins"), this);
    selected->setToolTip(
        QStringLiteral("List of proteins that will be included in the new group "));
    list_ = new DragDropProtList;
    list_->setModel(new CombiListSorter(proteins_, list_));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Receives the address of the member, so it works on the same list that the buttons change and
    // Create passes on.
    ejl_group_prot_ = new extJList(&proteins_, list_, selected);
    plainFont(ejl_group_prot_);
    (new QVBoxLayout(selected))->addWidget(ejl_group_prot_);

    Button_OK_ =
        new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("Create"), this);
    Button_Cancel_ = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")),
                                     QStringLiteral("Cancel"), this);
    // Push buttons in a dialog are auto-default, which lets Enter press the one that has the
    // focus. These two end the dialog, so they opt out.
    Button_OK_->setAutoDefault(false);
    Button_Cancel_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(groupBox, 0, 0);
    grid->addWidget(input, 1, 0);
    grid->addLayout(middle, 1, 1);
    // Spans both rows, which makes the list as tall as the name and input sections together.
    grid->addWidget(selected, 0, 2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_OK_);
    buttons->addStretch(1);
    buttons->addWidget(Button_Cancel_);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(Button_add_, &QPushButton::clicked, this, [this] { Button_add_actionPerformed(); });
    connect(Button_remove_, &QPushButton::clicked, this,
            [this] { Button_remove_actionPerformed(); });
    connect(Button_OK_, &QPushButton::clicked, this, [this] { Button_OK_actionPerformed(); });
    connect(Button_Cancel_, &QPushButton::clicked, this,
            [this] { Button_Cancel_actionPerformed(); });
}

QStringList CreateGroupDialog::splitNames(const QString& text, const QString& delimiter)
{
    // With no delimiter the pattern below would be just the optional blanks, which match between
    // any two characters and would cut the text into single letters. The whole text is taken as
    // one name instead.
    if (delimiter.isEmpty())
        return text.isEmpty() ? QStringList() : QStringList{text};
    // Escaping keeps a delimiter such as "." or "|" from acting as a pattern. The blanks swallowed
    // after it include line breaks: "A1, B2,,C3" with "," gives "A1", "B2" and "C3", while a blank
    // before a delimiter stays with its piece, so "A1 , B2" gives "A1 " and "B2".
    const QRegularExpression at(QRegularExpression::escape(delimiter) + QStringLiteral("\\s*"));
    return text.split(at, Qt::SkipEmptyParts);
}

void CreateGroupDialog::Button_add_actionPerformed()
{
    if (!master_)
        return;
    const bool caseSensitive = cb_casesensitive_->isChecked();
    // The search covers all proteins of the master, not just those the dialog was opened with.
    const CombiList& all = master_->getAllProteins();
    for (const QString& piece : splitNames(tp_proteins_->toPlainText(), tf_delimiter_->text())) {
        // a blank piece would find the first protein without an accession or name
        if ((caseSensitive ? piece : piece.trimmed()).isEmpty())
            continue;
        const ProteinPtr p = all.getProtein(piece, CombiList::ALL, caseSensitive);
        // A piece without a match is passed over silently and the rest still go in. The second
        // test keeps a protein from being listed twice, for example when it is entered once by
        // name and once by accession.
        if (p && !proteins_.contains(p))
            proteins_.add(p);
    }
}

void CreateGroupDialog::Button_remove_actionPerformed()
{
    // The selection is asked for once, before the first removal, and not again while the list
    // shrinks.
    for (const ProteinPtr& p : list_->selectedProteins())
        proteins_.remove(p);
}

void CreateGroupDialog::Button_OK_actionPerformed()
{
    if (tf_groupname_->text().isEmpty()) {
        const std::optional<QString> name =
            prompter().inputText(this, QStringLiteral("Please enter a group name."),
                                 QStringLiteral("Invalid Groupname"));
        // Dismissing the prompt or leaving it empty returns to the open dialog, with the list
        // untouched and no group made.
        if (!name || name->isEmpty())
            return;
        tf_groupname_->setText(*name);
    }
    // Must precede finish(), which takes the dialog out of the master's registry and hides it.
    if (master_)
        master_->newGroup(tf_groupname_->text(), proteins_.proteins());
    finish();
}

void CreateGroupDialog::Button_Cancel_actionPerformed()
{
    finish();
}

void CreateGroupDialog::this_windowClosing()
{
    finish();
}

void CreateGroupDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    this_windowClosing();
}

void CreateGroupDialog::reject()
{
    // QDialog::reject() is not called, so the dialog's rejected and finished signals are not sent
    // on this path.
    this_windowClosing(); // Escape closes like the close box
}

void CreateGroupDialog::finish()
{
    // More than one way of closing can arrive here. The flag is set before the master is called,
    // so if that call leads back to a close, the second pass returns at once and the dialog is
    // unregistered a single time.
    if (finished_)
        return;
    finished_ = true;
    if (master_)
        master_->removeDialog(this);
    hide();
    // Deferred, because this usually runs inside a click handler of one of the dialog's own
    // buttons; deleting at once would destroy the button during its signal.
    deleteLater();
}

} // namespace spotrix
