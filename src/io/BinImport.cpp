/*
 * Turns a big-endian binary protein list into Protein objects and passes them on as one import.
 * run() reads the stream into memory, decode() builds the list from those bytes, and a ReadList
 * holding that list is queued for the master. start() does the same on a worker. run() fills list_
 * without a lock, so after start() call wait() before getList().
 */
#include "io/BinImport.h"

#include "io/GuiHandOver.h"
#include "model/BigEndian.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/Workers.h"
#include "model/simpleMaster.h"

#include <QIODevice>

namespace spotrix {

namespace {

constexpr std::int64_t MaxListBytes = std::int64_t(1) << 30;
// Bits of the single flags byte that opens the list. They hold for all its records: 0xC0 means
// that each record carries both a sequence and a helix count.
constexpr std::uint8_t HasSequence = 0x80;
constexpr std::uint8_t HasHelices = 0x40;

/// What the master takes the proteins from; it outlives the reader if need be.
class ReadList final : public ProteinImport {
public:
    explicit ReadList(QList<ProteinPtr> list) : list_(std::move(list)) {}
    QList<ProteinPtr> getList() const override { return list_; }

private:
    QList<ProteinPtr> list_;
};

} // namespace

BinImport::BinImport(QIODevice* stream, simpleMaster* master) : stream_(stream), master_(master) {}

// worker_ is the last member declared and so the first destroyed: run() still finds the other
// members alive while the thread is being joined.
BinImport::~BinImport() = default; // the worker's destructor joins it

QList<ProteinPtr> BinImport::decode(const QByteArray& bytes, ProgressMonitor* monitor)
{
    BigEndianReader in(bytes);
    const std::uint8_t flags = in.readUnsignedByte();
    // smallest record: two empty texts and the two floats
    const std::int32_t n = in.readCount(4 + 4 + 4 + 4);
    if (monitor)
        monitor->setMaximum(n);
    QList<ProteinPtr> proteins;
    proteins.reserve(n);
    for (std::int32_t k = 1; k <= n; ++k) {
        const QString shortName = in.readLatin1WithLength();
        const QString name = in.readLatin1WithLength();
        std::optional<QString> sequence;
        if (flags & HasSequence)
            sequence = in.readLatin1WithLength();
        const float pI = in.readFloat();
        const float mw = in.readFloat();
        std::optional<std::int32_t> helices;
        if (flags & HasHelices)
            helices = in.readInt();

        auto p = std::make_shared<Protein>(name, QString());
        p->setShortName(shortName);
        p->setIEP(pI);
        p->setMass(mw);
        if (sequence)
            p->setAAsequence(*sequence);
        // A stored -1 stands for no helix count and leaves the protein's value unset.
        if (helices && *helices != -1)
            p->setTMhelices(static_cast<qint16>(*helices & 0xFFFF));
        proteins.append(std::move(p));
        // k runs from 1, so the last of 5 records reports 5, the maximum set above.
        if (monitor)
            monitor->setProgress(k);
    }
    return proteins;
}

bool BinImport::run()
{
    list_.clear();
    bool ok = true;
    try {
        if (!stream_ || !stream_->isReadable())
            throw IoError("the protein list is not open for reading");
        list_ = decode(readAllBounded(*stream_, MaxListBytes), monitor_.get());
    } catch (const std::exception& e) {
        ok = false;
        list_.clear(); // nothing of a damaged list is imported
        consoleLine(QStringLiteral("Error reading protein list: ") + QString::fromUtf8(e.what()));
        if (monitor_)
            monitor_->close();
        if (failure_)
            runOnGui([h = failure_] {
                h(QStringLiteral("Error reading protein list !"), QStringLiteral("I/O-Error"));
            });
    }
    // Reached after success and failure alike. The queued call captures the shared source and not
    // this object, so it does not depend on the importer still being there.
    auto source = std::make_shared<ReadList>(list_);
    handToGui(master_, [source](simpleMaster& m) { m.fireImport(*source); });
    return ok;
}

void BinImport::start()
{
    worker_ =
        std::make_unique<WorkerThread>(QStringLiteral("Reading a protein list"), [this] { run(); });
}

void BinImport::wait()
{
    if (worker_)
        worker_->wait();
}

} // namespace spotrix
