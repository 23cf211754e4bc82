#include "dialogs/GroupFile.h"

#include "model/BigEndian.h"
#include "model/Errors.h"
#include "model/ObjectStream.h"
#include "model/extProtein.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cstdint>
#include <limits>
#include <vector>

namespace spotrix {

namespace {

const QString FileTag = QStringLiteral("ProteinGroupFile");
const QString ProteinTag = QStringLiteral("Protein");
const QString ExtProteinTag = QStringLiteral("extProtein");
const QString CaiKey = QStringLiteral("CAI");

// 16,384 UTF-16 units take at most 49,152 bytes of modified UTF-8
constexpr qsizetype PieceLength = 16384;

// An absent text becomes a null list and an empty text an empty list, so that readLongText() can
// tell them apart. A text of 40,000 units gives pieces of 16,384, 16,384 and 7,232. A cut may fall
// inside a surrogate pair: modified UTF-8 encodes each half by itself, and joining the pieces
// restores the pair.
void writeLongText(ObjectWriter& w, const QString& text, bool present = true)
{
    if (!present) {
        w.writeStringList(std::nullopt);
        return;
    }
    QStringList pieces;
    for (qsizetype at = 0; at < text.size(); at += PieceLength)
        pieces.append(text.mid(at, PieceLength));
    w.writeStringList(pieces);
}

std::optional<QString> readLongText(ObjectReader& r)
{
    const std::optional<QStringList> pieces = r.readStringList();
    if (!pieces)
        return std::nullopt;
    return pieces->join(QString());
}

// The short name as set, without the fall-backs getShortName() adds when it is empty.
QString ownShortName(const Protein& p)
{
    // Works on a copy, so the caller's record keeps its fields. Storing a fall-back text instead
    // would turn it into a set short name once readProteinFields() passes it to setShortName().
    Protein probe(p);
    probe.setName(QString());
    probe.setAccNo(QString());
    probe.setDataSource(0);
    return probe.getShortName();
}

// What makes two records the same protein: what was read for it, not what was computed.
QString identity(const Protein& p)
{
    const QChar sep(0);
    return p.getAccNo() + sep + p.getName() + sep + p.getShortName() + sep + p.getLocusTag() +
           sep + p.getOrganism() + sep + p.getAAsequence();
}

void writeProteinFields(ObjectWriter& w, const Protein& p)
{
    writeLongText(w, p.getAAsequence());
    w.writeLong(p.getID());
    w.writeString(p.getName());
    w.writeString(ownShortName(p));
    w.writeString(p.getAccNo());
    w.writeString(p.getOrganism());
    w.writeString(p.getLocusTag());
    w.writeFloat(p.getIEP());
    w.writeFloat(p.getMass());
    w.writeFloat(p.getCleavedIEP());
    w.writeFloat(p.getCleavedMW());
    w.writeInt(p.getCleavagePosition());
    w.writeFloat(p.getCleavageProbability());
    w.writeInt(p.getTMhelices());
    w.writeInt(p.getDataSource());
    w.writeInt(p.getStartCDS());
    w.writeInt(p.getStopCDS());
    w.writeBoolean(p.isComplement());
    const QHash<QString, float> values = p.getSignals();
    QStringList keys = values.keys();
    // QHash has no fixed order; sorting makes equal values give equal bytes. The numbers are then
    // collected in key order, because the reader pairs the two lists by index.
    keys.sort();
    std::vector<float> numbers;
    numbers.reserve(std::size_t(keys.size()));
    for (const QString& k : keys)
        numbers.push_back(values.value(k));
    w.writeStringList(keys);
    w.writeFloatArray(numbers);
    w.writeBoolean(p.color.has_value());
    // Written even without a colour, as 0, so that the following fields keep their places. The
    // flag before it tells a missing colour from a stored 0.
    w.writeInt(static_cast<std::int32_t>(p.color.value_or(0)));
    w.writeBoolean(p.isMarked);
    w.writeBoolean(p.isPaintText());
    w.writeBoolean(p.isVisible());
    w.writeBoolean(p.isUseCleavedIEPWW());
}

// Refuses what a plain cast would silently change: 40,000 would become -25,536 in 16 bits.
qint16 readShort(ObjectReader& r, const char* what)
{
    const std::int32_t v = r.readInt();
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw FormatError(std::string("group file: ") + what + " out of range");
    return qint16(v);
}

void readProteinFields(ObjectReader& r, Protein& p)
{
    p.setAAsequence(readLongText(r).value_or(QString()));
    p.setID(r.readLong());
    p.setName(r.readString().value_or(QString()));
    p.setShortName(r.readString().value_or(QString()));
    p.setAccNo(r.readString().value_or(QString()));
    p.setOrganism(r.readString().value_or(QString()));
    p.setLocusTag(r.readString().value_or(QString()));
    p.setIEP(r.readFloat());
    p.setMass(r.readFloat());
    p.setCleavedIEP(r.readFloat());
    p.setCleavedMW(r.readFloat());
    // Read into a local first, because C++ leaves the order of evaluating call arguments open;
    // with two reads in one call, the position and the probability could be taken in the wrong
    // order. The start and stop positions below are read ahead for the same reason.
    const std::int32_t cleavage = r.readInt();
    p.setCleavagePosition(cleavage, r.readFloat());
    p.setTMhelices(readShort(r, "helix count"));
    p.setDataSource(readShort(r, "data source"));
    const std::int32_t start = r.readInt();
    const std::int32_t stop = r.readInt();
    p.setCDS(start, stop, r.readBoolean());
    const QStringList keys = r.readStringList().value_or(QStringList());
    const std::vector<float> numbers = r.readFloatArray().value_or(std::vector<float>());
    // The loop below indexes both lists with the keys' count, so a shorter list of numbers would
    // be read past its end.
    if (std::size_t(keys.size()) != numbers.size())
        throw FormatError("group file: named values and their keys differ in number");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == CaiKey)
            p.setSignal(numbers[std::size_t(i)]);
        else
            p.setSignal(keys.at(i), numbers[std::size_t(i)]);
    }
    const bool hasColor = r.readBoolean();
    // Has to be read even when hasColor is false, or the flags after it would be taken from the
    // wrong place.
    const auto color = static_cast<ArgbColor>(r.readInt());
    if (hasColor)
        p.color = color;
    p.isMarked = r.readBoolean();
    p.paintText(r.readBoolean());
    p.setVisible(r.readBoolean());
    p.setUseCleavedIEPWW(r.readBoolean());
}

