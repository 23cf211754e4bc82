/*
 * Checks the protein info window: how it turns a protein into field texts, marks the signal
 * peptide, recalculates from an edited sequence and builds the address of a database page. The
 * window works on the caller's protein object, so answering Yes to a recalculation changes that
 * object; tests therefore take a fresh one from sample(). Button handlers are called directly,
 * with a fake prompter answering questions and a replaced opener catching browser calls. That
 * opener and the database hosts are global, and the test that sets them puts them back.
 */
#include "dialogs/ProteinInfoDialog.h"

#include "gui/FakePrompter.h"
#include "gui/BrowserControl.h"
#include "model/IEPMWCalculator.h"
#include "model/NumberText.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace spotrix {
namespace {

// Stored in lower case, while the window shows it in upper case; the comparisons below convert it.
const QString kSeq = QStringLiteral("mkkllpaaallalsaaqaaqaadtdksqmtsvaeklgfsqgakvledlagnivgqkapf");

// A protein with each field filled. Its numbers bring out the rounding: 5.125 is exact in binary
// and so a true tie between 5.12 and 5.13, and 61234.5 is shown in thousands as 61.23.
ProteinPtr sample()
{
    auto p = std::make_shared<Protein>(QStringLiteral("Outer <b>membrane</b> & lipoprotein"),
                                       QStringLiteral("oml1"), kSeq);
    p->setOrganism(QStringLiteral("Bacillus subtilis"));
    p->setIEP(5.125f);
    p->setMass(61234.5f);
    p->setTMhelices(2);
    p->setCleavagePosition(23, 0.8125f);
    p->setCleavedIEP(4.5f);
    p->setCleavedMW(58765.0f);
    return p;
}

// A missing field gives a text that no check expects, so the test fails with a readable message
// instead of using a null pointer.
QString field(QWidget& w, const char* name)
{
    auto* f = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    return f ? f->text() : QStringLiteral("<missing>");
}

QTextEdit* pane(QWidget& w)
{
    return w.findChild<QTextEdit*>(QStringLiteral("sequence"));
}

// pos counts letters from 0, the same way as an index into the sequence.
bool isRedAt(QTextEdit* e, int pos)
{
    QTextCursor c(e->document());
    c.setPosition(pos + 1); // the format of the character before the cursor
    return c.charFormat().foreground().color() == QColor(255, 0, 0);
}

TEST(ProteinInfoDialog, FillsFieldsFromProtein)
{
    test::FakePrompter prompts;
    ProteinInfoDialog d(nullptr, QStringLiteral("oml1"), false, sample());
    EXPECT_EQ(d.windowTitle(), "oml1");
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(field(d, "pinfo_name"), "Outer <b>membrane</b> & lipoprotein");
    // A tooltip interprets text that looks like HTML, so the name is escaped there; the line edit
    // shows it as it is.
    EXPECT_EQ(d.findChild<QLineEdit*>("pinfo_name")->toolTip(),
              "Outer &lt;b&gt;membrane&lt;/b&gt; &amp; lipoprotein");
    EXPECT_EQ(field(d, "pinfo_shortname"), "oml1");
    EXPECT_EQ(field(d, "pinfo_organism"), "Bacillus subtilis");
    EXPECT_EQ(field(d, "pinfo_iep"), "5.12"); // half to even
    EXPECT_EQ(field(d, "pinfo_mass"), "61.23");
    EXPECT_EQ(field(d, "pinfo_tmhelices"), "2");
    EXPECT_EQ(field(d, "pinfo_clpos"), "23");
    EXPECT_EQ(field(d, "pinfo_clprob"), "0.8125");
    EXPECT_EQ(field(d, "pinfo_ciep"), "4.50");
    EXPECT_EQ(field(d, "pinfo_cmass"), "58.76"); // 58.765f lies below 58.765
    EXPECT_EQ(prompts.calls.size(), 0);
}

TEST(ProteinInfoDialog, ProteinWithoutPredictions)
{
    auto p = std::make_shared<Protein>(QStringLiteral("plain"), QStringLiteral("pl"), kSeq);
    // Works out pI and mass from the sequence; the predictions stay unset, with -1 helices,
    // position 0 and probability -1.
    p->recalculate();
    ProteinInfoDialog d(nullptr, QStringLiteral("pl"), false, p);
    EXPECT_EQ(field(d, "pinfo_tmhelices"), "-1");
    EXPECT_EQ(field(d, "pinfo_clpos"), "0");
    EXPECT_EQ(field(d, "pinfo_clprob"), "-1.0");
    // Mature values that do not exist leave the field blank, unlike the -1 shown for helices and
    // probability.
    EXPECT_EQ(field(d, "pinfo_ciep"), "");
    EXPECT_EQ(field(d, "pinfo_cmass"), "");
    EXPECT_EQ(pane(d)->toPlainText(), kSeq.toUpper());
    for (int i = 0; i < kSeq.size(); ++i)
        ASSERT_FALSE(isRedAt(pane(d), i)) << i;
}

TEST(ProteinInfoDialog, SignalPeptideIsRed)
{
    struct Case {
        // Number of letters in the signal peptide: position 23 colours the indexes 0 to 22. A
        // position beyond the end, such as 500, colours the whole sequence.
        int position;
        int red;
    };
    for (const Case c : {Case{23, 23}, Case{1, 1}, Case{500, int(kSeq.size())}}) {
        auto p = sample();
        p->setCleavagePosition(c.position, 0.9f);
        ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
        QTextEdit* e = pane(d);
        ASSERT_EQ(e->toPlainText(), kSeq.toUpper());
        // Colouring must not leave the cursor at the end of the peptide, which could scroll the
        // start out of sight.
        EXPECT_EQ(e->textCursor().position(), 0);
        for (int i = 0; i < kSeq.size(); ++i)
            ASSERT_EQ(isRedAt(e, i), i < c.red) << "position " << c.position << " at " << i;
    }
}

TEST(ProteinInfoDialog, RecalculateAnswers)
{
    const QString edited = QStringLiteral("MKW 12 ddEE\nyy");
    // What remains of the edited text: blanks, digits and the line break are dropped and the case
    // is lowered.
    const QString letters = QStringLiteral("mkwddeeyy");

    { // No: only the pI and MW fields show the edited sequence's values
        test::FakePrompter prompts;
        prompts.answers = {QMessageBox::No};
        auto p = sample();
        ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
        pane(d)->setPlainText(edited);
        d.calciep_button_actionPerformed();
        ASSERT_EQ(prompts.count("ask"), 1);
        EXPECT_EQ(prompts.calls[0].text, "Save IEP/MW to protein ?");
        EXPECT_EQ(prompts.calls[0].title, "Confirm");
        // Makes sure the field really changed, since the next check alone would also pass if both
        // values happened to be 5.12.
        EXPECT_NE(field(d, "pinfo_iep"), "5.12");
        EXPECT_EQ(field(d, "pinfo_iep"),
                  numtext::format(double(IEPMWCalculator::calcPi(letters)), u"0.00"));
        EXPECT_EQ(field(d, "pinfo_mass"),
                  numtext::format(double(IEPMWCalculator::calcMass(letters) / 1000.0f), u"0.00"));
        EXPECT_EQ(p->getAAsequence(), kSeq);
        EXPECT_EQ(p->getIEP(), 5.125f);
        // The mature value still belongs to the stored sequence, as nothing was saved.
        EXPECT_EQ(field(d, "pinfo_ciep"), "4.50");
    }
    { // Yes: the letters are stored and every field is refreshed
        test::FakePrompter prompts;
        prompts.answers = {QMessageBox::Yes};
        auto p = sample();
        p->setCleavagePosition(3, 0.9f);
        ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
        pane(d)->setPlainText(edited);
        d.calciep_button_actionPerformed();
        EXPECT_EQ(p->getAAsequence(), letters);
        EXPECT_EQ(p->getIEP(), IEPMWCalculator::calcPi(letters));
        EXPECT_EQ(p->getMass(), IEPMWCalculator::calcMass(letters));
        // Position 3 cuts "mkw" off, so the mature mass is that of "ddeeyy".
        EXPECT_EQ(p->getCleavedMW(), IEPMWCalculator::calcMass(letters.mid(3)));
        EXPECT_EQ(pane(d)->toPlainText(), letters.toUpper());
        // Index 2 is the last letter of the three-letter peptide and index 3 the first letter
        // after it.
        EXPECT_TRUE(isRedAt(pane(d), 2));
        EXPECT_FALSE(isRedAt(pane(d), 3));
    }
    { // Yes with a sequence shorter than the signal peptide: no mature values, no failure
        test::FakePrompter prompts;
        prompts.answers = {QMessageBox::Yes};
        // The position stays 23 while the new sequence has three letters, so nothing is left after
        // the cut; -1 marks the missing value.
        auto p = sample();
        ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
        pane(d)->setPlainText(QStringLiteral("MKW"));
        d.calciep_button_actionPerformed();
        EXPECT_EQ(p->getAAsequence(), "mkw");
        EXPECT_EQ(p->getCleavedIEP(), -1.0f);
        EXPECT_EQ(field(d, "pinfo_ciep"), "");
    }
    // NoButton stands for a question closed without an answer, which must act like Cancel: unlike
    // No, it leaves even the displayed pI as it was.
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::NoButton}) {
        test::FakePrompter prompts;
        prompts.answers = {answer};
        auto p = sample();
        ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
        pane(d)->setPlainText(edited);
        d.calciep_button_actionPerformed();
        EXPECT_EQ(p->getAAsequence(), kSeq);
        EXPECT_EQ(field(d, "pinfo_iep"), "5.12");
    }
}

