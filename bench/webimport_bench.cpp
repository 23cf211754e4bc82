// The web import of a whole organism from the request host on loopback, which reads it from
// PostgreSQL. Each iteration times Start to the hand-over; the organism list is fetched
// beforehand. The benchmark starts its own cluster and host (bench/web-import-service.sh).
//   BM_WebImportEcoli: the E. coli K-12 reference proteome (4,401 proteins) into the import
//     dialog without signal-peptide or helix prediction (pI and MW are still worked out).
//   BM_WebImportBsubtilisAsGroupIntoProject: B. subtilis (4,237 proteins) with both
//     predictions (Gram-positive) and "Create new group", into the main window holding a loaded
//     E. coli project with the array display on, up to the new group being in the window. The
//     group name is answered at once; name_asked_after_ms says when it was asked, since the
//     import waits for the user from then on.

#include "app/ProteinGel.h"
#include "dialogs/GelDialogMaster.h"
#include "dialogs/XMLImportDialog2.h"
#include "gui/FakePrompter.h"
#include "gui/RetiredJobs.h"
#include "io/BinarySave.h"
#include "io/ProteinImport.h"
#include "model/ProteinGroup.h"
#include "support/BenchData.h"
#include "support/BenchMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace spotrix;

namespace {

const QString Organism = QStringLiteral("Escherichia coli (strain K12)");
const QString Bsubtilis = QStringLiteral("Bacillus subtilis subsp. subtilis str. 168");
const QString BsubtilisProteome =
    QStringLiteral("proteomes/ncbi-18-organisms/bsubtilis_proteins.faa.gz");

// Stands in for the main window: takes the handed-over proteins and ends the wait.
struct HandOverMaster final : test::GelDialogMaster {
    void fireImport(ProteinImport& source) override
    {
        received = source.getList().size();
        if (loop)
            loop->quit();
    }
    qsizetype received = 0;
    QEventLoop* loop = nullptr;
};

// The cluster and the host, for the whole run.
struct Service {
    QTemporaryDir dir;
    QString script = QStringLiteral(SPOTRIX_SOURCE_DIR "/bench/web-import-service.sh");
    int port = 0;

    /// The proteome files; empty without the shared data sets.
    QString proteome = bench::unpackedSharedData(bench::EcoliProteome);
    QString bsubtilis = bench::unpackedSharedData(BsubtilisProteome);

    bool start()
    {
        // the cluster's owner (the postgres user when run as root) must reach its folder
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("sh"), {script, QStringLiteral("start"), dir.path(),
                                       QStringLiteral(SPOTRIX_REQUEST_HOST), proteome, bsubtilis});
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            return false;
        QFile portFile(dir.filePath(QStringLiteral("host/port")));
        if (!portFile.open(QIODevice::ReadOnly))
            return false;
        port = QString::fromLatin1(portFile.readAll()).trimmed().toInt();
        return port > 0;
    }
    ~Service()
    {
        QProcess::execute(QStringLiteral("sh"), {script, QStringLiteral("stop"), dir.path()});
    }
    [[nodiscard]] QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }
};

// Runs the event loop until done() holds, at most timeoutMs.
template <class Done> void waitUntil(Done done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, done] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
}

// The dialog, once it lists the organisms, with organism chosen.
void chooseOrganism(XMLImportDialog2& dialog, const QString& organism)
{
    auto* organisms = dialog.findChild<QComboBox*>(QStringLiteral("combo_organism"));
    waitUntil([organisms] { return organisms->isEnabled() && organisms->count() > 1; }, 60000);
    organisms->setCurrentIndex(organisms->findText(organism));
}

