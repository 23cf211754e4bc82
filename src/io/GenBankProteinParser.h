#pragma once

#include "io/AbstractGenBankParser.h"
#include "io/GenomeProteinList.h"
#include "model/Protein.h"

#include <QList>

#include <memory>

namespace spotrix {

class ImportAcceptor;
class extProtein;
struct AminoAcidTable;

/// Reads a GenBank file into one extProtein per CDS feature (also one without a
/// /translation): name (/function, else /product), short name (/gene), a GI accession from
/// /db_xref, the sequence (/translation), the organism (the first ORGANISM text with every
/// /strain appended in parentheses), the coding regions (all complement when the location
/// mentions complement), pI and MW, and its coding DNA cut from its own record's sequence. A
/// protein whose regions do not fit its record's sequence gets no DNA (a console line says
/// which).
///
/// A read failure shows "Error reading GBK-file: " and its description (title "IO-Error")
/// through the acceptor when one is given; the proteins read before it are kept. A source cut
/// off inside a record gives a console line; when the cut falls inside a feature's location or
/// value, that feature is no protein and the message "Incomplete file" through the acceptor says
/// how many were left out. start() never throws. Runs on the caller's thread; one parser per
/// thread.
class GenBankProteinParser : public AbstractGenBankParser {
public:
    GenBankProteinParser(const QString& gbkdata, ImportAcceptor* acceptor);
    explicit GenBankProteinParser(const QFileInfo& gbk, ImportAcceptor* acceptor = nullptr);
    /// An open device (not owned); `length` is its size for the progress estimate.
    GenBankProteinParser(QIODevice& device, qint64 length, ImportAcceptor* acceptor);

    /// Reads the whole source into getList().
    void start();
    /// Progress by CDS features; its maximum is the source size over 2000. Not owned.
    void setProgressMonitor(ProgressMonitor* monitor) { list_.setMonitor(monitor); }
    /// start(), close the monitor, hand the list to the acceptor.
    void run();
    [[nodiscard]] const QList<ProteinPtr>& getList() const { return list_.proteins(); }
    /// Ends the current CDS as the end of its feature does; the arguments play no part.
    void endCDS(int, int, bool);

protected:
    void startFeature(const QString& key, const QString& location) override;
    void setOrganism(const QString& organism) override { organism_ = organism; }
    void endFeature(const QString& key, const QString& location) override;
    void element(const QString& name, const QString& value) override;

private:
    ImportAcceptor* acceptor_ = nullptr;
    GenomeProteinList list_; // with the record of each protein
    std::shared_ptr<extProtein> prot_;
    int protRecord_ = 0;
    QString organism_;
    QString locus_;
    bool cds_ = false;
    std::shared_ptr<const AminoAcidTable> table_; // of the parse under way
};

} // namespace spotrix
