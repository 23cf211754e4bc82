// Writes the binary seed inputs of the fuzz targets from the test fixtures, in the program's
// own writers: a project, both protein lists, the settings file, the shipped model files and
// the web-service documents. Text seeds are the fixtures themselves (see fuzz/README.md).
// Usage: make_seeds <fixture folder> <corpus folder>

#include "analysis/ModelFiles.h"
#include "gui/GelSetting.h"
#include "io/Gzip.h"
#include "io/MOXExport.h"
#include "io/MOXSave.h"
#include "io/ProjectFile.h"
#include "io/ProteinExport.h"
#include "io/ProteinGelSettings.h"
#include "io/SequenceReaders.h"
#include "io/operonixxml/ExchangeXml.h"
#include "model/IEPMWCalculator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <sstream>

using namespace spotrix;

namespace {

// Returns the whole file or ends the program with status 1, so callers need no error check. An
// empty file gives an empty array and is not an error here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << path.toStdString() << '\n';
        std::exit(1);
    }
    return f.readAll();
}

// Writes one seed below the target's own folder, which is created on demand. The result of mkpath
// is not tested, because a folder that could not be made shows up as a failed open. A short write
// also ends the program with status 1.
void writeSeed(const QString& corpus, const QString& target, const QString& name,
               const QByteArray& bytes)
{
    QDir(corpus).mkpath(target);
    QFile f(QDir(corpus).filePath(target + QLatin1Char('/') + name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::cerr << "cannot write " << f.fileName().toStdString() << '\n';
        std::exit(1);
    }
}

QList<ProteinPtr> emblProteins(const QString& path)
{
    // The buffer refers to this array and does not own it, so the array has to stay alive until
    // the reader returns. The default TextLimits apply here, not the SmallLimits of the fuzz
    // targets.
    QByteArray bytes = readFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readEmblProteins(buffer, {nullptr, nullptr, bytes.size(), TextLimits{}});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: make_seeds <fixture folder> <corpus folder>\n";
        return 1;
    }
    const QDir fixtures(QString::fromLocal8Bit(argv[1]));
    const QString corpus = QString::fromLocal8Bit(argv[2]);
    QList<ProteinPtr> proteins = emblProteins(fixtures.filePath("io/embl/AE017046.embl"));
    // At most three proteins keep the seeds small; mid() returns fewer if the list is shorter. The
    // fixture must yield at least one protein, since first() is called on both lists below.
    const QList<ProteinPtr> few = proteins.mid(0, 3);

    // project: the container and its data entry
    MOXSave save;
    save.setGelSetting(GelSetting::getInstance());
    save.setAminoAcidTable(IEPMWCalculator::getpKsMW());
    save.setAllProteins(CombiList(few));
    writeSeed(corpus, "project", "three-proteins.mox", project::encodeContainer(save));
    // The project target hands input that does not start with "PK" straight to decodeData, so the
    // bare data entry is a seed of its own beside the container.
    writeSeed(corpus, "project", "three-proteins.MOX.bin", project::encodeData(save));

    // the two protein lists
    writeSeed(corpus, "binlist", "three-proteins.bin", BinExport(nullptr, CombiList(few)).encode());
    QTemporaryDir scratch;
    // The exporter gets a console made of string streams: reads meet an immediate end of input and
    // messages collect in memory, so nothing waits for the terminal.
    std::istringstream noInput;
    std::ostringstream quiet;
    const MOXExport::Console console{noInput, quiet, quiet};
    const QString list = scratch.filePath("list.mox");
    MOXExport::write2File(list, few, proteins.first()->getOrganism(), console);
    // write2File works on a path, so the list goes through the scratch folder. It is read back
    // before the next call uses the same path for the empty list.
    writeSeed(corpus, "moxlist", "three-proteins.mox", readFile(list));
    MOXExport::write2File(list, {}, QString(), console);
    writeSeed(corpus, "moxlist", "empty.mox", readFile(list));

    // the settings file
    QBuffer settings;
    settings.open(QIODevice::WriteOnly);
    ProteinGelSettings().write(settings);
    writeSeed(corpus, "moxconf", "default.conf", settings.data());

    // the shipped model files
    for (const QString& name : {models::GramPositiveFile, models::GramNegativeFile,
                                models::EukaryaFile, models::HelixFile})
        writeSeed(corpus, "models", name, models::modelFileBytes(std::nullopt, name));

    // web-service answers and requests, as they travel (gzip)
    using namespace operonixxml;
    XMLOrganismTransport organisms;
    organisms.put(proteins.first()->getOrganism(), int(proteins.size()));
    organisms.put(QStringLiteral("Escherichia coli"), 4401);
    XMLProteinListTransport proteinList;
    proteinList.setProteinList(few);
    XMLExperimentTransport experiment;
    experiment.setExperimentList(few.mid(0, 1));
    XMLProteinTransport one;
    one.setProtein(few.first());
    writeSeed(corpus, "webanswer", "organisms.xml.gz", gzipCompress(writeTransport(organisms)));
    writeSeed(corpus, "webanswer", "proteins.xml.gz", gzipCompress(writeTransport(proteinList)));
    writeSeed(corpus, "webanswer", "experiment.xml.gz", gzipCompress(writeTransport(experiment)));
    // Left uncompressed on purpose of coverage: when decompression throws, the webanswer target
    // passes the raw bytes to the XML readers, and this seed takes that route.
    writeSeed(corpus, "webanswer", "protein.xml", writeTransport(one));
    // One request per job, each carrying just the field its job needs: genome name, accession
    // number or experiment number, and none for getSpecies. The file name holds the job's numeric
    // value, so renumbering WebJob renames the seeds.
    for (const WebJob job : {WebJob::getSpecies, WebJob::getExperiment, WebJob::getProteinList,
                             WebJob::getProteinAcc}) {
        XMLRequest request;
        request.setJob(job);
        request.setMOXVersion(QStringLiteral("1.0"));
        if (job == WebJob::getProteinList)
            request.setGenome_name(proteins.first()->getOrganism());
        if (job == WebJob::getProteinAcc)
            request.setProtein_acc(few.first()->getAccNo());
        if (job == WebJob::getExperiment)
            request.setExperiment_no(QStringLiteral("1"));
        writeSeed(corpus, "request", QStringLiteral("job%1.xml.gz").arg(int(job)),
                  gzipCompress(writeRequest(request)));
    }
    return 0;
}
