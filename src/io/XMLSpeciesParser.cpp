/*
 * Collects organism names in document order, duplicates included, and publishes them to result_
 * only when the document ends without error.
 */
#include "io/XMLSpeciesParser.h"

namespace spotrix {

void XMLSpeciesParser::startElement(QStringView name, const QXmlStreamAttributes& attributes)
{
    if (name == u"Genome")
        tmp_.append(attributes.value(QStringLiteral("genome_name")).toString());
}

void XMLSpeciesParser::endDocument()
{
    result_ = tmp_;
}

void XMLSpeciesParser::deliver()
{
    if (acceptor())
        acceptor()->setSpecies(result_);
}

} // namespace spotrix
