#pragma once

#include "io/XMLParser.h"
#include "model/Protein.h"

#include <QList>

namespace spotrix {

class ProgressMonitor;

/// Reads the older protein-list answer: "ProteinList" ("organism_name", "count") with one
/// "Protein" per protein, its values in attributes. Every protein comes from the regulation
/// database; pI, MW and the mature values are computed from the sequence. Hands the proteins,
/// in record order, to the acceptor's setProteins() once the whole document has been read.
class XMLProteinParser final : public XMLParser {
public:
    using XMLParser::XMLParser;
    /// Shows one step per protein read; optional, must outlive the run.
    void setProgressMonitor(ProgressMonitor* monitor) { monitor_ = monitor; }
    [[nodiscard]] const QList<ProteinPtr>& getResult() const { return result_; }

protected:
    void startElement(QStringView name, const QXmlStreamAttributes& attributes) override;
    void endDocument() override;
    void deliver() override;

private:
    ProgressMonitor* monitor_ = nullptr;
    int proteincount_ = 0;
    QString organism_name_;
    QList<ProteinPtr> tmp_;
    QList<ProteinPtr> result_;
};

} // namespace spotrix
