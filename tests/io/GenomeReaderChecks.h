#pragma once

// Checks that hold alike for the EMBL and the GenBank protein reader.

#include "ImportFakes.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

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

/// Every cut of a fixture (of at most ten proteins) reads without an error message.
template <class Parser>
void expectTruncatedFilesNeverFail(const QString& fixture)
{
    QFile file(fixturePath(fixture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    for (qsizetype cut = 0; cut < whole.size(); cut += 1231) {
        QByteArray part = whole.left(cut);
        QBuffer buffer(&part);
        buffer.open(QIODevice::ReadOnly);
        RecordingAcceptor acceptor;
        Parser parser(buffer, part.size(), &acceptor);
        parser.start();
        EXPECT_LE(parser.getList().size(), 10);
        EXPECT_TRUE(acceptor.calls().isEmpty()) << cut;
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
