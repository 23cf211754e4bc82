/*
 * Builds Protein objects from the attributes of a protein-list answer and passes them on sorted.
 * The list element comes first, because its organism name is copied into each protein after it.
 * Proteins gather in tmp_ and reach result_ only at the end of the document, so a read that breaks
 * off adds nothing to result_.
 */
#include "io/XMLProteinParser.h"

#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Progress.h"

#include <algorithm>
#include <stdexcept>

namespace spotrix {

void XMLProteinParser::startElement(QStringView name, const QXmlStreamAttributes& attributes)
{
    if (name == u"ProteinList") {
        organism_name_ = attributes.value(QStringLiteral("organism_name")).toString();
        // Needed even without a monitor: a missing or bad count throws and ends the read.
        proteincount_ = intAttribute(attributes, QStringLiteral("count"));
        if (monitor_) {
            monitor_->setNote(QStringLiteral("Progress..."));
            monitor_->setMaximum(proteincount_);
        }
        return;
    }
    if (name != u"Protein")
        return;
    // These numbers are mandatory, and a bad one ends the whole read, whereas a missing text
    // attribute just gives an empty string.
    const qint16 helices =
        shortAttribute(attributes, QStringLiteral("polypeptide.number_TMhelices"));
    const int cleavage = intAttribute(attributes, QStringLiteral("polypeptide.hmm_pos"));
    const float probability = floatAttribute(attributes, QStringLiteral("polypeptide.hmm_prob"));
    auto p = std::make_shared<Protein>(
        attributes.value(QStringLiteral("protein.protein_name")).toString(),
        attributes.value(QStringLiteral("protein.short_name")).toString(), organism_name_,
        attributes.value(QStringLiteral("sequence")).toString(), -1.0f, -1.0f, helices,
        attributes.value(QStringLiteral("protein.protein_acc")).toString());
    p->setDataSource(Protein::DATABASE_OPERONIX);
    p->setCleavagePosition(cleavage, probability);
    // Lists asked for without array data carry no signal.
    if (attributes.hasAttribute(QStringLiteral("genomics_raw_data.signal")))
        p->setSignal(floatAttribute(attributes, QStringLiteral("genomics_raw_data.signal")));
    // Only this protein is skipped and reading goes on. Progress counts kept proteins, so with a
    // count of 100 and one skipped it stops at 99.
    try {
        p->recalculate();
    } catch (const std::out_of_range&) {
        consoleLine(QStringLiteral("Protein %1: cleavage position %2 lies beyond its sequence")
                        .arg(p->getAccNo())
                        .arg(cleavage));
        return;
    }
    tmp_.append(p);
    if (monitor_)
        monitor_->setProgress(static_cast<int>(tmp_.size()));
}

void XMLProteinParser::endDocument()
{
    result_ = tmp_;
    // Stable, so proteins that ProteinLess ranks equal keep their document order.
    std::stable_sort(result_.begin(), result_.end(), ProteinLess{});
}

void XMLProteinParser::deliver()
{
    if (acceptor())
        acceptor()->setProteins(CombiList(result_));
}

} // namespace spotrix
