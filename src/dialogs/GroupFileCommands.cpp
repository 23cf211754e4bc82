#include "dialogs/GroupFileCommands.h"

#include "dialogs/GroupExports.h"
#include "dialogs/GroupFile.h"
#include "gui/Prompter.h"
#include "io/FileNaming.h"
#include "io/MOXFileFilter.h"
#include "io/ProteinExport.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/GUIMaster.h"
#include "model/ProteinGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <exception>

namespace spotrix {

namespace {

const QString IoErrorTitle = QStringLiteral("I/O-Error");

// The question appears only when the file exists, and any answer other than Yes counts as a
// refusal.
bool mayReplace(QWidget* window, const QString& file)
{
    return !QFileInfo::exists(file) ||
           prompter().ask(window, QStringLiteral("Overwrite existing file ?"),
                          QStringLiteral("Warning"), Prompter::Kind::Warning) == QMessageBox::Yes;
}

// Wait cursor on the window, the master locked and the window disabled while a file is
// written; undone in every case.
class Busy {
public:
    Busy(QWidget* window, GUIMaster& master) : window_(window), master_(master)
    {
        // Without a window only the cursor and the disabling are left out; the master is locked in
        // either case.
        if (window_) {
            window_->setCursor(Qt::WaitCursor);
            window_->setEnabled(false);
        }
        master_.lockGUI(true);
    }
    ~Busy()
    {
        if (window_) {
            window_->unsetCursor();
            window_->setEnabled(true);
        }
        master_.lockGUI(false);
    }
    // A copy would unlock the master and enable the window a second time, possibly while the file
    // is still being written.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    QWidget* window_;
    GUIMaster& master_;
};

class WaitCursor {
public:
    // Changes the cursor alone; unlike Busy it leaves the window enabled and the master unlocked.
    explicit WaitCursor(QWidget* window) : window_(window)
    {
        if (window_)
            window_->setCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (window_)
            window_->unsetCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QWidget* window_;
};

// The table and binary exports ask through the prompter, parented on the group window.
class WindowPrompts final : public ExportPrompts {
public:
    explicit WindowPrompts(QWidget* window) : window_(window) {}
    QString chooseExportFile() override
    {
        return prompter().chooseSaveFile(window_, QStringLiteral("Export"), QDir::homePath(), {});
    }
    bool confirm(const QString& text, const QString& title) override
    {
        return prompter().ask(window_, text, title, Prompter::Kind::Warning) == QMessageBox::Yes;
    }
    void showError(const QString& text, const QString& title) override
    {
        prompter().message(window_, text, title, Prompter::Kind::Error);
    }

private:
    QWidget* window_;
};

void runExport(QWidget* window, ProteinExport& e)
{
    const WaitCursor wait(window);
    // An empty result means there is no file to write, and the export ends without output.
    if (const std::optional<QString> file = e.getFile())
        e.writeData(*file);
}

} // namespace

void saveGroupFile(QWidget* window, const ProteinGroupElement& group)
{
    const QString file = prompter().chooseSaveFile(window, QStringLiteral("Save"), {}, {});
    if (file.isEmpty() || !mayReplace(window, file))
        return;
    try {
        GroupFile::write(file, group.getGroupName(), group.proteins());
    } catch (const std::exception& e) {
        // The cause goes to the console only; the message box keeps to a fixed text.
        consoleLine(QStringLiteral("Saving the group file failed: ") +
                    QString::fromStdString(e.what()));
        prompter().message(window, QStringLiteral("Error writing group file !"), IoErrorTitle,
                           Prompter::Kind::Error);
    }
}

ProteinGroupElementPtr loadGroupFile(QWidget* window, ProteinGroup& groups,
                                     CombiList* allProteins)
{
    const QString file = prompter().chooseOpenFile(window, QStringLiteral("Load"), {}, {});
    if (file.isEmpty())
        return nullptr;
    GroupFile::Contents contents;
    try {
        contents = GroupFile::read(file);
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Loading the group file failed: ") +
                    QString::fromStdString(e.what()));
        return nullptr;
    }
    // the group is one of the project's: what it names that the project holds, it shares, and
    // the rest the project takes in, so that a project save keeps every member
    QList<ProteinPtr> members = contents.proteins;
    if (allProteins) {
        GroupFile::Members matched = GroupFile::matchKnown(members, allProteins->proteins());
        members = std::move(matched.proteins);
        if (!matched.unknown.isEmpty())
            allProteins->addAll(matched.unknown);
    }
    auto g = std::make_shared<ProteinGroupElement>(contents.name);
    g->addAll(members);
    g->updateSignal();
    groups.add(g);
    groups.setSelectedItem(g);
    groups.update();
    return g;
}

std::optional<QString> chooseGroupExportFile(QWidget* window, GUIMaster& master,
                                             const MOXFileFilter& filter)
{
    const QString chosen =
        prompter().chooseSaveFile(window, QStringLiteral("Export"), master.getRcOut(),
                                  {filter.nameFilter()}, filter.nameFilter());
    if (chosen.isEmpty())
        return std::nullopt;
    // The ending is settled before the overwrite question, because the question must concern the
    // file that will be written, and that name can differ from the chosen one. value(0) gives an
    // empty ending when the filter has none, where at(0) would be out of range.
    const QString file = withEnding(chosen, filter.getEndings().value(0));
    if (!mayReplace(window, file))
        return std::nullopt;
    return file;
}

void exportGroupFasta(QWidget* window, GUIMaster& master, const ProteinGroupElement& group)
{
    const MOXFileFilter filter(QStringLiteral(".fasta"),
                               QStringLiteral("*.fasta FASTA Protein Sequence-File"));
    const std::optional<QString> file = chooseGroupExportFile(window, master, filter);
    if (!file)
        return;
    // Created after the prompts, so that the user answers them while the window is still enabled.
    const Busy busy(window, master);
    try {
        QFile out(*file);
        // Truncate drops the old content as soon as the file opens; by then
        // chooseGroupExportFile() has obtained the consent to overwrite.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw IoError((*file + QStringLiteral(": ") + out.errorString()).toStdString());
        writeFasta(out, group.proteins());
        // QFile buffers its output, so an error such as a full disk may show up only here. Left to
        // the destructor, the failure would go unnoticed.
        if (!out.flush())
            throw IoError(out.errorString().toStdString());
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("FASTA export failed: ") + QString::fromStdString(e.what()));
        prompter().message(window, QStringLiteral("Error writing FASTA-file !"), IoErrorTitle,
                           Prompter::Kind::Error);
    }
}

