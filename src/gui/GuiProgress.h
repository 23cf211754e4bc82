#pragma once

#include "model/Progress.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
class QWidget;

namespace spotrix {

/// A progress dialog over a window that jobs report to from their worker thread: every call is
/// carried over to the GUI thread in order, and calls that arrive after the dialog has gone are
/// dropped. Construct on the GUI thread. The dialog appears once the job has run for
/// popUpDelayMs; its Cancel button sets isCanceled().
class GuiProgressMonitor final : public ProgressMonitor {
public:
    GuiProgressMonitor(QWidget* parent, const QString& message, const QString& note, int minimum,
                       int maximum, int popUpDelayMs = 500);
    ~GuiProgressMonitor() override;
    GuiProgressMonitor(const GuiProgressMonitor&) = delete;
    GuiProgressMonitor& operator=(const GuiProgressMonitor&) = delete;

    void setMinimum(int minimum) override;
    void setMaximum(int maximum) override;
    void setProgress(int progress) override;
    void setNote(const QString& note) override;
    void close() override;
    [[nodiscard]] bool isCanceled() const override { return canceled_->load(); }

    /// The dialog (GUI thread only); null once closed.
    [[nodiscard]] QProgressDialog* dialog() const { return dialog_; }

private:
    QPointer<QProgressDialog> dialog_;
    QString message_;
    std::shared_ptr<std::atomic<bool>> canceled_;
};

/// Makes progress dialogs over window (none once window has gone), for a job that shows one
/// display per step, such as a web request per answer. Call the factory on the GUI thread.
[[nodiscard]] std::function<std::unique_ptr<ProgressMonitor>(const QString& message)>
progressDialogsOver(QWidget* window, int popUpDelayMs);

/// A progress bar (with an optional text label beside it) that jobs drive from their worker
/// thread; calls are carried over to the GUI thread in order and dropped once the bar has gone.
class GuiProgressBar final : public ProgressBar {
public:
    explicit GuiProgressBar(QProgressBar* bar, QLabel* text = nullptr);

    void setMaximum(int maximum) override;
    void setValue(int value) override;
    [[nodiscard]] int getValue() const override { return value_.load(); }
    void setString(const QString& text) override;
    void setIndeterminate(bool indeterminate) override;

private:
    QPointer<QProgressBar> bar_;
    QPointer<QLabel> text_;
    std::atomic<int> value_ = 0;
    std::atomic<int> maximum_ = 100;
};

} // namespace spotrix
