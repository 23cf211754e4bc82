#pragma once

#include "gui/Prompter.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace spotrix::test {

/// A scripted prompter: records every prompt and answers from queues. Unscripted questions
/// answer `defaultAnswer`, unscripted choosers and inputs are cancelled. Installs itself on
/// construction and restores the previous prompter on destruction.
class FakePrompter final : public Prompter {
public:
    struct Call {
        QString what; // "message", "ask", "input", "open", "save", "dir", "color", "print"
        QString text;
        QString title;
        Kind kind = Kind::Plain;
        QStringList filters;
        QString dir;
        QString selectedFilter;
    };

    // previous_ is the last member, so the queues already exist when the prompter is installed.
    // Nested instances must be destroyed in reverse order, or an outer one would be replaced by a
    // pointer to a dead one.
    FakePrompter() : previous_(setPrompter(this)) {}
    ~FakePrompter() override { setPrompter(previous_); }
    // A copy would restore the same previous prompter a second time, so copying is disabled.
    FakePrompter(const FakePrompter&) = delete;
    FakePrompter& operator=(const FakePrompter&) = delete;

    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton defaultAnswer = QMessageBox::NoButton;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;
    std::deque<std::optional<QColor>> colors;
    /// Print dialogs: each sets the printer up and answers whether to print.
    std::deque<std::function<bool(QPrinter&)>> printers;
    QList<Call> calls;

    int count(const QString& what) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }
    // Compares the whole text, not a part of it, and ignores titles. Choosers record no text, so
    // they cannot be found this way by their title.
    bool saw(const QString& text) const
    {
        for (const Call& c : calls)
            if (c.text == text)
                return true;
        return false;
    }

    void message(QWidget*, const QString& text, const QString& title, Kind kind) override
    {
        calls.append({"message", text, title, kind, {}, {}, {}});
    }
    QMessageBox::StandardButton ask(QWidget*, const QString& text, const QString& title,
                                    Kind kind, QMessageBox::StandardButtons) override
    {
        calls.append({"ask", text, title, kind, {}, {}, {}});
        return take(answers, defaultAnswer);
    }
    std::optional<QString> inputText(QWidget*, const QString& text, const QString& title,
                                     const QString&) override
    {
        calls.append({"input", text, title, Kind::Question, {}, {}, {}});
        return take(inputs, std::optional<QString>{});
    }
    QString chooseOpenFile(QWidget*, const QString& title, const QString& dir,
                           const QStringList& filters, const QString& selectedFilter) override
    {
        calls.append({"open", {}, title, Kind::Plain, filters, dir, selectedFilter});
        return take(files, QString());
    }
    QString chooseSaveFile(QWidget*, const QString& title, const QString& dir,
                           const QStringList& filters, const QString& selectedFilter) override
    {
        calls.append({"save", {}, title, Kind::Plain, filters, dir, selectedFilter});
        return take(files, QString());
    }
    QString chooseDirectory(QWidget*, const QString& title, const QString& dir) override
    {
        calls.append({"dir", {}, title, Kind::Plain, {}, dir, {}});
        return take(files, QString());
    }
    std::optional<QColor> chooseColor(QWidget*, const QString& title, const QColor&) override
    {
        calls.append({"color", {}, title, Kind::Plain, {}, {}, {}});
        return take(colors, std::optional<QColor>{});
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        calls.append({"print", {}, {}, Kind::Plain, {}, {}, {}});
        const std::function<bool(QPrinter&)> setUp = take(printers, {});
        return setUp && setUp(printer);
    }

private:
    // Both parameters must deduce the same T, which is why callers spell out
    // std::optional<QString>{} or QString() as the fallback.
    template <class T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        // The value is moved out before pop_front() destroys the element.
        T v = std::move(queue.front());
        queue.pop_front();
        return v;
    }

    Prompter* previous_;
};

} // namespace spotrix::test
