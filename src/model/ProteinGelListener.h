#pragma once

#include <QString>

namespace spotrix {

/// Told by the main window when an import has finished, with the codes "STDPROTEINIMPORT",
/// "GROUPPROTEINIMPORT" and "MOXIMPORT": the hook for a program that embeds the window.
class ProteinGelListener {
public:
    virtual ~ProteinGelListener() = default;
    virtual void operationFinished(const QString& code) = 0;

protected:
    ProteinGelListener() = default;
    ProteinGelListener(const ProteinGelListener&) = default;
    ProteinGelListener& operator=(const ProteinGelListener&) = default;
};

} // namespace spotrix