void BM_WebImportEcoli(benchmark::State& state)
{
    Service service;
    if (bench::skippedWithoutData(state, !service.proteome.isEmpty()))
        return;
    if (!service.start()) {
        state.SkipWithError("the web service did not start");
        return;
    }
    HandOverMaster master;
    master.setServiceAddress(service.address());
    qsizetype proteins = 0;
    for (auto _ : state) {
        XMLImportDialog2 dialog(&master, QStringLiteral("Operonix XML-Import"), false);
        chooseOrganism(dialog, Organism);

        QEventLoop handedOver;
        master.loop = &handedOver;
        QTimer::singleShot(60000, &handedOver, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        dialog.findChild<QPushButton*>(QStringLiteral("b_OK"))->click();
        handedOver.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        master.loop = nullptr;
        proteins = master.received;
    }
    // the dialogs' finished web clients are let go on helper threads
    joinRetiredJobs();
    if (proteins != 4401)
        state.SkipWithError("the proteome did not arrive whole");
    state.counters["proteins"] = static_cast<double>(proteins);
}

BENCHMARK(BM_WebImportEcoli)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WebImportBsubtilisAsGroupIntoProject(benchmark::State& state)
{
    Service service;
    if (bench::skippedWithoutData(state,
                                  !service.proteome.isEmpty() && !service.bsubtilis.isEmpty()))
        return;
    if (!service.start()) {
        state.SkipWithError("the web service did not start");
        return;
    }
    // the E. coli project: codon adaptation indices, and array signals on every third protein
    QList<ProteinPtr> ecoli = bench::fastaProteins(bench::readSharedData(bench::EcoliProteome));
    for (qsizetype i = 0; i < ecoli.size(); i += 3)
        ecoli[i]->setSignal(QStringLiteral("Array Experiment 1"), float(i % 97) / 10.0f);
    for (qsizetype i = 0; i < ecoli.size(); ++i)
        ecoli[i]->setSignal(0.2f + float(i % 61) / 100.0f);
    const QString project = service.dir.filePath(QStringLiteral("ecoli.mox"));
    {
        ProteinGroup groups(std::make_shared<CombiList>());
        auto all = std::make_shared<ProteinGroupElement>(QStringLiteral("all proteins"));
        all->addAll(ecoli);
        groups.add(all);
        if (!BinarySave(groups, *all, *all, nullptr, QImage(), GelSetting::getInstance())
                 .exportTo(project)) {
            state.SkipWithError("the project could not be written");
            return;
        }
    }

    test::FakePrompter prompter;
    prompter.defaultAnswer = QMessageBox::Yes;
    ProteinGel window;
    window.setTerminator([](int) {});
    window.resize(1280, 800);
    window.show();
    window.setServiceAddress(service.address());
    qsizetype grouped = 0;
    for (auto _ : state) {
        prompter.files = {project};
        window.Menu_Load_actionPerformed();
        waitUntil(
            [&window] { return window.lockCount() == 0 && !window.getAllProteins().isEmpty(); },
            60000);
        // the Array Data tab's Apply
        window.setArrayExperiment1Enabled(true);
        window.setArrayExperiment2Enabled(true);
        // spot sizes by codon usage
        window.setArrayDataVisualisation(true);
        window.setSpotSizeVisualisationMethod(0, 3);
        window.gelRepaint();
        const QString groupName = QStringLiteral("B. subtilis");
        auto groupSize = [&window, groupName]() -> qsizetype {
            for (const ProteinGroupElementPtr& g : window.getGroups().groups())
                if (g->getGroupName() == groupName)
                    return g->size();
            return 0;
        };

        XMLImportDialog2 dialog(&window, QStringLiteral("Operonix XML-Import"), false);
        dialog.show();
        chooseOrganism(dialog, Bsubtilis);
        dialog.findChild<QCheckBox*>(QStringLiteral("cb_signal"))->setChecked(true);
        dialog.findChild<QComboBox*>(QStringLiteral("combo_group"))->setCurrentIndex(1);
        dialog.findChild<QCheckBox*>(QStringLiteral("cb_tmh"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("cb_group"))->setChecked(true);
        prompter.inputs = {groupName};
        const int questions = prompter.count(QStringLiteral("input"));
        QElapsedTimer clock;
        clock.start();
        // when the import asks for the group name: it stands still until the user answers
        qint64 askedAfterNs = -1;
        const auto asked = [&] {
            if (askedAfterNs < 0 && prompter.count(QStringLiteral("input")) > questions)
                askedAfterNs = clock.nsecsElapsed();
        };
        dialog.findChild<QPushButton*>(QStringLiteral("b_OK"))->click();
        asked();
        waitUntil(
            [&] {
                asked();
                return groupSize() > 0;
            },
            300000);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        state.counters["name_asked_after_ms"] = static_cast<double>(askedAfterNs) / 1e6;
        grouped = groupSize();
    }
    joinRetiredJobs();
    if (grouped != 4237)
        state.SkipWithError("the proteome did not arrive whole");
    state.counters["proteins"] = static_cast<double>(grouped);
}

BENCHMARK(BM_WebImportBsubtilisAsGroupIntoProject)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
