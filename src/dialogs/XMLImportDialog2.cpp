#include "dialogs/XMLImportDialog2.h"

#include "analysis/FeaturePredictor.h"
#include "analysis/PredictionAcceptor.h"
#include "dialogs/DesktopMaster.h"
#include "gui/GuiProgress.h"
#include "gui/Prompter.h"
#include "gui/RetiredJobs.h"
#include "io/XMLImportAcceptorRelay.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/GUINETMaster.h"
#include "model/GuiDelivery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace spotrix {

namespace {

// Stands alone in the organism box when the list could not be loaded; Start is disabled along with
// it.
const QString ErrorLoadingText = QStringLiteral("Error loading data...");

} // namespace

// The dialog's web client; the relay that carries its calls to the GUI thread outlives it.
struct XMLImportDialog2::WebJob {
    template <class Window> explicit WebJob(Window* w) : relay(w) {}

    // destroyed bottom-up: the client (which waits for its worker) goes first
    XMLImportAcceptorRelay relay;
    std::unique_ptr<XMLImport> client;
};

// A prediction run over the fetched proteins: the driver reports to the relay on its worker,
// and the relay carries every call over to the dialog, which takes it only while this is still
// its run.
struct XMLImportDialog2::PredictionJob {
    // Its methods are called on the predictor's thread and therefore only post work; the dialog's
    // members are read inside the posted functions.
    class Relay final : public PredictionAcceptor {
    public:
        // The owner pointer serves as an identity to compare with pd_ and is not dereferenced, so
        // a late call may hold the address of a run the dialog has given up.
        Relay(XMLImportDialog2* d, PredictionJob* owner) : target_(d), owner_(owner) {}
        void setProteins(CombiList proteins) override
        {
            // The list travels inside the posted function because that runs after this call may
            // have returned.
            postToGui(target_,
                      [proteins = std::move(proteins), owner = owner_](XMLImportDialog2& d) {
                          if (d.pd_.get() == owner)
                              d.setProteins(proteins);
                      });
        }
        void showError(const QString& text, const QString& title) override
        {
            postToGui(target_, [text, title, owner = owner_](XMLImportDialog2& d) {
                if (d.pd_.get() != owner)
                    return;
                // the run ends without a result: the dialog stops waiting, Cancel leads on
                d.showError(text, title);
                d.jProgressBar1_->setVisible(false);
                d.setWaiting(false);
            });
        }

    private:
        QPointer<XMLImportDialog2> target_;
        PredictionJob* owner_;
    };

    PredictionJob(XMLImportDialog2* d, QList<ProteinPtr> list)
        : proteins(std::move(list)), relay(d, this), bar(d->jProgressBar1_)
    {
    }

    // The predictor is built from the list, the relay and the bar, so these are declared above it
    // and outlive it.
    QList<ProteinPtr> proteins;
    Relay relay;
    GuiProgressBar bar;
    // destroyed first: the driver waits for its thread
    std::unique_ptr<FeaturePredictor> predictor;
};

XMLImportDialog2::XMLImportDialog2(GUIMaster* master, const QString& title, bool modal,
                                   int timeoutMs)
    : QDialog(master ? master->getFrame() : nullptr), master_(master)
{
    setWindowTitle(title);
    setModal(modal);
    try {
        jbInit();
        adjustSize();
        showBusy(QStringLiteral("Retrieving information from Operonix..."));
        setWaiting(true);

        // The address of the service and the proxy are the main window's settings.
        QString proxyHost;
        int proxyPort = 0;
        if (auto* net = dynamic_cast<GUINETMaster*>(master)) {
            url_ = XMLImport::requestPageUrl(net->getServiceAddress()).value_or(QUrl());
            proxyHost = net->getProxy();
            proxyPort = net->getProxyPort();
        }
        web_ = std::make_shared<WebJob>(this);
        web_->client = std::make_unique<XMLImport>(url_, &web_->relay);
        web_->client->setTimeout(timeoutMs);
        if (!proxyHost.trimmed().isEmpty() && proxyPort > 0)
            web_->client->setProxy(proxyHost, proxyPort);
        web_->client->setProgressMonitorFactory(
            progressDialogsOver(this, XMLImport::ProgressPopUpDelayMs));
        web_->client->getOperonixSpecies();
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Web-service import dialog: ") + QString::fromUtf8(e.what()));
    }
}