void exportGroupExcel(QWidget* window, GUIMaster& master, const ProteinGroupElement& group)
{
    const MOXFileFilter filter(QStringLiteral(".xlsx"),
                               QStringLiteral("*.xlsx Microsoft Excel-File"));
    const std::optional<QString> file = chooseGroupExportFile(window, master, filter);
    if (!file)
        return;
    const Busy busy(window, master);
    try {
        // Takes a path rather than an open device, since the library creates the file itself. Its
        // failures arrive as IoError and are handled below like those of the FASTA export.
        writeGroupWorkbook(*file, group.getGroupName(), group.proteins());
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Excel export failed: ") + QString::fromStdString(e.what()));
        prompter().message(window, QStringLiteral("Error writing Excel-file !"), IoErrorTitle,
                           Prompter::Kind::Error);
    }
}

void exportGroupTable(QWidget* window, const ProteinGroupElement& group)
{
    // The export receives a pointer to prompts, so prompts is declared first and thus destroyed
    // last.
    WindowPrompts prompts(window);
    CSVExport e(&prompts, CombiList(group.proteins()));
    runExport(window, e);
}

void exportGroupBinary(QWidget* window, const ProteinGroupElement& group)
{
    WindowPrompts prompts(window);
    // Differs from the table export only in the class; runExport() handles both through
    // ProteinExport, and prompts must again outlive the export.
    BinExport e(&prompts, CombiList(group.proteins()));
    runExport(window, e);
}

} // namespace spotrix
