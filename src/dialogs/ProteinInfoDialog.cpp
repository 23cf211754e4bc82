/*
 * Builds and runs the window for one protein and turns its data source into a web address. The
 * constructor first fetches a missing sequence, then creates the widgets, then copies the
 * protein's values into them; recalculation with saving goes through that same copying step, so
 * saved changes are displayed the same way as the initial data. Edits in the sequence pane stay
 * there until the user agrees to save them. Host names come from a process-wide override or the
 * application settings, and both the fetch and the browser button treat an empty address as "not
 * configured".
 */
#include "dialogs/ProteinInfoDialog.h"

#include "gui/BrowserControl.h"
#include "gui/Prompter.h"
#include "io/XMLImport.h"
#include "model/Console.h"
#include "model/IEPMWCalculator.h"
#include "model/NumberText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>
#include <optional>
#include <stdexcept>

namespace spotrix {

namespace {

// Holds the hosts given to setCurrent() for the rest of the process; it stays empty until then,
// which tells current() to read the settings. As a static inside a function it is constructed on
// first use, so it does not depend on the initialisation order of other files.
std::optional<ProteinDatabaseHosts>& overrideHosts()
{
    static std::optional<ProteinDatabaseHosts> hosts;
    return hosts;
}

// Takes daltons and shows kilodaltons: 45678 Da becomes 45.678 before the two-decimal pattern is
// applied. Both mass fields and the recalculation use it, so their units agree.
QString kda(float massDa)
{
    return numtext::format(double(massDa / 1000.0f), u"0.00");
}

/// "host" or "https://host" -> scheme and host; empty scheme when the text is empty.
QUrl hostUrl(const QString& host)
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return {};
    QUrl url;
    if (h.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        h.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // The two branches differ because a text with a scheme can be parsed whole, while a bare
        // name parsed that way would be taken for a path and leave the host empty.
        url = QUrl(h, QUrl::StrictMode);
    } else {
        url.setScheme(QStringLiteral("http"));
        url.setHost(h, QUrl::StrictMode);
    }
    // Text that does not give a usable host ends as the same empty URL as no text at all, so
    // callers need just one isEmpty() test.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    url.setPath({});
    url.setQuery(QString());
    return url;
}

/// The host's address with path and an already encoded query.
QUrl address(const QString& host, const QString& path, const QString& encodedQuery)
{
    QUrl url = hostUrl(host);
    if (url.isEmpty())
        return {};
    url.setPath(path);
    // Strict mode does not repair bad characters, so values must be percent-encoded before they
    // get here; databaseUrl() does that with encodeValue().
    url.setQuery(encodedQuery, QUrl::StrictMode);
    return url;
}

QLineEdit* readOnlyField()
{
    auto* f = new QLineEdit;
    f->setReadOnly(true);
    return f;
}

} // namespace

// An override replaces all four hosts together: a field left empty in it stays empty and is not
// filled from the settings. Without an override the settings are read again on each call, and a
// missing key gives an empty host.
ProteinDatabaseHosts ProteinDatabaseHosts::current()
{
    if (overrideHosts())
        return *overrideHosts();
    QSettings s;
    ProteinDatabaseHosts h;
    h.knowledgeBase = s.value(QStringLiteral("databases/knowledgeBase")).toString();
    h.serviceDatabase = s.value(QStringLiteral("databases/serviceDatabase")).toString();
    h.sequenceDatabase = s.value(QStringLiteral("databases/sequenceDatabase")).toString();
    h.serviceHost = s.value(QStringLiteral("databases/serviceHost")).toString();
    return h;
}

// Affects every later call of current() in this process. Nothing is written to the application
// settings, so the override is gone after a restart.
void ProteinDatabaseHosts::setCurrent(const ProteinDatabaseHosts& hosts)
{
    overrideHosts() = hosts;
}

ProteinInfoDialog::ProteinInfoDialog(QWidget* owner, const QString& title, bool modal,
                                     ProteinPtr protein)
    : QDialog(owner), protein_(std::move(protein))
{
    setWindowTitle(title);
    setModal(modal);
    // Closing the window deletes it, so it has to be created with new and callers must not keep a
    // plain pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Runs before the fields are filled so that a fetched sequence already appears in the first
    // display.
    fetchMissingSequence();
    try {
        jbInit();
        setProteinInfo(protein_);
        adjustSize();
    } catch (const std::exception& e) {
        // A failure while building or filling is logged and the window still exists, possibly
        // incomplete; setProteinInfo() checks the sequence pane for that reason.
        consoleLine(QString::fromUtf8(e.what()));
    }
}

