#pragma once

#include <QString>

namespace spotrix {

class CombiList;
class ProteinGroup;
class ProteinImport;

/// The data services of a window or tool that owns proteins and groups: the main window, the
/// experimental-gel window and the batch renderer. Called on the GUI thread (workers reach it
/// through queued relays).
class simpleMaster {
public:
    virtual ~simpleMaster() = default;

    /// The proteins currently plotted.
    [[nodiscard]] virtual CombiList& getVisibleProteins() = 0;
    [[nodiscard]] virtual ProteinGroup& getGroups() = 0;
    /// Every protein known to the master.
    [[nodiscard]] virtual CombiList& getAllProteins() = 0;
    virtual void gelRepaint() = 0;
    /// Takes source.getList() as a new group named groupName; a null groupName asks the user
    /// for the name (an empty one is a valid name).
    virtual void fireImport(ProteinImport& source, const QString& groupName) = 0;
    /// Takes source.getList() into the master's proteins.
    virtual void fireImport(ProteinImport& source) = 0;

protected:
    simpleMaster() = default;
    simpleMaster(const simpleMaster&) = default;
    simpleMaster& operator=(const simpleMaster&) = default;
};

} // namespace spotrix
