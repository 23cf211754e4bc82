#pragma once

#include "io/AbstractEmblParser.h"
#include "io/GenomeProteinList.h"
#include "io/SequenceReaders.h"
#include "model/Protein.h"

#include <QList>

#include <memory>

namespace spotrix {

class ImportAcceptor;
class extProtein;
struct AminoAcidTable;

/// Reads an EMBL file into one extProtein per CDS feature that carries a /translation: name
/// (/product), short name (/gene, else /locus_tag or /gene_synonym when a name is known),
/// locus tag, a Swiss-Prot/TrEMBL accession from /db_xref, the organism (the first entry's OS
/// text), the organism group current at its feature line, its coding regions, pI and MW, and
/// its coding DNA cut from its own entry's sequence. A protein whose pieces do not fit its
/// entry's sequence gets no DNA (a console line says which). The DNA stays in the reader's
/// scratch file, which the proteins keep: each getDNASequence() cuts it from there. pI and MW
/// of all proteins of a parse are computed against the amino-acid table in effect when it began.
///
/// A read failure shows "Error reading EMBL-file: " and its description (title "IO-Error")
/// through the acceptor, or writes it as a console line without one; the proteins read before
/// it are kept. A source cut off inside an entry gives a console line; when the cut falls inside
/// a feature's location or value, that feature is no protein and the message "Incomplete file"
/// through the acceptor says how many were left out. start() never throws. Runs on the caller's
/// thread; one parser per thread.
class EmblProteinParser : public AbstractEmblParser {
public:
    EmblProteinParser(const QString& embldata, ImportAcceptor* acceptor);
    explicit EmblProteinParser(const QFileInfo& embl, ImportAcceptor* acceptor = nullptr);
    /// An open device (not owned); `length` is its size for the progress estimate.
    EmblProteinParser(QIODevice& device, qint64 length, ImportAcceptor* acceptor);

    /// Reads the whole source into getList(), with the coding DNA of every protein.
    void start();
    /// Reads the whole source and hands its proteins to sink batch by batch as their features
    /// end, keeping neither them nor any DNA (they carry none): for callers that write the
    /// proteins out and need no DNA. A read failure is handled as by start(), after the
    /// proteins finished before it; what sink throws ends the read and leaves start() as it is.
    void start(const ProteinBatchSink& sink);
    /// Progress by CDS features; its maximum is the source size over 2000. Not owned.
    void setProgressMonitor(ProgressMonitor* monitor) { list_.setMonitor(monitor); }
    /// start(), close the monitor, hand the list to the acceptor.
    void run();
    /// Whether the last start() ended with a read error (getList() then holds only the
    /// proteins read before it).
    [[nodiscard]] bool readFailed() const { return readFailed_; }
    [[nodiscard]] int getOrganismGroup() const { return type_; }
    [[nodiscard]] const QList<ProteinPtr>& getList() const { return list_.proteins(); }

protected:
    void startCDSRNA(const QString& key, const QList<CodingArea>& pieces) override;
    void setTaxonomy(const QString&) override {}
    void setOrganismGroup(int group) override { type_ = group; }
    void setOrganism(const QString& organism) override { organism_ = organism; }
    void setEMBLAccession(const QString&) override {}
    void parsingStopped() override {}
    void endCDSRNA(const QString& key, const QList<CodingArea>& pieces) override;
    void element(const QString& name, const QString& value) override;
    void EMBLFeature(const QString&, const QString&) override {}

private:
    void parse(const ProteinBatchSink* sink);
    void handOverBatch();
    void setShortName(const QString& shortName);

    ImportAcceptor* acceptor_ = nullptr;
    bool readFailed_ = false;
    GenomeProteinList list_;
    std::shared_ptr<extProtein> prot_;
    int protEntry_ = 0;
    QString shortName_;                    // as set on prot_ by this reader
    QString organism_;
    int type_ = OTHER;
    bool parsingcds_ = false;
    std::shared_ptr<const AminoAcidTable> table_; // of the parse under way
    const ProteinBatchSink* sink_ = nullptr;
    QList<ProteinPtr> batch_; // proteins not handed to sink_ yet
};

} // namespace spotrix