QByteArray proteinBytes(const Protein& p)
{
    // The dynamic type decides the tag, and with it whether the DNA, the coding pieces and the
    // organism group follow the common fields.
    const auto* ext = dynamic_cast<const extProtein*>(&p);
    ObjectWriter w(ext ? ExtProteinTag : ProteinTag);
    writeProteinFields(w, p);
    if (ext) {
        const QString dna = ext->getDNASequence();
        writeLongText(w, dna, !dna.isNull());
        // The areas are flattened to three ints each: start, stop and strand flag. An area from
        // 100 to 400 on the complement strand becomes 100, 400, 1, which is why readProtein()
        // demands a length divisible by 3.
        std::vector<std::int32_t> pieces;
        for (const CodingArea& a : ext->getCodingRegions()) {
            pieces.push_back(a.getStartPos());
            pieces.push_back(a.getStopPos());
            pieces.push_back(a.isComplement() ? 1 : 0);
        }
        w.writeIntArray(pieces);
        w.writeInt(ext->getOrganismGroup());
    }
    return w.bytes();
}

ProteinPtr readProtein(QByteArrayView bytes)
{
    // The type is looked up before a reader exists, since each ObjectReader is built for one
    // expected type.
    const QString type = ObjectReader::peekType(bytes);
    if (type == ProteinTag) {
        ObjectReader r(bytes, ProteinTag);
        auto p = std::make_shared<Protein>();
        readProteinFields(r, *p);
        r.finish();
        return p;
    }
    if (type != ExtProteinTag)
        throw FormatError("group file: a stored protein has the unknown type \"" +
                          type.toStdString() + "\"");
    ObjectReader r(bytes, ExtProteinTag);
    auto p = std::make_shared<extProtein>();
    readProteinFields(r, *p);
    // For a null list the setter is not called, and the DNA stays as the new record has it.
    if (const std::optional<QString> dna = readLongText(r))
        p->setDNASequence(*dna);
    const std::vector<std::int32_t> pieces = r.readIntArray().value_or(std::vector<std::int32_t>());
    if (pieces.size() % 3 != 0)
        throw FormatError("group file: incomplete coding piece");
    QList<CodingArea> areas;
    for (std::size_t i = 0; i < pieces.size(); i += 3) {
        if (pieces[i + 2] != 0 && pieces[i + 2] != 1)
            throw FormatError("group file: bad strand flag of a coding piece");
        areas.append(CodingArea(pieces[i], pieces[i + 1], pieces[i + 2] == 1));
    }
    if (!areas.isEmpty())
        p->addCodingRegions(areas);
    p->setOrganismGroup(r.readInt());
    r.finish();
    return p;
}

} // namespace

