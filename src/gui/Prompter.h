#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace spotrix {

/// Every message box, question, text input, file chooser and colour chooser of the program goes
/// through the current prompter, so that tests can script the answers without modal loops.
/// Questions report the button that was clicked; closing the box without a click reports
/// QMessageBox::NoButton, which is never taken for Yes (or for No).
/// GUI thread only.
class Prompter {
public:
    enum class Kind { Plain, Information, Warning, Error, Question };

    virtual ~Prompter() = default;

    /// A message with an OK button.
    virtual void message(QWidget* parent, const QString& text, const QString& title, Kind kind) = 0;

    /// A question with the given buttons; returns the clicked one, or NoButton when the box was
    /// closed without a click.
    [[nodiscard]] virtual QMessageBox::StandardButton
    ask(QWidget* parent, const QString& text, const QString& title, Kind kind,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No) = 0;

    /// A single-line text input; nullopt when cancelled (an empty text is a valid answer).
    [[nodiscard]] virtual std::optional<QString> inputText(QWidget* parent, const QString& text,
                                                           const QString& title,
                                                           const QString& initial = {}) = 0;

    /// An open-file chooser. Filters are Qt name filters ("*.mox MOX-Data (*.mox)"); the chooser
    /// starts in dir and with selectedFilter chosen. Returns the chosen path, empty when cancelled.
    [[nodiscard]] virtual QString chooseOpenFile(QWidget* parent, const QString& title,
                                                 const QString& dir, const QStringList& filters,
                                                 const QString& selectedFilter = {}) = 0;

    /// A save-file chooser; the program asks its own overwrite question, so none is asked here.
    [[nodiscard]] virtual QString chooseSaveFile(QWidget* parent, const QString& title,
                                                 const QString& dir, const QStringList& filters,
                                                 const QString& selectedFilter = {}) = 0;

    /// A directory chooser; empty when cancelled.
    [[nodiscard]] virtual QString chooseDirectory(QWidget* parent, const QString& title,
                                                  const QString& dir) = 0;

    /// A colour chooser; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<QColor> chooseColor(QWidget* parent, const QString& title,
                                                            const QColor& initial) = 0;

    /// The print dialog, which sets up printer; true when the user confirms printing.
    [[nodiscard]] virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

/// The standard dialogs of Qt.
class QtPrompter final : public Prompter {
public:
    void message(QWidget* parent, const QString& text, const QString& title, Kind kind) override;
    QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& title,
                                    Kind kind,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                           QMessageBox::No) override;
    std::optional<QString> inputText(QWidget* parent, const QString& text, const QString& title,
                                     const QString& initial) override;
    QString chooseOpenFile(QWidget* parent, const QString& title, const QString& dir,
                           const QStringList& filters, const QString& selectedFilter) override;
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& dir,
                           const QStringList& filters, const QString& selectedFilter) override;
    QString chooseDirectory(QWidget* parent, const QString& title, const QString& dir) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QString& title,
                                      const QColor& initial) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
};

/// The prompter in use: the one installed last, or a QtPrompter.
[[nodiscard]] Prompter& prompter();

/// Installs p as the prompter in use (not owned; nullptr goes back to the Qt dialogs). Returns the
/// prompter that was installed before, for tests that restore it.
Prompter* setPrompter(Prompter* p);

} // namespace spotrix
