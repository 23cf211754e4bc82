#pragma once

#include "model/ProteinGroupElement.h"

namespace spotrix {

/// The main window's group of every imported protein ("all proteins"): always the first group,
/// no colour, opacity 1. Its addAll takes each protein only once however often it is imported.
class AllProteinsGroup final : public ProteinGroupElement {
public:
    AllProteinsGroup();

    using ProteinGroupElement::addAll;
    /// Makes each protein that is not a member yet visible and appends it, telling the views
    /// and folding in the signal range after each; true when at least one was added.
    bool addAll(const QList<ProteinPtr>& proteins) override;
};

} // namespace spotrix