// Asks the web service for the sequence only when the protein comes from that service's database
// and has none yet. A missing host, an exception and an empty answer all leave seq empty and end
// in the same error message. A sequence that arrives is stored in the protein itself, so another
// window on that protein need not ask again.
void ProteinInfoDialog::fetchMissingSequence()
{
    if (!protein_ || protein_->getDataSource() != Protein::DATABASE_OPERONIX ||
        !protein_->getAAsequence().isEmpty())
        return;
    QString seq;
    try {
        QUrl url = hostUrl(ProteinDatabaseHosts::current().serviceHost);
        if (!url.isEmpty()) {
            url.setPath(QStringLiteral("/MOXRequest.jsp"));
            XMLImport client(url);
            seq = client.getSequence(protein_->getAccNo());
        }
    } catch (const std::exception& e) {
        consoleLine(QString::fromUtf8(e.what()));
    }
    if (seq.isEmpty())
        prompter().message(this, QStringLiteral("Network Error"), QStringLiteral("Error"),
                           Prompter::Kind::Error);
    else
        protein_->setAAsequence(seq);
}

void ProteinInfoDialog::jbInit()
{
    pinfo_name = readOnlyField();
    pinfo_shortname = readOnlyField();
    pinfo_organism = readOnlyField();
    QFont italic(QStringLiteral("Sans Serif"));
    italic.setStyleHint(QFont::SansSerif);
    italic.setItalic(true);
    italic.setPixelSize(12);
    pinfo_organism->setFont(italic);
    pinfo_iep = readOnlyField();
    pinfo_mass = readOnlyField();
    pinfo_tmhelices = readOnlyField();
    pinfo_clpos = readOnlyField();
    pinfo_clprob = readOnlyField();
    pinfo_ciep = readOnlyField();
    pinfo_cmass = readOnlyField();
    pinfo_name->setObjectName(QStringLiteral("pinfo_name"));
    pinfo_shortname->setObjectName(QStringLiteral("pinfo_shortname"));
    pinfo_organism->setObjectName(QStringLiteral("pinfo_organism"));
    pinfo_iep->setObjectName(QStringLiteral("pinfo_iep"));
    pinfo_mass->setObjectName(QStringLiteral("pinfo_mass"));
    pinfo_tmhelices->setObjectName(QStringLiteral("pinfo_tmhelices"));
    pinfo_clpos->setObjectName(QStringLiteral("pinfo_clpos"));
    pinfo_clprob->setObjectName(QStringLiteral("pinfo_clprob"));
    pinfo_ciep->setObjectName(QStringLiteral("pinfo_ciep"));
    pinfo_cmass->setObjectName(QStringLiteral("pinfo_cmass"));

    auto* info = new QGroupBox(QStringLiteral("Protein Info"));
    auto* grid = new QGridLayout(info);
    // Puts a label in column c and its field in column c + 1, so calls with c = 0 and c = 2 place
    // two pairs side by side in one row.
    const auto row = [grid](int r, int c, const QString& label, QLineEdit* field) {
        grid->addWidget(new QLabel(label), r, c);
        grid->addWidget(field, r, c + 1);
    };
    row(0, 0, QStringLiteral("Name:"), pinfo_name);
    grid->addWidget(pinfo_name, 0, 1, 1, 3);
    row(1, 0, QStringLiteral("Short-Name:"), pinfo_shortname);
    row(1, 2, QStringLiteral("Organism:"), pinfo_organism);
    row(2, 0, QStringLiteral("pI:"), pinfo_iep);
    row(2, 2, QStringLiteral("MW:"), pinfo_mass);
    row(3, 0, QStringLiteral("TM-Helices:"), pinfo_tmhelices);
    row(3, 2, QStringLiteral("Cleav.Pos."), pinfo_clpos);
    row(4, 0, QStringLiteral("Cleav.Prob.:"), pinfo_clprob);
    row(5, 0, QStringLiteral("Cleav.pI:"), pinfo_ciep);
    row(5, 2, QStringLiteral("Cleav.MW:"), pinfo_cmass);

    auto* seqBox = new QGroupBox(QStringLiteral("Sequence"));
    auto* seqLayout = new QVBoxLayout(seqBox);
    sequence = new QTextEdit;
    sequence->setObjectName(QStringLiteral("sequence"));
    // Pasted text loses its formatting, so foreign fonts and colours cannot mix with the red
    // marking.
    sequence->setAcceptRichText(false);
    sequence->setMinimumSize(420, 160);
    seqLayout->addWidget(sequence);

    close_button = new QPushButton(QStringLiteral("Close"));
    calciep_button = new QPushButton(QStringLiteral("Recalculate pI/MW"));
    calciep_button->setToolTip(QStringLiteral(
        "Recalculate the isoelectric point and molecular weight of selected protein."));
    Operonix_button = new QPushButton(QStringLiteral("Database Info"));
    Operonix_button->setToolTip(QStringLiteral("Get more information from UniProt database"));
    // Push buttons in a dialog are auto-default otherwise, and pressing Enter in one of the fields
    // would trigger one of them.
    for (QPushButton* b : {close_button, calciep_button, Operonix_button})
        b->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this,
            &ProteinInfoDialog::close_button_actionPerformed);
    connect(calciep_button, &QPushButton::clicked, this,
            &ProteinInfoDialog::calciep_button_actionPerformed);
    connect(Operonix_button, &QPushButton::clicked, this,
            &ProteinInfoDialog::Operonix_button_actionPerformed);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calciep_button);
    buttons->addWidget(Operonix_button);
    buttons->addStretch();
    buttons->addWidget(close_button);

    // The widgets above were created without a parent; installing this layout on the dialog makes
    // the dialog own them.
    auto* top = new QVBoxLayout(this);
    top->addWidget(info);
    top->addWidget(seqBox, 1);
    top->addLayout(buttons);
}

