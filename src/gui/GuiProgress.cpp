#include "gui/GuiProgress.h"

#include "model/GuiDelivery.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>

namespace spotrix {

GuiProgressMonitor::GuiProgressMonitor(QWidget* parent, const QString& message, const QString& note,
                                       int minimum, int maximum, int popUpDelayMs)
    : message_(message), canceled_(std::make_shared<std::atomic<bool>>(false))
{
    auto* d = new QProgressDialog(parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(QStringLiteral("Progress..."));
    d->setLabelText(note.isEmpty() ? message : message + QLatin1Char('\n') + note);
    d->setRange(minimum, maximum);
    d->setMinimumDuration(popUpDelayMs);
    d->setAutoReset(false);
    d->setAutoClose(false);
    d->setValue(minimum);
    QObject::connect(d, &QProgressDialog::canceled, d,
                     [flag = canceled_] { flag->store(true); });
    dialog_ = d;
}

GuiProgressMonitor::~GuiProgressMonitor()
{
    close();
}

void GuiProgressMonitor::setMinimum(int minimum)
{
    postToGui(dialog_, [minimum](QProgressDialog& d) { d.setMinimum(minimum); });
}

void GuiProgressMonitor::setMaximum(int maximum)
{
    postToGui(dialog_, [maximum](QProgressDialog& d) { d.setMaximum(maximum); });
}

void GuiProgressMonitor::setProgress(int progress)
{
    postToGui(dialog_, [progress](QProgressDialog& d) {
        // The maximum is read when the lambda runs, not when the job calls. With a maximum of 200,
        // 199 moves the bar and 200 closes the dialog.
        if (progress >= d.maximum()) {
            d.close(); // reaching the end completes the display
            return;
        }
        d.setValue(progress);
    });
}

void GuiProgressMonitor::setNote(const QString& note)
{
    postToGui(dialog_, [note, message = message_](QProgressDialog& d) {
        d.setLabelText(note.isEmpty() ? message : message + QLatin1Char('\n') + note);
    });
}

void GuiProgressMonitor::close()
{
    postToGui(dialog_, [](QProgressDialog& d) { d.close(); });
}

std::function<std::unique_ptr<ProgressMonitor>(const QString& message)>
progressDialogsOver(QWidget* window, int popUpDelayMs)
{
    return [over = QPointer<QWidget>(window), popUpDelayMs](const QString& message) {
        std::unique_ptr<ProgressMonitor> monitor;
        if (over)
            monitor = std::make_unique<GuiProgressMonitor>(over.data(), message, QString(), 0, 100,
                                                           popUpDelayMs);
        return monitor;
    };
}

GuiProgressBar::GuiProgressBar(QProgressBar* bar, QLabel* text) : bar_(bar), text_(text) {}

void GuiProgressBar::setMaximum(int maximum)
{
    maximum_ = maximum;
    postToGui(bar_, [maximum](QProgressBar& b) {
        // A maximum of 0 marks the busy display, which a new maximum would end; it waits in
        // maximum_ until setIndeterminate(false).
        if (b.maximum() != 0)
            b.setMaximum(maximum);
    });
}

void GuiProgressBar::setValue(int value)
{
    value_ = value;
    postToGui(bar_, [value](QProgressBar& b) { b.setValue(value); });
}

void GuiProgressBar::setString(const QString& text)
{
    postToGui(bar_, [text](QProgressBar& b) { b.setFormat(text); });
    postToGui(text_, [text](QLabel& l) { l.setText(text); });
}

void GuiProgressBar::setIndeterminate(bool indeterminate)
{
    const int maximum = maximum_;
    postToGui(bar_, [indeterminate, maximum](QProgressBar& b) {
        if (indeterminate)
            b.setRange(0, 0);
        else
            b.setRange(0, maximum);
    });
}

} // namespace spotrix
