#pragma once

#include "io/XMLParser.h"

#include <QStringList>

namespace spotrix {

/// Reads the older organism-list answer: one "Genome" element per organism, named by its
/// "genome_name" attribute. Hands the names to the acceptor's setSpecies().
class XMLSpeciesParser final : public XMLParser {
public:
    using XMLParser::XMLParser;
    /// The names, filled once the whole document has been read.
    [[nodiscard]] const QStringList& getResult() const { return result_; }

protected:
    void startElement(QStringView name, const QXmlStreamAttributes& attributes) override;
    void endDocument() override;
    void deliver() override;

private:
    QStringList tmp_;
    QStringList result_;
};

} // namespace spotrix
