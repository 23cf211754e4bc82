/*
 * Collects one ArrayExperiment per "Experiment" element and gives the list to the acceptor, if
 * there is one, in deliver(). The announced count is stored separately and is not compared with
 * the number of elements read.
 */
#include "io/XMLArrayExpParser.h"

namespace spotrix {

void XMLArrayExpParser::startElement(QStringView name, const QXmlStreamAttributes& attributes)
{
    if (name == u"ExperimentList") {
        count_ = intAttribute(attributes, QStringLiteral("count"));
    } else if (name == u"Experiment") {
        tmp_.append(ArrayExperiment(attributes.value(QStringLiteral("experiment_no")).toString(),
                                    attributes.value(QStringLiteral("experiment_name")).toString(),
                                    attributes.value(QStringLiteral("comment")).toString()));
    }
}

void XMLArrayExpParser::deliver()
{
    if (acceptor())
        acceptor()->setArrayExperiments(tmp_);
}

} // namespace spotrix
