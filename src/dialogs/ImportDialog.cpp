/*
 * Identifies a sequence file, collects the import settings and runs the import on a worker while
 * the dialog keeps handling events. The constructor builds the widgets and then looks at the file
 * type; an EMBL file also starts a pre-scan that fills in organism, protein count and group.
 * Import creates a job whose relay posts the worker's calls back to the GUI thread, where they
 * count only while job_ still points to that job. A result is stored, announced to the master and
 * closes the dialog. Dropping a job means retiring it and clearing job_, so anything it posts
 * later is ignored.
 */
#include "dialogs/ImportDialog.h"

#include "dialogs/DesktopMaster.h"
#include "gui/GuiProgress.h"
#include "gui/Prompter.h"
#include "gui/RetiredJobs.h"
#include "io/EMBLAnalyzer.h"
#include "io/ImportPredictions.h"
#include "io/StandardImporter.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/GuiDelivery.h"
#include "model/Workers.h"
#include "model/extProtein.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <utility>

namespace spotrix {

// A running import: the job reports to the relay on its worker, and the relay carries every
// call over to the dialog, which takes it only while this is still its job.
struct ImportDialog::ImportJob {
    class Relay final : public ImportAcceptor {
    public:
        Relay(ImportDialog* d, ImportJob* owner) : target_(d), owner_(owner) {}
        void setWaiting(bool waiting) override
        {
            // Stored before the post, so isWaiting gives the new state at once on the calling
            // thread, without waiting for the GUI thread to handle the call.
            waiting_ = waiting;
            // The owner pointer is only compared with job_, never dereferenced, so a call still
            // queued after its job was dropped does no harm: job_ is null by then and the test
            // fails.
            postToGui(target_, [waiting, owner = owner_](ImportDialog& d) {
                if (d.job_.get() == owner)
                    d.setWaiting(waiting);
            });
        }
        void setProteins(CombiList proteins) override
        {
            postToGui(target_, [proteins = std::move(proteins), owner = owner_](ImportDialog& d) {
                if (d.job_.get() == owner)
                    d.setProteins(proteins);
            });
        }
        [[nodiscard]] bool isWaiting() const override { return waiting_; }
        // Unlike the dialog's own getComponent, the relay hands out no object, so code on the
        // worker gets no widget through it.
        [[nodiscard]] QObject* getComponent() const override { return nullptr; }
        void showError(const QString& text, const QString& title) override
        {
            postToGui(target_, [text, title, owner = owner_](ImportDialog& d) {
                if (d.job_.get() == owner)
                    d.showError(text, title);
            });
        }

    private:
        QPointer<ImportDialog> target_;
        ImportJob* owner_;
        std::atomic<bool> waiting_ = false;
    };

    explicit ImportJob(ImportDialog* d) : relay(d, this) {}

    // destroyed bottom-up: the importer (which waits for its worker) goes first
    Relay relay;
    // The importer is given plain pointers to the monitor, the bar and the relay, so all three
    // must be declared above it to outlive it.
    std::unique_ptr<GuiProgressMonitor> monitor;
    std::unique_ptr<GuiProgressBar> bar;
    std::unique_ptr<StandardImporter> importer;
};

// The pre-scan of an EMBL file on its own worker.
struct ImportDialog::ScanJob {
    class Relay final : public ParserListener {
    public:
        Relay(ImportDialog* d, ScanJob* owner) : target_(d), owner_(owner) {}
        void parsingFinished(bool ok) override
        {
            postToGui(target_, [ok, owner = owner_](ImportDialog& d) {
                if (d.scan_.get() == owner)
                    d.parsingFinished(ok);
            });
        }

    private:
        QPointer<ImportDialog> target_;
        ScanJob* owner_;
    };

    // Only prepares the analyzer; start() launches the thread separately, so that the dialog can
    // store the job in scan_ before a result can arrive.
    ScanJob(ImportDialog* d, const QString& file)
        : relay(d, this), an(std::make_unique<EMBLAnalyzer>(QFileInfo(file)))
    {
        an->setParserListener(&relay);
    }
    void start()
    {
        // The thread works on a plain pointer to the analyzer. The thread member is declared after
        // the analyzer and the relay, and so is destroyed before them; keep that order.
        thread = std::make_unique<WorkerThread>(QStringLiteral("EMBL pre-scan"),
                                                [a = an.get()] { a->run(); });
    }

