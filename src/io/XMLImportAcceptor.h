#pragma once

#include "io/ImportAcceptor.h"
#include "model/ArrayExperiment.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace spotrix {

/// The starter of a web-service request: besides protein lists it receives the organism list
/// and the array-experiment list. Same thread rule as ImportAcceptor.
class XMLImportAcceptor : public ImportAcceptor {
public:
    /// The organism names, sorted; nothing when the request failed (ends the waiting state).
    virtual void setSpecies(std::optional<QStringList> organisms) = 0;
    virtual void setArrayExperiments(QList<ArrayExperiment> experiments) = 0;
};

} // namespace spotrix
