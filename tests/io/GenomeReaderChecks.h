#pragma once

// Checks that hold alike for the EMBL and the GenBank protein reader.

#include "ImportFakes.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace spotrix::test {

inline std::shared_ptr<extProtein> ext(const ProteinPtr& p)
{
    return std::dynamic_pointer_cast<extProtein>(p);
}

template <class Parser>
QList<ProteinPtr> parseWith(const QString& text)
{
    Parser parser(text, nullptr);
    parser.start();
    return parser.getList();
}

/// A fixture read with CR LF line ends gives the proteins it gives with LF.
template <class Parser>
void expectCrLfGivesTheSameProteins(const QString& fixture)
{
    QFile file(fixturePath(fixture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString lf = QString::fromUtf8(file.readAll());
    const QList<ProteinPtr> a = parseWith<Parser>(lf);
    const QList<ProteinPtr> b =
        parseWith<Parser>(QString(lf).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->getName(), b[i]->getName());
        EXPECT_EQ(a[i]->getAAsequence(), b[i]->getAAsequence());
        EXPECT_EQ(ext(a[i])->getDNASequence(), ext(b[i])->getDNASequence());
    }
}

/// What a reader gives for the first `cut` bytes of a source: its proteins and what it told
/// the acceptor.
struct CutRead {
    QList<ProteinPtr> proteins;
    QStringList calls;
};

template <class Parser> CutRead readCut(const QByteArray& whole, qsizetype cut)
{
    QByteArray part = whole.left(cut);
    QBuffer buffer(&part);
    buffer.open(QIODevice::ReadOnly);
    RecordingAcceptor acceptor;
    Parser parser(buffer, part.size(), &acceptor);
    testing::internal::CaptureStderr();
    parser.start();
    testing::internal::GetCapturedStderr();
    return {parser.getList(), acceptor.calls()};
}

/// Where the /translation values of a source lie: from the "/" of each to just after its
/// closing quote.
inline std::vector<std::pair<qsizetype, qsizetype>> translationSpans(const QByteArray& text)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (qsizetype at = text.indexOf("/translation=\""); at >= 0;
         at = text.indexOf("/translation=\"", at + 1))
        spans.emplace_back(at, text.indexOf('"', at + 14) + 1);
    return spans;
}

/// Cuts a fixture every `step` bytes and checks what both readers promise for a source that
/// ends early: every protein read is the whole file's with its whole translation (the last
/// one may lack a translation the cut came before, never have part of one); a cut inside a
/// translation leaves its feature out and says so with the message "Incomplete file", the
/// only message a cut ever gives. `check` adds the format's own rules for each cut.
template <class Parser>
void expectCutFilesKeepOnlyWholeProteins(
    const QString& fixture, qsizetype step,
    const std::function<void(const QByteArray& whole, qsizetype cut, const CutRead&)>& check)
{
    QFile file(fixturePath(fixture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const CutRead all = readCut<Parser>(whole, whole.size());
    ASSERT_TRUE(all.calls.isEmpty());
    const auto spans = translationSpans(whole);
    for (qsizetype cut = 0; cut < whole.size(); cut += step) {
        const CutRead read = readCut<Parser>(whole, cut);
        const QList<ProteinPtr>& kept = read.proteins;
        ASSERT_LE(kept.size(), all.proteins.size()) << cut;
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const QString& sequence = kept[i]->getAAsequence();
            const bool complete = sequence == all.proteins[i]->getAAsequence();
            EXPECT_TRUE(complete || (i == kept.size() - 1 && sequence.isEmpty())) << cut;
        }
        ASSERT_LE(read.calls.size(), 1) << cut;
        const bool warned = !read.calls.isEmpty();
        if (warned) {
            EXPECT_TRUE(read.calls[0].startsWith(QStringLiteral("error Incomplete file: "))) << cut;
        }
        const bool insideTranslation = std::any_of(
            spans.begin(), spans.end(), [cut](auto s) { return s.first < cut && cut < s.second; });
        EXPECT_TRUE(warned || !insideTranslation) << cut;
        check(whole, cut, read);
    }
}

/// One place to cut a small source of two CDS features, and what the reader then gives.
struct CutCase {
    const char* id;
    /// The source ends right after the first occurrence of this text; empty: just before the
    /// final "//".
    const char* after;
    int proteins;
    /// The message "Incomplete file" names one feature left out.
    bool incomplete;
};

inline void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.id;
}

/// Reads `full` cut as the case says and checks the proteins and the message; `entry` is what
/// the format calls an entry in the message ("record", "entry").
template <class Parser>
void expectCutGives(const QString& full, const CutCase& c, const QString& entry)
{
    const QByteArray whole = full.toUtf8();
    const QByteArray after(c.after);
    const qsizetype cut =
        after.isEmpty() ? whole.lastIndexOf("//") : whole.indexOf(after) + after.size();
    ASSERT_GE(cut, after.size()) << c.id;
    const CutRead read = readCut<Parser>(whole, cut);
    EXPECT_EQ(read.proteins.size(), c.proteins) << c.id;
    if (!read.proteins.isEmpty()) {
        EXPECT_EQ(read.proteins[0]->getAAsequence(), QStringLiteral("mkv")) << c.id;
    }
    if (c.incomplete) {
        ASSERT_EQ(read.calls.size(), 1) << c.id;
        EXPECT_EQ(read.calls[0], QStringLiteral("error Incomplete file: The file ends inside a ") +
                                     entry +
                                     QStringLiteral(": it seems to be cut off.\n1 unfinished "
                                                    "feature was not imported, the complete "
                                                    "ones were."))
            << c.id;
    } else {
        EXPECT_TRUE(read.calls.isEmpty()) << c.id << ": " << read.calls.join('|').toStdString();
    }
}

/// A file that cannot be read gives the error message (starting with messageStart) and then
/// an empty list to the acceptor.
template <class Parser>
void expectUnreadableFileReported(const QString& path, const QString& messageStart)
{
    RecordingAcceptor acceptor;
    Parser parser(QFileInfo(path), &acceptor);
    parser.run();
    ASSERT_EQ(acceptor.calls().size(), 2);
    EXPECT_TRUE(acceptor.calls()[0].startsWith(messageStart));
    EXPECT_EQ(acceptor.calls()[1], QStringLiteral("proteins 0"));
}

} // namespace spotrix::test
