#pragma once

#include "model/Protein.h"

#include <QList>

namespace spotrix {

/// A source of imported proteins that offers itself to a master's fireImport(), which then
/// takes the proteins with getList(). Called on the GUI thread.
class ProteinImport {
public:
    virtual ~ProteinImport() = default;
    [[nodiscard]] virtual QList<ProteinPtr> getList() const = 0;

protected:
    ProteinImport() = default;
    ProteinImport(const ProteinImport&) = default;
    ProteinImport& operator=(const ProteinImport&) = default;
};

} // namespace spotrix
