#pragma once

#include <QString>

namespace spotrix {

/// A progress display that long jobs report to (a progress dialog on the desktop, nothing or
/// a console line in the batch tools). Jobs call it from their worker thread: a GUI
/// implementation must carry each call over to the GUI thread. Progress reaching the maximum
/// completes the display.
class ProgressMonitor {
public:
    virtual ~ProgressMonitor() = default;
    virtual void setMinimum(int minimum) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setProgress(int progress) = 0;
    virtual void setNote(const QString& note) = 0;
    virtual void close() = 0;
    /// Whether the user asked to stop; always false where nobody can.
    [[nodiscard]] virtual bool isCanceled() const = 0;
};

/// A progress bar inside a dialog, shared by an import job and its prediction driver. Same
/// thread rule as ProgressMonitor; getValue() returns what the job last set.
class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    [[nodiscard]] virtual int getValue() const = 0;
    virtual void setString(const QString& text) = 0;
    virtual void setIndeterminate(bool indeterminate) = 0;
};

} // namespace spotrix