// A non-modal dialog without a master: it can be filled and run, but setProteins then has nobody
// to hand the result to.
XMLImportDialog2::XMLImportDialog2() : XMLImportDialog2(nullptr, QString(), false) {}

XMLImportDialog2::~XMLImportDialog2()
{
    // A request or a prediction that still runs finishes on its own; its result reaches nobody.
    if (pd_) {
        // The predictor is told to stop before the job is given away. Destroying the job here
        // instead would block the GUI thread until the driver's thread has ended.
        if (pd_->predictor)
            pd_->predictor->stopPrediction();
        retireJob(std::move(pd_));
    }
    if (web_)
        retireJob(std::move(web_));
}

// The dialog lives on the heap and owns itself through deleteWhenDone_, which finish and a
// confirmed Cancel turn into deleteLater. Dialogs made in other ways leave the flag false and
// belong to their creator or parent.
void XMLImportDialog2::open(DesktopMaster& master)
{
    auto* dialog = new XMLImportDialog2(&master, QStringLiteral("Operonix XML-Import"), true);
    dialog->deleteWhenDone_ = true;
    master.addDialog(dialog);
}

// Signals are connected at the very end, so that filling the boxes does not call handlers while
// widgets are still missing.
void XMLImportDialog2::jbInit()
{
    auto* outer = new QVBoxLayout(this);
    // etched frames in the dialog's light and shadow colours
    const QString frame = QStringLiteral(
        "QGroupBox { border: 2px groove rgb(165,163,151); border-radius: 2px; margin-top: 1.2em; "
        "padding-top: 4px; } QGroupBox::title { subcontrol-origin: margin; left: 8px; }");

    auto* select = new QGroupBox(QStringLiteral("Select an organism"), this);
    select->setStyleSheet(frame);
    auto* selectColumn = new QVBoxLayout(select);
    combo_organism_ = new QComboBox(select);
    combo_organism_->setObjectName(QStringLiteral("combo_organism"));
    combo_organism_->setMinimumWidth(320);
    tf_number_ = new QLineEdit(QStringLiteral("0"), select);
    tf_number_->setObjectName(QStringLiteral("tf_number"));
    tf_number_->setReadOnly(true);
    selectColumn->addWidget(combo_organism_);
    selectColumn->addWidget(
        new QLabel(QStringLiteral("Number of protein sequences in database:"), select));
    selectColumn->addWidget(tf_number_);
    outer->addWidget(select);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setStyleSheet(frame);
    auto* grid = new QGridLayout(options);
    cb_signal_ = new QCheckBox(QStringLiteral("Signal peptide correction"), options);
    cb_signal_->setObjectName(QStringLiteral("cb_signal"));
    combo_group_ = new QComboBox(options);
    combo_group_->setObjectName(QStringLiteral("combo_group"));
    // The order of these entries is fixed: signalPeptideMode translates the row number, not the
    // text.
    combo_group_->addItems(options_);
    combo_group_->setEnabled(false);
    cb_tmh_ = new QCheckBox(QStringLiteral("Membrane helices prediction"), options);
    cb_tmh_->setObjectName(QStringLiteral("cb_tmh"));
    cb_group_ = new QCheckBox(QStringLiteral("Create new group"), options);
    cb_group_->setObjectName(QStringLiteral("cb_group"));
    grid->addWidget(cb_signal_, 0, 0);
    grid->addWidget(combo_group_, 0, 1);
    grid->addWidget(cb_tmh_, 1, 0, 1, 2);
    grid->addWidget(cb_group_, 2, 0, 1, 2);
    outer->addWidget(options);

    jProgressBar1_ = new QProgressBar(this);
    jProgressBar1_->setObjectName(QStringLiteral("jProgressBar1"));
    jProgressBar1_->setTextVisible(true);
    outer->addWidget(jProgressBar1_);

    auto* buttons = new QHBoxLayout;
    b_OK_ = new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("Start"), this);
    b_OK_->setObjectName(QStringLiteral("b_OK"));
    b_cancel_ = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")),
                                QStringLiteral("Cancel"), this);
    b_cancel_->setObjectName(QStringLiteral("b_cancel"));
    for (QPushButton* b : {b_OK_, b_cancel_}) {
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 14px 2px 2px; }"));
    }
    buttons->addWidget(b_OK_);
    buttons->addStretch(1);
    buttons->addWidget(b_cancel_);
    outer->addLayout(buttons);

    connect(combo_organism_, &QComboBox::currentIndexChanged, this,
            [this] { combo_organism_actionPerformed(); });
    // clicked comes from the user only, so setting the boxes from code would show no message and
    // enable nothing.
    connect(cb_signal_, &QCheckBox::clicked, this, [this] { cb_signal_actionPerformed(); });
    connect(cb_tmh_, &QCheckBox::clicked, this, [this] { jCheckBox1_actionPerformed(); });
    connect(b_OK_, &QPushButton::clicked, this, [this] { b_OK_actionPerformed(); });
    connect(b_cancel_, &QPushButton::clicked, this, [this] { b_cancel_actionPerformed(); });
}