TEST(ProteinInfoDialog, DatabaseAddresses)
{
    ProteinDatabaseHosts hosts;
    hosts.knowledgeBase = QStringLiteral("kb.example.org");
    hosts.serviceDatabase = QStringLiteral("https://service.example.org");
    hosts.sequenceDatabase = QStringLiteral("seq.example.org");
    struct Case {
        qint16 source;
        const char* url;
    };
    const Case cases[] = {
        {Protein::DATABASE_SWISSPROT, "http://kb.example.org/cgi-bin/niceprot.pl?P12%26X%20Y"},
        {Protein::DATABASE_TREMBL, "http://kb.example.org/cgi-bin/niceprot.pl?P12%26X%20Y"},
        {Protein::DATABASE_OPERONIX,
         "https://service.example.org/protein.php?protein_acc=P12%26X%20Y"},
        {Protein::DATABASE_GENBANK,
         "http://seq.example.org/entrez/viewer.fcgi?db=protein&val=P12%26X%20Y"},
        {0, "http://kb.example.org/cgi-bin/search?SEARCH=%22oml1%20Bacillus%20subtilis%22"},
        {7, "http://kb.example.org/cgi-bin/search?SEARCH=%22oml1%20Bacillus%20subtilis%22"},
    };
    for (const Case& c : cases) {
        auto p = sample();
        // The ampersand and the blank have to be encoded as %26 and %20, or the accession would
        // break the query apart.
        p->setAccNo(QStringLiteral("P12&X Y"));
        p->setDataSource(c.source);
        const QUrl url = ProteinInfoDialog::databaseUrl(*p, hosts);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url)) << c.source;
        EXPECT_TRUE(BrowserControl::isAcceptable(url));
    }
    // the quoted phrase reads back whole, even with the query's own delimiters in it
    auto p = sample();
    p->setShortName(QStringLiteral("a&SEARCH=b"));
    const QUrl search = ProteinInfoDialog::databaseUrl(*p, hosts);
    // An unescaped ampersand would end the phrase after "a" and start a second SEARCH item.
    EXPECT_EQ(QUrlQuery(search).queryItemValue("SEARCH", QUrl::FullyDecoded),
              "\"a&SEARCH=b Bacillus subtilis\"");
    // no host configured: no address
    EXPECT_TRUE(ProteinInfoDialog::databaseUrl(*p, ProteinDatabaseHosts{}).isEmpty());
}