    Relay relay;
    std::unique_ptr<EMBLAnalyzer> an;
    std::unique_ptr<WorkerThread> thread;
    // Set on the GUI thread by ImportDialog::parsingFinished, not by the worker, so the scan
    // counts as running until its result has reached the dialog.
    std::atomic<bool> finished = false;
};

ImportDialog::ImportDialog(GUIMaster* master, const QString& file, bool modal)
    : QDialog(master ? master->getFrame() : nullptr), master_(master), file_(file)
{
    setWindowTitle(QStringLiteral("Protein Import"));
    setModal(modal);
    jbInit();
    jProgressBar1_->setVisible(true);
    initGUI();
    adjustSize();
}

// Without a file initGUI is not run: type_ stays Unknown, and button_OK_actionPerformed then
// returns without starting anything.
ImportDialog::ImportDialog() : QDialog(nullptr)
{
    setWindowTitle(QStringLiteral("Protein Import"));
    jbInit();
    adjustSize();
}

// Releasing a running import here directly could destroy its importer, which waits for its worker
// and would block the GUI thread; retireJob takes the job over instead. The pre-scan is handed
// over only here, as cancelling does not touch it.
ImportDialog::~ImportDialog()
{
    // Jobs that still run finish on their own; their results reach nobody.
    if (job_)
        retireJob(std::move(job_));
    if (scan_)
        retireJob(std::move(scan_));
}

void ImportDialog::open(DesktopMaster& master, const QString& file)
{
    auto* dialog = new ImportDialog(&master, file, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    master.addDialog(dialog);
}

void ImportDialog::jbInit()
{
    auto* outer = new QVBoxLayout(this);

    auto* info = new QGroupBox(QStringLiteral("File Info"), this);
    auto* form = new QFormLayout(info);
    tf_file_ = new QLineEdit(info);
    tf_type_ = new QLineEdit(info);
    tf_organism_ = new QLineEdit(info);
    tf_content_ = new QLineEdit(info);
    for (QLineEdit* f : {tf_file_, tf_type_, tf_organism_, tf_content_}) {
        f->setReadOnly(true);
        f->setMinimumWidth(320);
    }
    form->addRow(QStringLiteral("File: "), tf_file_);
    form->addRow(QStringLiteral("Recognized file type:"), tf_type_);
    form->addRow(QStringLiteral("Organism:"), tf_organism_);
    form->addRow(QStringLiteral("Content:"), tf_content_);
    outer->addWidget(info);

    auto* settings = new QGroupBox(QStringLiteral("Import Settings"), this);
    auto* column = new QVBoxLayout(settings);
    combo_group_ = new QComboBox(settings);
    // The order of the entries matters: combo_group_actionPerformed and parsingFinished turn an
    // index into a group code by arithmetic. Filling the box before the signals are connected
    // keeps spp_ at its initial 3.
    combo_group_->addItems(options_);
    cb_codonbias_ = new QCheckBox(QStringLiteral("Calculation of codon usage bias"), settings);
    cb_spp_ = new QCheckBox(QStringLiteral("Prediction of signal peptides"), settings);
    cb_spp_->setChecked(true);
    cb_tmhp_ = new QCheckBox(QStringLiteral("Prediction of membrane helices"), settings);
    column->addWidget(combo_group_);
    column->addWidget(cb_codonbias_);
    column->addWidget(cb_spp_);
    column->addWidget(cb_tmhp_);
    outer->addWidget(settings);

    jProgressBar1_ = new QProgressBar(this);
    jProgressBar1_->setRange(0, 100);
    jProgressBar1_->setValue(0);
    jProgressBar1_->setTextVisible(false);
    progressText_ = new QLabel(this);
    outer->addWidget(progressText_);
    outer->addWidget(jProgressBar1_);

    auto* buttons = new QHBoxLayout;
    button_OK_ =
        new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("Import"), this);
    button_cancel_ = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")),
                                     QStringLiteral("Cancel"), this);
    button_OK_->setAutoDefault(false);
    button_cancel_->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(button_OK_);
    buttons->addWidget(button_cancel_);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(button_OK_, &QPushButton::clicked, this, [this] { button_OK_actionPerformed(); });
    connect(button_cancel_, &QPushButton::clicked, this,
            [this] { button_cancel_actionPerformed(); });
    connect(cb_spp_, &QCheckBox::toggled, this, [this] { cb_spp_actionPerformed(); });
    // clicked, unlike toggled, is not emitted by setChecked, so the warning about the run time
    // appears only when the user operates the box.
    connect(cb_tmhp_, &QCheckBox::clicked, this, [this] { cb_tmhp_actionPerformed(); });
    connect(combo_group_, &QComboBox::currentIndexChanged, this,
            [this] { combo_group_actionPerformed(); });
}

