/*
 * Parses EMBL data once, on first demand, and keeps the results for the getters. run() and the
 * getters all pass through parseOnce(), so it does not matter which is called first.
 */
#include "io/EMBLAnalyzer.h"

#include "io/ParserListener.h"
#include "model/Console.h"

#include <exception>

namespace spotrix {

EMBLAnalyzer::EMBLAnalyzer(const QString& embldata) : AbstractEmblParser(embldata) {}

EMBLAnalyzer::EMBLAnalyzer(const QFileInfo& embl) : AbstractEmblParser(embl) {}

void EMBLAnalyzer::parseOnce()
{
    // Exceptions are caught inside, as std::call_once would otherwise run the parse again on the
    // next call. Callers on other threads wait for the first to finish.
    std::call_once(parsed_, [this] {
        try {
            startParsing();
            ok_ = true;
        } catch (const std::exception& e) {
            consoleLine(QStringLiteral("IOException: ") + QString::fromUtf8(e.what()));
            // A count of -1 marks a failed parse and replaces any partial count.
            protcount_ = -1;
            group_ = OTHER;
            organism_.reset();
        }
    });
}

void EMBLAnalyzer::run()
{
    parseOnce();
    if (listener_)
        listener_->parsingFinished(ok_);
}

int EMBLAnalyzer::getProteinCount()
{
    parseOnce();
    return protcount_;
}

int EMBLAnalyzer::getOrganismGroup()
{
    parseOnce();
    return group_;
}

std::optional<QString> EMBLAnalyzer::getOrganism()
{
    parseOnce();
    return organism_;
}

void EMBLAnalyzer::startCDSRNA(const QString& key, const QList<CodingArea>&)
{
    if (key == QLatin1StringView("CDS"))
        ++protcount_;
}

} // namespace spotrix
