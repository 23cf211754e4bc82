/*
 * Maps a request's job number to one database query and serialises the transport object which that
 * query returns. answer parses a document first and then takes the same path as executeJob, which
 * a caller with an already parsed request uses directly.
 */
#include "server/Protein2XML.h"

#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"
#include "model/Errors.h"
#include "server/SQL.h"

#include <string>

namespace spotrix::operonixxml {

QByteArray Protein2XML::answer(const QByteArray& requestDocument) const
{
    return executeJob(readRequest(requestDocument));
}

QByteArray Protein2XML::executeJob(const XMLRequest& request) const
{
    const std::optional<WebJob> job = toWebJob(request.getJob());
    if (!job)
        throw FormatError("request: unknown job " + std::to_string(request.getJob()));
    switch (*job) {
    case WebJob::getSpecies:
        return writeTransport(sql_.getXMLOrganism());
    case WebJob::getExperiment:
        return writeTransport(sql_.getXMLExperiment(request.getExperiment_no()));
    case WebJob::getProteinList:
        return writeTransport(sql_.getXMLProteinList(request.getGenome_name()));
    case WebJob::getProteinAcc:
        return writeTransport(sql_.getXMLProtein(request.getProtein_acc()));
    }
    // Reached only if a WebJob value has no case above; without it the function could end with no
    // return value.
    throw FormatError("request: unknown job " + std::to_string(request.getJob()));
}

} // namespace spotrix::operonixxml