void ImportDialog::initGUI()
{
    tf_file_->setText(file_);
    type_ = StandardImporter::getFileType(QFileInfo(file_));
    switch (type_) {
    case FileType::Mox:
        tf_type_->setText(QStringLiteral("Spotrix"));
        cb_codonbias_->setEnabled(false);
        break;
    case FileType::Fasta:
        tf_type_->setText(QStringLiteral("FASTA"));
        cb_codonbias_->setEnabled(false);
        break;
    case FileType::Embl:
        tf_type_->setText(QStringLiteral("EMBL"));
        showBusy(QStringLiteral("Retrieving information from EMBL-file..."));
        setCursor(Qt::WaitCursor);
        // scan_ must be set before start(), because the relay's result is accepted only if scan_
        // already points to this job.
        scan_ = std::make_shared<ScanJob>(this, file_);
        scan_->start();
        break;
    case FileType::GenBank:
        tf_type_->setText(QStringLiteral("GenBank"));
        break;
    default:
        tf_type_->setText(QStringLiteral("not supported"));
        break;
    }
    if (type_ != FileType::Embl)
        hideBusy();
    // Must follow hideBusy, which hides progressText_; in the other order the explanation would
    // not be seen.
    if (type_ == FileType::Unknown) {
        progressText_->setText(
            QStringLiteral("Not a sequence file: FASTA, EMBL and GenBank files can be imported."));
        progressText_->setVisible(true);
        button_OK_->setEnabled(false);
    }
}

void ImportDialog::showBusy(const QString& text)
{
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a percentage.
    // hideBusy restores 0 to 100.
    jProgressBar1_->setRange(0, 0);
    progressText_->setText(text);
    progressText_->setVisible(true);
    jProgressBar1_->setVisible(true);
}

void ImportDialog::hideBusy()
{
    jProgressBar1_->setRange(0, 100);
    jProgressBar1_->setVisible(false);
    progressText_->setVisible(false);
}

bool ImportDialog::isPreScanning() const
{
    return scan_ && !scan_->finished;
}

// Takes over the result of the pre-scan, which may arrive while an import is already running. On
// failure the organism and content fields stay empty and the group selection is left alone, so the
// user can still choose and import.
void ImportDialog::parsingFinished(bool ok)
{
    if (!scan_)
        return;
    // Comes first so that isPreScanning is already false for whatever runs below, including the
    // event loop of the error message.
    scan_->finished = true;
    if (ok) {
        EMBLAnalyzer& an = *scan_->an;
        const int group = an.getOrganismGroup();
        spp_ = group;
        tf_organism_->setText(an.getOrganism().value_or(QString()));
        // A count of -1 leaves the content field empty instead of showing a number.
        if (an.getProteinCount() != -1)
            tf_content_->setText(QString::number(an.getProteinCount()) +
                                 QStringLiteral(" proteins"));
        // the entry for the group; archaea, viruses and the rest have none
        const int entry =
            group >= extProtein::GRAMP && group <= extProtein::EUKARYA ? group + 1 : 0;
        combo_group_->setCurrentIndex(entry);
        // setCurrentIndex signals only a changed index. If entry 0 was selected and stays
        // selected, no signal comes, and this call is what turns the raw group in spp_ into 3.
        combo_group_actionPerformed();
    } else {
        prompter().message(this, QStringLiteral("Error reading information from file ") + file_,
                           QStringLiteral("I/O-ERROR"), Prompter::Kind::Error);
    }
    // Once an import has been started, the progress bar and the cursor are left to it.
    if (!job_) {
        hideBusy();
        if (!iswaiting_)
            unsetCursor();
    }
}

// Entry 0 is the prompt to select, so entries 1 to 3 give the codes 0 to 2: "Gram-negative
// bacteria" is entry 2 and gives 1. Entry 0, or the index -1 of no selection, gives 3.
void ImportDialog::combo_group_actionPerformed()
{
    const int i = combo_group_->currentIndex();
    spp_ = i >= 1 && i <= 3 ? i - 1 : 3;
}

void ImportDialog::cb_spp_actionPerformed()
{
    combo_group_->setEnabled(cb_spp_->isChecked());
}

void ImportDialog::cb_tmhp_actionPerformed()
{
    if (cb_tmhp_->isChecked())
        prompter().message(this,
                           QStringLiteral("Predicting membrane helices may take a few minutes !"),
                           QStringLiteral("ATTENTION"), Prompter::Kind::Information);
}

