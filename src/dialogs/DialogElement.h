#pragma once

namespace spotrix {

/// A tab of a dialog whose OK, Cancel and Apply buttons act on every tab.
class DialogElement {
public:
    virtual ~DialogElement() = default;
    virtual void OK() = 0;
    virtual void Cancel() = 0;
    virtual void Apply() = 0;

protected:
    DialogElement() = default;
    DialogElement(const DialogElement&) = default;
    DialogElement& operator=(const DialogElement&) = default;
};

} // namespace spotrix