GroupFile::Members GroupFile::matchKnown(const QList<ProteinPtr>& read,
                                         const QList<ProteinPtr>& known)
{
    QHash<QString, QList<ProteinPtr>> byIdentity;
    for (const ProteinPtr& p : known)
        if (p)
            byIdentity[identity(*p)].append(p);
    // a group that held one protein twice stored it twice: it gets the same protein twice
    QHash<QString, ProteinPtr> taken;
    Members out;
    out.proteins.reserve(read.size());
    for (const ProteinPtr& p : read) {
        if (!p)
            continue;
        const QString key = identity(*p);
        const QString record = key + QChar(0) + QString::number(p->getID());
        if (const auto again = taken.constFind(record); again != taken.cend()) {
            out.proteins.append(*again);
            continue;
        }
        ProteinPtr member = p;
        if (const auto found = byIdentity.find(key); found != byIdentity.end() && !found->isEmpty()) {
            qsizetype pick = 0;
            for (qsizetype i = 0; i < found->size(); ++i)
                if (found->at(i)->getID() == p->getID()) {
                    pick = i;
                    break;
                }
            member = found->takeAt(pick);
        } else {
            out.unknown.append(p);
        }
        taken.insert(record, member);
        out.proteins.append(member);
    }
    return out;
}

QByteArray GroupFile::encode(const QString& name, const QList<ProteinPtr>& proteins)
{
    ObjectWriter w(FileTag);
    w.writeString(name);
    w.writeInt(std::int32_t(proteins.size()));
    // Stands in for null entries, so that the number of nested objects matches the count already
    // written. Such an entry comes back from decode() as a default record, not as null.
    const Protein none;
    for (const ProteinPtr& p : proteins)
        w.writeObject(proteinBytes(p ? static_cast<const Protein&>(*p) : none));
    return w.bytes();
}

GroupFile::Contents GroupFile::decode(QByteArrayView bytes)
{
    ObjectReader r(bytes, FileTag);
    Contents c;
    c.name = r.readString().value_or(QString());
    const std::int32_t count = r.readInt();
    // every nested protein takes far more than four bytes, so this bounds the allocation
    if (count < 0 || count > bytes.size() / 4)
        throw FormatError("group file: impossible protein count " + std::to_string(count));
    c.proteins.reserve(count);
    for (std::int32_t i = 0; i < count; ++i)
        c.proteins.append(readProtein(r.readObject()));
    r.finish();
    return c;
}

void GroupFile::write(const QString& path, const QString& name, const QList<ProteinPtr>& proteins)
{
    // Encoded before the file is opened, so a value the format cannot hold throws without touching
    // the disk.
    const QByteArray bytes = encode(name, proteins);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw IoError((path + QStringLiteral(": ") + out.errorString()).toStdString());
    // QSaveFile collects the data in a temporary file that takes the target's place only in
    // commit(). After a short write commit() is not reached, and the destructor discards the
    // temporary file.
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw IoError((path + QStringLiteral(": ") + out.errorString()).toStdString());
}

GroupFile::Contents GroupFile::read(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw IoError((path + QStringLiteral(": ") + in.errorString()).toStdString());
    const QByteArray bytes = readAllBounded(in, MaxBytes);
    return decode(bytes);
}

} // namespace spotrix
