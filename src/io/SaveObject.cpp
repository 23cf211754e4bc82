/*
 * Stores a protein list, its groups and the gel range settings as nested tagged objects and
 * rebuilds them. toBytes() writes a count and the proteins, a count and the groups, then the
 * settings; fromBytes() reads in the same order. Each writing helper has a reading twin, and since
 * the calls pass no field names, both must name the same fields in the same order and with the
 * same types. Groups refer to proteins by position, so the order of the protein list is part of
 * the data.
 */
#include "io/SaveObject.h"

#include "model/Errors.h"
#include "model/ObjectStream.h"

#include <QColor>

#include <cstdint>
#include <limits>

namespace spotrix {

namespace {

// These tags are handed to both the writer and the reader of an object, so changing one cuts the
// tie to bytes stored before.
const QString TypeTag = QStringLiteral("SaveObject");
const QString ProteinTag = QStringLiteral("Protein");
const QString GroupTag = QStringLiteral("IDList");
const QString SettingsTag = QStringLiteral("gelSettings");
const QString CaiKey = QStringLiteral("CAI");

QByteArray proteinBytes(const Protein& p)
{
    ObjectWriter w(ProteinTag);
    w.writeString(p.getAAsequence());
    w.writeLong(p.getID());
    w.writeString(p.getName());
    w.writeString(p.getShortName()); // as shown, fall-backs included
    w.writeString(p.getAccNo());
    w.writeString(p.getOrganism());
    w.writeFloat(p.getIEP());
    w.writeFloat(p.getMass());
    w.writeFloat(p.getCleavedMW());
    w.writeFloat(p.getCleavedIEP());
    w.writeInt(p.getCleavagePosition());
    w.writeFloat(p.getCleavageProbability());
    // The colour field is written even when there is none, as 0, so the number of fields stays
    // fixed; the flag before it tells an absent colour from a real 0.
    w.writeBoolean(p.color.has_value());
    w.writeInt(static_cast<std::int32_t>(p.color.value_or(0)));
    w.writeInt(p.getStartCDS());
    w.writeInt(p.getStopCDS());
    w.writeString(p.getLocusTag());
    // A QHash has no fixed order, so the keys are sorted to give equal proteins equal bytes. The
    // values are then collected in key order, which keeps both lists parallel: b=2, a=1 is stored
    // as [a, b] and [1, 2].
    const QHash<QString, float> signals_ = p.getSignals();
    QStringList keys = signals_.keys();
    keys.sort();
    std::vector<float> values;
    for (const QString& k : keys)
        values.push_back(signals_.value(k));
    w.writeStringList(keys);
    w.writeFloatArray(values);
    w.writeInt(p.getTMhelices());
    w.writeInt(p.getDataSource());
    w.writeBoolean(p.isMarked);
    w.writeBoolean(p.isPaintText());
    w.writeBoolean(p.isVisible());
    w.writeBoolean(p.isUseCleavedIEPWW());
    w.writeBoolean(p.isComplement());
    return w.bytes();
}

// The field is stored as a 32-bit number but set as a 16-bit one. Out-of-range values are refused
// rather than wrapped: 40000 would otherwise turn into -25536.
qint16 readShort(ObjectReader& r, const char* what)
{
    const std::int32_t v = r.readInt();
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw FormatError(std::string("stored protein: ") + what + " out of range");
    return qint16(v);
}

ProteinPtr readProtein(QByteArrayView bytes)
{
    ObjectReader r(bytes, ProteinTag);
    auto p = std::make_shared<Protein>();
    p->setAAsequence(r.readString().value_or(QString()));
    p->setID(r.readLong());
    p->setName(r.readString().value_or(QString()));
    // Read at its stored place but set only after all other fields; if it is absent, the setter is
    // not called at all.
    const std::optional<QString> shortName = r.readString();
    p->setAccNo(r.readString().value_or(QString()));
    p->setOrganism(r.readString().value_or(QString()));
    p->setIEP(r.readFloat());
    p->setMass(r.readFloat());
    p->setCleavedMW(r.readFloat());
    p->setCleavedIEP(r.readFloat());
    // Read in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated; two reads inside one call could swap position and probability.
    const std::int32_t cleavage = r.readInt();
    p->setCleavagePosition(cleavage, r.readFloat());
    const bool hasColor = r.readBoolean();
    // Read whatever the flag says, since the field is always stored; skipping it would shift every
    // later field.
    const auto color = static_cast<ArgbColor>(r.readInt());
    if (hasColor)
        p->color = color;
    // Both positions wait here for the complement flag, which is stored as the last field and
    // completes the setCDS() call.
    const std::int32_t start = r.readInt();
    const std::int32_t stop = r.readInt();
    p->setLocusTag(r.readString().value_or(QString()));
    const QStringList keys = r.readStringList().value_or(QStringList());
    const std::vector<float> values = r.readFloatArray().value_or(std::vector<float>());
    // The loop below indexes the values by key position, so a shorter value list would be read
    // past its end.
    if (std::size_t(keys.size()) != values.size())
        throw FormatError("stored protein: named values and their keys differ in number");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The CAI value goes through the one-argument setter; all other values are set under their
        // own key.
        if (keys.at(i) == CaiKey)
            p->setSignal(values[std::size_t(i)]);
        else
            p->setSignal(keys.at(i), values[std::size_t(i)]);
    }
    p->setTMhelices(readShort(r, "helix count"));
    p->setDataSource(readShort(r, "data source"));
    p->isMarked = r.readBoolean();
    p->paintText(r.readBoolean());
    p->setVisible(r.readBoolean());
    p->setUseCleavedIEPWW(r.readBoolean());
    p->setCDS(start, stop, r.readBoolean());
    if (shortName)
        p->setShortName(*shortName);
    r.finish();
    return p;
}

QByteArray groupBytes(const IDList& g)
{
    ObjectWriter w(GroupTag);
    w.writeIntArray(std::vector<std::int32_t>(g.getExpProteins().begin(), g.getExpProteins().end()));
    w.writeString(g.getGroupName());
    w.writeFloat(g.getGroupTransparency());
    w.writeInt(g.getGroupColorRGB());
    w.writeBoolean(g.isVisible());
    return w.bytes();
}

// Member positions are taken as stored; whether they fit a protein list is settled only when
// getGroups() resolves them.
IDList readGroup(QByteArrayView bytes)
{
    ObjectReader r(bytes, GroupTag);
    IDList g;
    const std::vector<std::int32_t> members = r.readIntArray().value_or(std::vector<std::int32_t>());
    g.setExpProteins(QList<std::int32_t>(members.begin(), members.end()));
    g.setGroupName(r.readString().value_or(QString()));
    g.setGroupTransparency(r.readFloat());
    g.setGroupColorRGB(r.readInt());
    g.setVisible(r.readBoolean());
    r.finish();
    return g;
}

QByteArray settingsBytes(const gelSettings& s)
{
    ObjectWriter w(SettingsTag);
    // The order of this list is the storage order, and readSettings() picks the values by index; a
    // value added or moved here needs the same change there.
    for (const float v : {s.getMW1(), s.getMW2(), s.getCMass1(), s.getCMass2(), s.getDist1(),
             s.getDist2(), s.getRealLength(), s.getPh1(), s.getPh2()})
        w.writeFloat(v);
    // The cast keeps all 32 bits including alpha: opaque red, 0xFFFF0000, is stored as -65536 and
    // cast back when read.
    w.writeInt(static_cast<std::int32_t>(s.getGelColor().rgba()));
    w.writeInt(static_cast<std::int32_t>(s.getSpotColor().rgba()));
    return w.bytes();
}

gelSettings readSettings(QByteArrayView bytes)
{
    ObjectReader r(bytes, SettingsTag);
    float v[9];
    for (float& f : v)
        f = r.readFloat();
    // The constructor takes the seven values from CMass1 to Ph2, at indexes 2 to 8; MW1 and MW2
    // come first in storage and are set separately.
    gelSettings s(v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    s.setMW1(v[0]);
    s.setMW2(v[1]);
    // fromRgba() keeps the stored alpha, which the QColor constructor taking a QRgb would ignore.
    s.setGelColor(QColor::fromRgba(static_cast<QRgb>(r.readInt())));
    s.setSpotColor(QColor::fromRgba(static_cast<QRgb>(r.readInt())));
    r.finish();
    return s;
}

} // namespace

// The groups are resolved against the same list that is stored, so that their positions fit the
// stored proteins.
SaveObject::SaveObject(
    const CombiList& proteins, const ProteinGroup& groups, const gelSettings& settings)
    : Proteins_(createSaveProteins(proteins)),
      groups_(createSaveGroup(groups, proteins)),
      gelsetting_(settings)
{
}

// Copies the pointers, not the proteins: a protein changed after the snapshot was made is written
// by toBytes() in its changed state.
QList<ProteinPtr> SaveObject::createSaveProteins(const CombiList& proteins)
{
    return proteins.proteins();
}

QList<IDList> SaveObject::createSaveGroup(const ProteinGroup& groups, const CombiList& proteins)
{
    // Built once and shared by all groups of the set.
    const ProteinPositions positions(proteins);
    QList<IDList> stored;
    for (const ProteinGroupElementPtr& g : groups.groups()) {
        // Null entries are left out, so fewer groups may be stored than the set has entries.
        if (g)
            stored.append(IDList(*g, positions));
    }
    return stored;
}

// The list passed in must have the order of the stored proteins. A list of the same length in
// another order raises no error but fills the groups with other proteins. Each call builds a new
// set, which the caller owns.
std::unique_ptr<ProteinGroup> SaveObject::getGroups(
    const CombiList& allProteins, std::shared_ptr<CombiList> plotList) const
{
    auto rebuilt = std::make_unique<ProteinGroup>(std::move(plotList));
    for (const IDList& g : groups_)
        rebuilt->add(g.getPGroupElement(allProteins));
    return rebuilt;
}

QByteArray SaveObject::toBytes() const
{
    ObjectWriter w(TypeTag);
    w.writeInt(std::int32_t(Proteins_.size()));
    // A null entry is written as an empty protein instead of being skipped: in [A, null, B],
    // dropping the middle one would make the count wrong and move B to a position the groups do
    // not mean.
    for (const ProteinPtr& p : Proteins_)
        w.writeObject(proteinBytes(p ? *p : Protein()));
    w.writeInt(std::int32_t(groups_.size()));
    for (const IDList& g : groups_)
        w.writeObject(groupBytes(g));
    w.writeObject(settingsBytes(gelsetting_));
    return w.bytes();
}

SaveObject SaveObject::fromBytes(QByteArrayView bytes)
{
    ObjectReader r(bytes, TypeTag);
    // Filled locally, so an exception halfway leaves the caller with no partly read object.
    SaveObject s;
    // every stored object takes more than four bytes, so the counts are bounded by the data
    const std::int32_t proteins = r.readInt();
    // Checked before the loop so that a damaged count is refused at once: 400 bytes of input allow
    // at most 100 proteins. Negative counts need their own test, as they would pass the upper
    // bound and read as an empty list.
    if (proteins < 0 || qsizetype(proteins) > bytes.size() / 4)
        throw FormatError("SaveObject: impossible protein count " + std::to_string(proteins));
    for (std::int32_t i = 0; i < proteins; ++i)
        s.Proteins_.append(readProtein(r.readObject()));
    const std::int32_t groups = r.readInt();
    if (groups < 0 || qsizetype(groups) > bytes.size() / 4)
        throw FormatError("SaveObject: impossible group count " + std::to_string(groups));
    for (std::int32_t i = 0; i < groups; ++i)
        s.groups_.append(readGroup(r.readObject()));
    s.gelsetting_ = readSettings(r.readObject());
    r.finish();
    return s;
}

} // namespace spotrix
