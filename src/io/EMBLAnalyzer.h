#pragma once

#include "io/AbstractEmblParser.h"

#include <QString>

#include <mutex>
#include <optional>

namespace spotrix {

class ParserListener;

/// Pre-scan of an EMBL file: counts its CDS features and picks up the organism (the first
/// entry's OS text) and its group (the last OC line naming one), so that a dialog can show
/// them before the real import. The file is parsed once, by run() or by the first getter,
/// whichever comes first; a getter called meanwhile waits for that parse. After a read
/// failure the count is -1, the group OTHER and the organism absent.
///
/// run() belongs on a worker thread and tells the listener on that thread.
class EMBLAnalyzer : public AbstractEmblParser {
public:
    explicit EMBLAnalyzer(const QString& embldata);
    explicit EMBLAnalyzer(const QFileInfo& embl);

    /// Not owned; must outlive run().
    void setParserListener(ParserListener* listener) { listener_ = listener; }
    /// Parses (once) and tells the listener parsingFinished(ok).
    void run();
    [[nodiscard]] int getProteinCount();
    [[nodiscard]] int getOrganismGroup();
    [[nodiscard]] std::optional<QString> getOrganism();

protected:
    void startCDSRNA(const QString& key, const QList<CodingArea>& pieces) override;
    void setTaxonomy(const QString&) override {}
    void setOrganismGroup(int group) override { group_ = group; }
    void setOrganism(const QString& organism) override { organism_ = organism; }
    void setEMBLAccession(const QString&) override {}
    void parsingStopped() override {}
    void endCDSRNA(const QString&, const QList<CodingArea>&) override {}
    void element(const QString&, const QString&) override {}
    void EMBLFeature(const QString&, const QString&) override {}

private:
    void parseOnce();

    int protcount_ = 0;
    ParserListener* listener_ = nullptr;
    std::optional<QString> organism_;
    int group_ = OTHER;
    std::once_flag parsed_;
    bool ok_ = false;
};

} // namespace spotrix
