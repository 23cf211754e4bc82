// The web import of a whole organism: the E. coli K-12 reference proteome (4,401 proteins)
// from the request host on loopback, which reads it from PostgreSQL, into the import dialog
// without signal-peptide or helix prediction (pI and MW are still worked out). Each iteration
// times Start to the hand-over to the main window; the organism list is fetched beforehand.
// The benchmark starts its own cluster and host (bench/web-import-service.sh).

#include "dialogs/GelDialogMaster.h"
#include "dialogs/XMLImportDialog2.h"
#include "gui/RetiredJobs.h"
#include "io/ProteinImport.h"
#include "support/BenchData.h"
#include "support/BenchMain.h"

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

    /// The E. coli proteome file; empty without the shared data sets.
    QString proteome = bench::unpackedSharedData(bench::EcoliProteome);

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
                                       QStringLiteral(SPOTRIX_REQUEST_HOST), proteome});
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
};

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
    master.setServiceAddress(QStringLiteral("http://127.0.0.1:%1").arg(service.port));
    qsizetype proteins = 0;
    for (auto _ : state) {
        XMLImportDialog2 dialog(&master, QStringLiteral("Operonix XML-Import"), false);
        auto* organisms = dialog.findChild<QComboBox*>(QStringLiteral("combo_organism"));
        QEventLoop listed;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &listed, [&listed, organisms] {
            if (organisms->isEnabled() && organisms->count() > 1)
                listed.quit();
        });
        poll.start(1);
        listed.exec();
        poll.stop();
        organisms->setCurrentIndex(organisms->findText(Organism));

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

} // namespace

int main(int argc, char** argv)
{
    return spotrix::bench::runWithApplication(argc, argv);
}