// Checks the settings before it creates anything, so a refused click leaves the dialog unchanged.
// With signal peptides switched on, a group must be selected; switched off, the selection is
// ignored and the mode stays at no prediction.
void ImportDialog::button_OK_actionPerformed()
{
    if (iswaiting_ || type_ == FileType::Unknown)
        return; // one import at a time, and only of a file the program can read
    SignalPeptideMode mode = SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION;
    if (cb_spp_->isChecked()) {
        if (combo_group_->currentIndex() == 0) {
            prompter().message(
                this,
                QStringLiteral(
                    "Please select an organism group or disable signal peptide prediction !"),
                QStringLiteral("Signal Peptide Prediction"), Prompter::Kind::Error);
            return;
        }
        mode = signalPeptideModeFromCode(spp_);
    }
    auto job = std::make_shared<ImportJob>(this);
    job->importer = std::make_unique<StandardImporter>(&job->relay, QFileInfo(file_));
    job->importer->setSignalPeptidePrediction(mode);
    job->importer->calculateCodonBias(cb_codonbias_->isChecked());
    job->importer->setTMHprediction(cb_tmhp_->isChecked());
    job->monitor = std::make_unique<GuiProgressMonitor>(
        this, QStringLiteral("Retrieving sequences from file..."), QString(), 0, 100);
    job->importer->setProgressMonitor(job->monitor.get());
    job->bar = std::make_unique<GuiProgressBar>(jProgressBar1_, progressText_);
    job->importer->setProgressBar(job->bar.get());
    showBusy(QStringLiteral("Retrieving sequences from file..."));
    // Both steps must precede start(): the relay's calls are accepted only when job_ is this job,
    // and the waiting state blocks a second import and makes showError hold its messages back.
    job_ = job;
    setWaiting(true);
    job->importer->start();
}

// Locks the settings during an import and afterwards restores each control by its own rule: the
// group box follows the signal peptide box, and codon bias stays off for FASTA and Mox files, as
// in initGUI.
void ImportDialog::setWaiting(bool b)
{
    iswaiting_ = b;
    for (QWidget* w : std::initializer_list<QWidget*>{cb_spp_, cb_tmhp_})
        w->setEnabled(!b);
    button_OK_->setEnabled(!b && type_ != FileType::Unknown);
    combo_group_->setEnabled(!b && cb_spp_->isChecked());
    cb_codonbias_->setEnabled(!b && type_ != FileType::Fasta && type_ != FileType::Mox);
    if (b) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
        // A pre-scan that still runs keeps the busy display; parsingFinished deals with it later.
        if (!isPreScanning())
            hideBusy();
        showPendingErrors();
    }
}

void ImportDialog::setProteins(CombiList proteins)
{
    if (!job_)
        return; // cancelled or closed: the result goes nowhere
    // Must be stored before fireImport, since the master receives this dialog as the source and
    // getList reads proteins_. Held-back errors are shown before that, while the dialog is still
    // open.
    proteins_ = std::move(proteins);
    showPendingErrors();
    if (master_)
        master_->fireImport(*this);
    accept();
}

QObject* ImportDialog::getComponent() const
{
    return const_cast<ImportDialog*>(this);
}

void ImportDialog::showError(const QString& text, const QString& title)
{
    // While the job runs its result may still be on its way; a message box now would take it
    // in its own event loop and close the dialog under it. The message waits for the result.
    if (iswaiting_) {
        pendingErrors_.append({text, title});
        return;
    }
    prompter().message(this, text, title, Prompter::Kind::Error);
}

void ImportDialog::showPendingErrors()
{
    // The list is emptied before the first box opens. Each box may run an event loop, and a nested
    // call then finds no message to show twice.
    const QList<std::pair<QString, QString>> errors = std::exchange(pendingErrors_, {});
    for (const auto& [text, title] : errors)
        prompter().message(this, text, title, Prompter::Kind::Error);
}

StandardImporter* ImportDialog::getStandardImporter() const
{
    return job_ ? job_->importer.get() : nullptr;
}

// Separates the dialog from its job. With stop the importer is told to end; without it the job
// runs on and only its result is lost. Does nothing when there is no job.
void ImportDialog::dropJob(bool stop)
{
    if (!job_)
        return;
    if (stop && job_->importer)
        job_->importer->stopAll();
    retireJob(std::move(job_));
    job_.reset();
    // Must come before setWaiting(false), which would otherwise show these messages.
    pendingErrors_.clear(); // the dropped job's messages go with it
    setWaiting(false);
}

// Asks even when no import is running. Any answer but Yes leaves the job and the dialog as they
// are.
void ImportDialog::button_cancel_actionPerformed()
{
    if (prompter().ask(this, QStringLiteral("Do you really want to cancel import progress ?"),
                       QStringLiteral("Cancel protein import"),
                       Prompter::Kind::Question) != QMessageBox::Yes)
        return;
    dropJob(true);
    // The base version is enough here, because the job has already been dropped and stopped.
    QDialog::reject();
}

void ImportDialog::this_windowClosing()
{
    // a running job goes on, but its result will be dropped
    dropJob(false);
}

void ImportDialog::reject()
{
    this_windowClosing();
    QDialog::reject();
}

void ImportDialog::closeEvent(QCloseEvent* event)
{
    // For a visible dialog QDialog::closeEvent calls the virtual reject(), so closing the window
    // also passes through this_windowClosing and drops the job.
    QDialog::closeEvent(event);
}

} // namespace spotrix