TEST(ProteinInfoDialog, DatabaseInfoOpensBrowser)
{
    ProteinDatabaseHosts hosts;
    hosts.sequenceDatabase = QStringLiteral("seq.example.org");
    ProteinDatabaseHosts::setCurrent(hosts);
    QList<QUrl> opened;
    // The opener refers to the local list, so it has to be replaced again before the list goes out
    // of scope. This happens ahead of the ASSERT, which would leave the test early on failure.
    const auto previous = BrowserControl::setOpener([&opened](const QUrl& u) {
        opened.append(u);
        return true;
    });
    auto p = sample();
    p->setDataSource(Protein::DATABASE_GENBANK);
    p->setAccNo(QStringLiteral("NP_001"));
    ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
    d.Operonix_button_actionPerformed();
    // the knowledge base is not configured: nothing opens for a search
    p->setDataSource(0);
    d.Operonix_button_actionPerformed();
    BrowserControl::setOpener(previous);
    ProteinDatabaseHosts::setCurrent({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(),
              "http://seq.example.org/entrez/viewer.fcgi?db=protein&val=NP_001");
}

TEST(ProteinInfoDialog, WebServiceProteinWithoutSequence)
{
    test::FakePrompter prompts;
    auto p = sample();
    p->setAAsequence(QString());
    p->setDataSource(Protein::DATABASE_OPERONIX);
    ProteinInfoDialog d(nullptr, QStringLiteral("t"), false, p);
    // The message appears while the window is being constructed; the other fields are filled all
    // the same.
    ASSERT_EQ(prompts.count("message"), 1);
    EXPECT_EQ(prompts.calls[0].text, "Network Error");
    EXPECT_EQ(prompts.calls[0].title, "Error");
    EXPECT_EQ(pane(d)->toPlainText(), "");
    EXPECT_EQ(field(d, "pinfo_shortname"), "oml1");
}

TEST(ProteinInfoDialog, CloseReleasesWindow)
{
    // Created on the heap because closing makes the window delete itself; the guard turns null
    // once that has happened.
    QPointer<ProteinInfoDialog> d = new ProteinInfoDialog(nullptr, "t", false, sample());
    d->show();
    d->close_button_actionPerformed();
    // Runs the event loop until the deletion arrives, as it does not take place inside the button
    // handler.
    QTRY_VERIFY(d.isNull());
}

} // namespace
} // namespace spotrix
