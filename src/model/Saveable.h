#pragma once

namespace spotrix {

class MOXSave;

/// A target that a loaded project is restored into. Called on the GUI thread.
class Saveable {
public:
    virtual ~Saveable() = default;
    /// Replaces the current data by the restored project.
    virtual void setSave(const MOXSave& snapshot) = 0;

protected:
    Saveable() = default;
    Saveable(const Saveable&) = default;
    Saveable& operator=(const Saveable&) = default;
};

} // namespace spotrix