void XMLImportDialog2::showBusy(const QString& text)
{
    // A range of 0 to 0 makes Qt show a bar without a known end. setProteins sets a real range
    // once the number of proteins is known.
    jProgressBar1_->setRange(0, 0);
    jProgressBar1_->setFormat(text);
    jProgressBar1_->setVisible(true);
}

QObject* XMLImportDialog2::getComponent() const
{
    return const_cast<XMLImportDialog2*>(this);
}

void XMLImportDialog2::showError(const QString& text, const QString& title)
{
    prompter().message(this, text, title, Prompter::Kind::Error);
}

void XMLImportDialog2::setWaiting(bool b)
{
    combo_organism_->setEnabled(!b);
    if (b)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Also runs combo_organism_actionPerformed through the index signal: clear gives index -1, which
// that handler ignores, and the first row added gives 0.
void XMLImportDialog2::setSpecies(std::optional<QStringList> organisms)
{
    if (cancelled_)
        return;
    combo_organism_->clear();
    if (organisms) {
        combo_organism_->addItem(selectionMessage);
        combo_organism_->addItems(*organisms);
    } else {
        combo_organism_->addItem(ErrorLoadingText);
        b_OK_->setEnabled(false);
    }
    combo_organism_->setCurrentIndex(0);
    jProgressBar1_->setVisible(false);
    setWaiting(false);
}

// Shows the sequence count of the current entry, or 0 when there is no client. The number is
// needed at once, so it is taken from the call's return value and not from a callback.
void XMLImportDialog2::combo_organism_actionPerformed()
{
    const int i = combo_organism_->currentIndex();
    if (i < 0)
        return;
    const int count = web_ ? web_->client->getProteomeSize(combo_organism_->itemText(i)) : 0;
    tf_number_->setText(QString::number(count));
}

void XMLImportDialog2::cb_signal_actionPerformed()
{
    // ticking offers the groups; unticking leaves the choice as it is
    if (cb_signal_->isChecked())
        combo_group_->setEnabled(true);
}

void XMLImportDialog2::jCheckBox1_actionPerformed()
{
    if (cb_tmh_->isChecked())
        prompter().message(this,
                           QStringLiteral("Predicting membrane helices may take a few minutes !"),
                           QStringLiteral("ATTENTION"), Prompter::Kind::Information);
}

// Row 2, "Gram-negative bacteria", yields GRAMN. Row 0 is the prompt and yields no prediction, as
// does an unticked box whatever group is chosen.
int XMLImportDialog2::signalPeptideMode() const
{
    if (!cb_signal_->isChecked())
        return FeaturePredictor::NO_SIGNAL_PEPTIDE_PREDICTION;
    switch (combo_group_->currentIndex()) {
    case 1:
        return FeaturePredictor::GRAMP;
    case 2:
        return FeaturePredictor::GRAMN;
    case 3:
        return FeaturePredictor::EUKARYA;
    default:
        return FeaturePredictor::NO_SIGNAL_PEPTIDE_PREDICTION;
    }
}

void XMLImportDialog2::b_OK_actionPerformed()
{
    const int index = combo_organism_->currentIndex();
    if (index < 0 || !web_ || !b_OK_->isEnabled())
        return;
    const QString organism = combo_organism_->itemText(index);
    if (organism == selectionMessage) {
        (void)prompter().ask(this, QStringLiteral("Please select an organism !"),
                             QStringLiteral("No Organism selected"), Prompter::Kind::Question);
        return;
    }
    if (cb_signal_->isChecked() && combo_group_->currentIndex() == 0) {
        prompter().message(
            this,
            QStringLiteral(
                "Please select an organism group or disable signal peptide prediction !"),
            QStringLiteral("Signal Peptide Prediction"), Prompter::Kind::Error);
        return;
    }
    // The new group's name is asked now, not when the proteins arrive: the import then runs
    // through to the end on its own, and a cancelled name fetches and predicts nothing.
    groupName_.reset();
    if (cb_group_->isChecked()) {
        groupName_ = prompter().inputText(this, QStringLiteral("Please enter a group name:"),
                                          QStringLiteral("Group name"));
        if (!groupName_)
            return;
    }
    const int message = combo_organism_->findText(selectionMessage, Qt::MatchExactly);
    if (message >= 0)
        combo_organism_->removeItem(message);
    showBusy(QStringLiteral("Retrieving data from Operonix..."));
    for (QWidget* w : std::initializer_list<QWidget*>{combo_organism_, combo_group_, b_OK_,
                                                      cb_signal_, cb_tmh_, cb_group_})
        w->setEnabled(false);
    web_->client->getProteinList(organism);
}

void XMLImportDialog2::setProteins(CombiList list)
{
    if (cancelled_)
        return; // cancelled: no prediction is started and nothing is handed over
    if (!featurespredicted_) {
        const int n = static_cast<int>(list.size());
        auto job = std::make_shared<PredictionJob>(this, list.proteins());
        jProgressBar1_->setRange(0, 2 * n);
        jProgressBar1_->setValue(0);
        jProgressBar1_->setFormat(QStringLiteral("%p%"));
        job->bar.setMaximum(2 * n);
        job->predictor = std::make_unique<FeaturePredictor>(job->proteins, &job->relay, &job->bar);
        job->predictor->setSignalpeptidePrediction(signalPeptideMode());
        job->predictor->setTMHprediction(cb_tmh_->isChecked());
        featurespredicted_ = true;
        pd_ = job;
        job->predictor->start();
        return;
    }
    Proteins_ = std::move(list);
    setWaiting(false);
    if (master_) {
        if (groupName_)
            master_->fireImport(*this, *groupName_);
        else
            master_->fireImport(*this);
    }
    finish();
}

// deleteLater waits for the event loop, since this runs inside a method of the dialog that still
// has to return.
void XMLImportDialog2::finish()
{
    accept();
    if (deleteWhenDone_)
        deleteLater();
}

void XMLImportDialog2::b_cancel_actionPerformed()
{
    // Any answer other than No confirms the cancellation.
    if (prompter().ask(this, QStringLiteral("Really cancel import progress ?"),
                       QStringLiteral("Cancel"), Prompter::Kind::Question) == QMessageBox::No)
        return;
    // Results may already be queued for the GUI thread when the predictor is stopped; the flag
    // makes setProteins and setSpecies drop them.
    cancelled_ = true;
    if (pd_ && pd_->predictor)
        pd_->predictor->stopPrediction();
    reject();
    if (deleteWhenDone_)
        deleteLater();
}

} // namespace spotrix
