#include "gui/Prompter.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>

namespace spotrix {

namespace {

QMessageBox::Icon iconOf(Prompter::Kind kind)
{
    switch (kind) {
    case Prompter::Kind::Information: return QMessageBox::Information;
    case Prompter::Kind::Warning: return QMessageBox::Warning;
    case Prompter::Kind::Error: return QMessageBox::Critical;
    case Prompter::Kind::Question: return QMessageBox::Question;
    case Prompter::Kind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// Texts built from file contents or names are shown as they are; only the program's own
// messages that start as HTML are rendered as rich text.
Qt::TextFormat formatOf(const QString& text)
{
    return text.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive) ? Qt::RichText
                                                                          : Qt::PlainText;
}

QString joinedFilters(const QStringList& filters)
{
    return filters.join(QStringLiteral(";;"));
}

Prompter* installed = nullptr;

} // namespace

void QtPrompter::message(QWidget* parent, const QString& text, const QString& title, Kind kind)
{
    QMessageBox box(iconOf(kind), title, text, QMessageBox::Ok, parent);
    box.setTextFormat(formatOf(text));
    box.exec();
}

QMessageBox::StandardButton QtPrompter::ask(QWidget* parent, const QString& text,
                                            const QString& title, Kind kind,
                                            QMessageBox::StandardButtons buttons)
{
    QMessageBox box(iconOf(kind), title, text, buttons, parent);
    box.setTextFormat(formatOf(text));
    // The result code of a closed box looks like a click on its escape button; only a real
    // click counts as an answer.
    QMessageBox::StandardButton clicked = QMessageBox::NoButton;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&box, &clicked](QAbstractButton* b) { clicked = box.standardButton(b); });
    box.exec();
    return clicked;
}

std::optional<QString> QtPrompter::inputText(QWidget* parent, const QString& text,
                                             const QString& title, const QString& initial)
{
    bool ok = false;
    QString answer = QInputDialog::getText(parent, title, text, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    // an empty field confirmed is an empty answer; the box hands it over as a null text, which
    // callers read as "no name given"
    if (answer.isNull())
        answer = QString::fromLatin1("");
    return answer;
}

QString QtPrompter::chooseOpenFile(QWidget* parent, const QString& title, const QString& dir,
                                   const QStringList& filters, const QString& selectedFilter)
{
    QString selected = selectedFilter;
    return QFileDialog::getOpenFileName(parent, title, dir, joinedFilters(filters), &selected);
}

QString QtPrompter::chooseSaveFile(QWidget* parent, const QString& title, const QString& dir,
                                   const QStringList& filters, const QString& selectedFilter)
{
    QString selected = selectedFilter;
    return QFileDialog::getSaveFileName(parent, title, dir, joinedFilters(filters), &selected,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompter::chooseDirectory(QWidget* parent, const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, title, dir);
}

std::optional<QColor> QtPrompter::chooseColor(QWidget* parent, const QString& title,
                                              const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent, title);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

bool QtPrompter::choosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

Prompter& prompter()
{
    static QtPrompter standard;
    return installed ? *installed : standard;
}

Prompter* setPrompter(Prompter* p)
{
    Prompter* before = installed;
    installed = p;
    return before;
}

} // namespace spotrix
