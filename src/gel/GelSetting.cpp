/*
 * Holds the parameters of a gel view and moves them to and from a binary block. writeSettings and
 * readSettings handle the same fields in the same order without any field tags, so a change to one
 * must be made in the other as well. The colour map is kept just as its letters, colour count and
 * bounds, from which getMap builds a new map on each call.
 */
#include "gel/GelSetting.h"

#include "gel/ColorMap.h"
#include "model/BigEndian.h"
#include "model/Errors.h"
#include "model/NumberText.h"

namespace spotrix {

GelSetting::GelSetting(float mass1, float mass2, float ph1, float ph2, float correction,
                       std::int32_t gel_color, std::int32_t spot_color, const ColorMap* map,
                       bool color_membrane, bool color_signal, const CombiList* /*list*/, bool AAon,
                       QSize size, std::int32_t spot_size)
    : correction_(correction), gel_color_(gel_color), spot_color_(spot_color), mass1_(mass1),
      mass2_(mass2), ph1_(ph1), ph2_(ph2), size_(size), spot_size_(spot_size),
      color_membrane_(color_membrane), color_signal_(color_signal), AAon_(AAon)
{
    if (map) {
        max_ = map->getMax();
        min_ = map->getMin();
        color_range_ = map->getColorString();
        max_colors_ = map->getMaxColors();
    }
}

GelSetting GelSetting::getInstance()
{
    // The map can be local because the constructor copies its parameters and keeps no pointer to
    // it.
    const ColorMap map(QStringLiteral("0bgr"), 100);
    return GelSetting(2000.0f, 300000.0f, 3.0f, 12.0f, 1.0f, static_cast<std::int32_t>(0xFFECE9B2u),
                      static_cast<std::int32_t>(0xFF000000u), &map, false, false, nullptr, true,
                      QSize(400, 300), 5);
}

void GelSetting::writeSettings(BigEndianWriter& out) const
{
    // The length is stored as a signed 16-bit number. Checking it before the first write means a
    // refusal leaves no partial block behind.
    if (color_range_.size() > 32767)
        throw FormatError("gel settings: colour string longer than 32767 characters");
    out.writeFloat(ph1_);
    out.writeFloat(ph2_);
    out.writeFloat(mass1_);
    out.writeFloat(mass2_);
    out.writeFloat(max_);
    out.writeFloat(min_);
    out.writeFloat(correction_);
    out.writeInt(gel_color_);
    out.writeInt(spot_color_);
    out.writeInt(spot_size_);
    out.writeInt(max_colors_);
    out.writeShort(static_cast<int>(color_range_.size()));
    // One byte is stored for each character, matching the Latin-1 read on the other side; the
    // colour letters all fit.
    for (const QChar c : color_range_)
        out.writeByte(c.unicode() & 0xFF);
    // An absent size is written as 0 x 0 and comes back as a present size of 0 x 0.
    out.writeInt(size_ ? size_->width() : 0);
    out.writeInt(size_ ? size_->height() : 0);
    out.writeBoolean(color_membrane_);
    out.writeBoolean(color_signal_);
    out.writeBoolean(AAon_);
}

void GelSetting::readSettings(BigEndianReader& in)
{
    ph1_ = in.readFloat();
    ph2_ = in.readFloat();
    mass1_ = in.readFloat();
    mass2_ = in.readFloat();
    max_ = in.readFloat();
    min_ = in.readFloat();
    correction_ = in.readFloat();
    gel_color_ = in.readInt();
    spot_color_ = in.readInt();
    spot_size_ = in.readInt();
    max_colors_ = in.readInt();
    const std::int16_t length = in.readShort();
    if (length < 0)
        throw FormatError("gel settings: negative colour-string length " + std::to_string(length));
    color_range_ = in.readLatin1(length);
    const std::int32_t w = in.readInt();
    const std::int32_t h = in.readInt();
    size_ = QSize(w, h);
    color_membrane_ = in.readBoolean();
    color_signal_ = in.readBoolean();
    AAon_ = in.readBoolean();
}

std::optional<ColorMap> GelSetting::getMap() const
{
    if (color_range_.isEmpty())
        return std::nullopt;
    try {
        // The stored letters and count are checked only here, when the map is built; a bad letter,
        // a single letter or too large a count ends up as no map.
        ColorMap map(color_range_, max_colors_);
        map.setRange(min_, max_);
        return map;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

void GelSetting::setWidth(double w)
{
    // Setting one dimension of an absent size leaves the other at 0 until it is set too.
    if (!size_)
        size_ = QSize(0, 0);
    size_->setWidth(numtext::toInt(w));
}

void GelSetting::setHeight(double h)
{
    if (!size_)
        size_ = QSize(0, 0);
    size_->setHeight(numtext::toInt(h));
}

} // namespace spotrix
