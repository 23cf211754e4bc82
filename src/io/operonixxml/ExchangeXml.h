#pragma once

#include "io/operonixxml/XMLRequest.h"
#include "io/operonixxml/XMLTransport.h"

#include <QByteArray>

/// The one XML binding of the web-service exchange, shared by the desktop client and the
/// request handler. Documents are UTF-8 with an XML declaration and no indentation.
///
/// Request: root "XMLRequest" with the job number in its "job" attribute and one child element
/// per set text field ("experiment_no", "genome_name", "MOXVersion", "protein_acc").
///
/// Answers: the root element is named after the transport class; an organism list holds one
/// "OrganismEntry" ("Organism", "ProteinNumber") per organism, the protein and experiment lists
/// one "Protein" per record, the single-protein answer one "Protein". A "Protein" holds
/// "short-name", "name", "organism", "acc-no", "AAsequence", "signal" (float) and "DataSource"
/// (16-bit integer) in this order; a null text is left out, the short name always travels
/// (it falls back to the name). Nothing else of a protein is exchanged.
///
/// Readers accept children in any order and reject everything else: another root, unknown
/// elements, text between elements, bad numbers, any DTD or entity. Documents come from the
/// network, so every mismatch is a FormatError. Pure functions, usable on any thread.
namespace spotrix::operonixxml {

[[nodiscard]] QByteArray writeRequest(const XMLRequest& request);
[[nodiscard]] QByteArray writeTransport(const XMLOrganismTransport& answer);
[[nodiscard]] QByteArray writeTransport(const XMLProteinListTransport& answer);
[[nodiscard]] QByteArray writeTransport(const XMLExperimentTransport& answer);
[[nodiscard]] QByteArray writeTransport(const XMLProteinTransport& answer);

/// @throws FormatError for a document that is not a well-formed request; a missing job
/// attribute reads as job 0.
[[nodiscard]] XMLRequest readRequest(const QByteArray& xml);
/// @throws FormatError for a document that is not a well-formed answer of that class.
[[nodiscard]] XMLOrganismTransport readOrganismTransport(const QByteArray& xml);
[[nodiscard]] XMLProteinListTransport readProteinListTransport(const QByteArray& xml);
[[nodiscard]] XMLExperimentTransport readExperimentTransport(const QByteArray& xml);
[[nodiscard]] XMLProteinTransport readProteinTransport(const QByteArray& xml);

} // namespace spotrix::operonixxml