void ProteinInfoDialog::setProteinInfo(const ProteinPtr& p)
{
    // The sequence pane is created after all the line edits, so when it exists they do too and
    // need no checks of their own.
    if (!p || !sequence)
        return;
    pinfo_name->setText(p->getName());
    // Shows the beginning of a long name rather than its end.
    pinfo_name->setCursorPosition(0);
    // tool tips render rich text: the name comes from a file
    pinfo_name->setToolTip(p->getName().toHtmlEscaped());
    pinfo_shortname->setText(p->getShortName());
    pinfo_organism->setText(p->getOrganism());
    pinfo_organism->setCursorPosition(0);
    pinfo_iep->setText(numtext::format(double(p->getIEP()), u"0.00"));
    pinfo_mass->setText(kda(p->getMass()));
    pinfo_tmhelices->setText(QString::number(p->getTMhelices()));
    pinfo_clpos->setText(QString::number(p->getCleavagePosition()));
    pinfo_clprob->setText(numtext::floatText(p->getCleavageProbability()));
    // -1 in either value means there are no values for the cleaved protein; both fields are then
    // emptied, so a lone pI or mass is never shown.
    if (p->getCleavedIEP() == -1.0f || p->getCleavedMW() == -1.0f) {
        pinfo_ciep->clear();
        pinfo_cmass->clear();
    } else {
        pinfo_ciep->setText(numtext::format(double(p->getCleavedIEP()), u"0.00"));
        pinfo_cmass->setText(kda(p->getCleavedMW()));
    }

    const QString upper = p->getAAsequence().toUpper();
    // setPlainText() inserts with the current character format, so this is reset first; otherwise
    // new text could take on the red of the old.
    sequence->setCurrentCharFormat(QTextCharFormat());
    sequence->setPlainText(upper);
    {
        // no colour left over from an earlier protein or edit
        QTextCursor whole(sequence->document());
        whole.select(QTextCursor::Document);
        whole.setCharFormat(QTextCharFormat());
    }
    // Zero means no predicted signal peptide, and the text keeps its default format.
    const int c = p->getCleavagePosition();
    if (c != 0) {
        // the signal peptide in red, Arial 12; a position beyond the sequence marks it all
        QTextCharFormat all;
        QFont arial(QStringLiteral("Arial"));
        arial.setPixelSize(12);
        all.setFont(arial);
        QTextCursor cursor(sequence->document());
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(all);
        // The position counts residues from the start: 23 in a sequence of 300 colours characters
        // 0 to 22, and 23 in a sequence of 10 colours all 10. A negative position or an empty
        // sequence gives 0 and no red.
        const int red = std::clamp(c, 0, int(upper.size()));
        if (red > 0) {
            QTextCharFormat redFormat;
            redFormat.setForeground(QColor(255, 0, 0));
            cursor.setPosition(0);
            cursor.setPosition(red, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(redFormat);
        }
    }
    // A fresh cursor at the start removes any selection and brings the first residues into view.
    QTextCursor start(sequence->document());
    start.movePosition(QTextCursor::Start);
    sequence->setTextCursor(start);
}

void ProteinInfoDialog::close_button_actionPerformed()
{
    close();
}

// Yes stores the edited text in the protein, recalculates it and refills the window. No computes
// pI and mass from the text for display alone: the protein and the fields for the cleaved form
// stay as they were. Any other answer changes nothing.
void ProteinInfoDialog::calciep_button_actionPerformed()
{
    const auto answer = prompter().ask(this, QStringLiteral("Save IEP/MW to protein ?"),
                                       QStringLiteral("Confirm"), Prompter::Kind::Question,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    const QString text = sequence->toPlainText();
    if (answer == QMessageBox::Yes) {
        protein_->setAAsequence(text);
        try {
            protein_->recalculate();
        } catch (const std::out_of_range& e) {
            // the edited sequence is shorter than the signal peptide: no mature values
            protein_->setCleavedIEP(-1.0f);
            protein_->setCleavedMW(-1.0f);
            consoleLine(QString::fromUtf8(e.what()));
        }
        // Refilling also puts the edited sequence in upper case and marks the signal peptide anew.
        setProteinInfo(protein_);
        return;
    }
    pinfo_iep->setText(numtext::format(double(IEPMWCalculator::calcPi(text)), u"0.00"));
    pinfo_mass->setText(kda(IEPMWCalculator::calcMass(text)));
}

// Chooses host, page and query by data source. The knowledge base entry page takes the bare
// accession as its whole query, while the other pages take named parameters. Any source without a
// case of its own falls back to a search for short name and organism as one quoted phrase, such as
// "ABC1 Homo sapiens", with the quotes encoded along with the text.
QUrl ProteinInfoDialog::databaseUrl(const Protein& p, const ProteinDatabaseHosts& hosts)
{
    const QString acc = BrowserControl::encodeValue(p.getAccNo());
    switch (p.getDataSource()) {
    case Protein::DATABASE_SWISSPROT:
    case Protein::DATABASE_TREMBL:
        return address(hosts.knowledgeBase, QStringLiteral("/cgi-bin/niceprot.pl"), acc);
    case Protein::DATABASE_OPERONIX:
        return address(hosts.serviceDatabase, QStringLiteral("/protein.php"),
                       QStringLiteral("protein_acc=") + acc);
    case Protein::DATABASE_GENBANK:
        return address(hosts.sequenceDatabase, QStringLiteral("/entrez/viewer.fcgi"),
                       QStringLiteral("db=protein&val=") + acc);
    default: {
        const QString phrase = QLatin1Char('"') + p.getShortName() + QLatin1Char(' ') +
                               p.getOrganism() + QLatin1Char('"');
        return address(hosts.knowledgeBase, QStringLiteral("/cgi-bin/search"),
                       QStringLiteral("SEARCH=") + BrowserControl::encodeValue(phrase));
    }
    }
}

void ProteinInfoDialog::Operonix_button_actionPerformed()
{
    // The hosts are looked up at each click, so a change made while the window is open takes
    // effect at once.
    const QUrl url = databaseUrl(*protein_, ProteinDatabaseHosts::current());
    if (url.isEmpty()) {
        consoleLine(QStringLiteral("No database host configured for protein ") +
                    protein_->getShortName());
        return;
    }
    BrowserControl::displayURL(url);
}

} // namespace spotrix
