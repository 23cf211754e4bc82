#include "gel/GelView.h"

#include "gel/Axis.h"
#include "gel/PositionCalculator.h"
#include "gel/defaultPositionCalculator.h"
#include "model/NumberText.h"
#include "model/simpleMaster.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace spotrix {

namespace {

constexpr QRgb DefaultGelRgb = 0xFFECE9B2u;

QColor opaque(std::int32_t argb)
{
    // The alpha byte is forced to 255, so a stored colour without alpha does not turn invisible.
    return QColor::fromRgb(static_cast<QRgb>(argb) | 0xFF000000u);
}

struct PlacedValues {
    float pI;
    float mw;
};

PlacedValues placedValues(const Protein& p)
{
    // Once a protein is marked as cleaved, both its values come from the cleaved form; painting,
    // selection and hit testing all go through here so that they agree.
    if (p.isCleaved())
        return {p.getCleavedIEP(), p.getCleavedMW()};
    return {p.getIEP(), p.getMass()};
}

constexpr int MaxSpriteSize = 256;
constexpr qsizetype PrefetchDistance = 8;
// keeps the ellipse's box inside the int range whatever the size factor gives
constexpr int MaxSpotSize = 1 << 16;
constexpr int MaxSprites = 4096;

// Sprites give the same pixels as filling the ellipse directly only on a raster device
// without scaling; printers and scaled painters get the ellipses themselves.
bool spritesUsable(const QPainter& g)
{
    const QTransform& t = g.worldTransform();
    return g.paintEngine() && g.paintEngine()->type() == QPaintEngine::Raster &&
           t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

} // namespace

// A spot's fill: an ellipse in the box of the given size centred on (x, y); nothing for a
// size of 0 or less (a mirrored box would otherwise still be filled).
void GelView::fillSpot(QPainter& g, bool sprites, int x, int y, int size, const QColor& colour,
                       float opacity)
{
    if (size <= 0)
        return;
    size = std::min(size, MaxSpotSize);
    const QRect box(x - size / 2, y - size / 2, size, size);
    QColor c = colour;
    // The opacity multiplies the colour's own alpha: a half transparent colour at opacity 0.5 ends
    // up with 0.25.
    c.setAlphaF(std::clamp(static_cast<float>(c.alphaF()) * opacity, 0.0f, 1.0f));
    // Larger spots bypass the cache, which keeps its images to at most 258 px a side.
    if (!sprites || size > MaxSpriteSize) {
        g.setBrush(c);
        g.drawEllipse(box);
        return;
    }
    // The colour fills the upper 32 bits, the size starts at bit 1 and bit 0 tells antialiasing.
    // Sizes here are at most 256, so they cannot run into the colour. Whatever else comes to
    // influence the pixels of a sprite must enter the key too.
    const quint64 key = (quint64(c.rgba()) << 32) | (quint64(size) << 1) | (AAon_ ? 1u : 0u);
    auto it = sprites_.constFind(key);
    if (it == sprites_.constEnd()) {
        // The whole cache is dropped when it is full; the sprites still in use are drawn anew as
        // they are needed.
        if (sprites_.size() >= MaxSprites)
            sprites_.clear();
        // The extra pixel on each side leaves room for soft edges, and the drawing position below
        // is moved back by the same pixel.
        QImage sprite(size + 2, size + 2, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter sp(&sprite);
        // The sprite has its own painter, which does not inherit the hints set on g.
        sp.setRenderHint(QPainter::Antialiasing, AAon_);
        sp.setPen(Qt::NoPen);
        sp.setBrush(c);
        sp.drawEllipse(QRect(1, 1, size, size));
        // Painting has to end before the image is put into the cache, since an image that is still
        // being painted cannot simply be shared.
        sp.end();
        it = sprites_.insert(key, sprite);
    }
    g.drawImage(box.topLeft() - QPoint(1, 1), *it);
}

const std::vector<GelView::PlacedSpot>* GelView::placedSpots(const CombiList& list) const
{
    // The address serves just for comparison and is not followed. Before the first paint placed_
    // is empty, so the callers read the proteins themselves.
    if (placedData_ == list.proteins().constData() &&
        placed_.size() == static_cast<std::size_t>(list.size()) && !placed_.empty())
        return &placed_;
    return nullptr;
}

GelView::GelView() = default;

GelView::GelView(simpleMaster* master) : master_(master)
{
    if (master_)
        Proteins_ = master_->getVisibleProteins();
    addPositionCalculator(std::make_unique<defaultPositionCalculator>(this));
}

GelView::GelView(simpleMaster* master, Axis* massAxis, Axis* pHAxis) : GelView(master)
{
    // refresh feeds the axes only when both are present, so a view without them still works.
    scale1_ = massAxis;
    scale2_ = pHAxis;
    actualSetting_ = defaultSetting_;
}

GelView::~GelView() = default;

void GelView::setGelSize(QSize s)
{
    // Negative sides are raised to 0.
    size_ = s.expandedTo(QSize(0, 0));
}

void GelView::setPhRange(float ph1, float ph2)
{
    ph1_ = ph1;
    ph2_ = ph2;
    if (calculator_)
        calculator_->update();
}

void GelView::setGel(float mass1, float mass2, float ph1, float ph2)
{
    // New limits describe the gel as it is, so an earlier stretch of the running distance is
    // cancelled.
    correction = 1.0f;
    mass1_ = mass1;
    mass2_ = mass2;
    ph1_ = ph1;
    ph2_ = ph2;
    if (calculator_)
        calculator_->update();
}

void GelView::setGel(float cmass1, float cmass2, float dist1, float dist2, float length)
{
    // running distance d = axis + slope * ln(MW); logarithms in double, the rest in float
    const float lnC1 = static_cast<float>(std::log(static_cast<double>(cmass1)));
    const float lnC2 = static_cast<float>(std::log(static_cast<double>(cmass2)));
    // Two markers fix the line. With 100000 at 50 px, 10000 at 150 px and length 200, each decade
    // takes 100 px, so the bottom comes out near 3162 Da and the top near 316228 Da. The two
    // masses must differ, and so must the two distances, or the divisions break down.
    const float slope = (dist2 - dist1) / (lnC2 - lnC1);
    const float axis = dist1 - slope * lnC1;
    const float bottom = static_cast<float>(std::exp(static_cast<double>((length - axis) / slope)));
    const float top = static_cast<float>(std::exp(static_cast<double>((0.0f - axis) / slope)));
    // Only the mass limits follow from the markers; the pH limits are passed through as they are.
    setGel(bottom, top, ph1_, ph2_);
    actualSetting_ = gelSettings(cmass1, cmass2, dist1, dist2, length, 3.0f, 10.0f);
}

void GelView::setGel(const gelSettings& s)
{
    actualSetting_ = s;
    s.setGel(*this);
}

void GelView::setGel(const GelSetting& s)
{
    mass1_ = s.getMW1();
    mass2_ = s.getMW2();
    ph1_ = s.getpH1();
    ph2_ = s.getpH2();
    spot_size_ = s.getSpotSize();
    if (const auto size = s.getSize()) {
        // sizes come from project and settings files: never allocate beyond a sane picture
        setGelSize(size->boundedTo(QSize(MaxSidePx, MaxSidePx)));
    }
    correction = s.getCorrection();
    setGelColor(opaque(s.getGelColor()));
    spot_color_ = opaque(s.getSpotColor());
    AAon_ = s.getAAStatus();
    map_ = s.getMap();
    if (calculator_)
        calculator_->update();
    colorMembrane_ = s.getColorMembraneStatus();
    colorSignal_ = s.getColorSignalStatus();
    refresh();
}

GelSetting GelView::getSettings() const
{
    // The colour that renderGel would paint for an unset gel colour is what gets stored.
    const QColor gel = gel_color_.isValid() ? gel_color_ : QColor::fromRgba(DefaultGelRgb);
    return GelSetting(mass1_, mass2_, ph1_, ph2_, correction, static_cast<std::int32_t>(gel.rgba()),
                      static_cast<std::int32_t>(spot_color_.rgba()), map_ ? &*map_ : nullptr,
                      colorMembrane_, colorSignal_, nullptr, AAon_, gelSize(), spot_size_);
}

GelSetting GelView::getDefaultGelSetting()
{
    // These defaults are separate from those of GelSetting::getInstance, which uses other colours,
    // another upper pH and another size; changing one does not change the other.
    const ColorMap map(QStringLiteral("rg"), 100);
    return GelSetting(2000.0f, 300000.0f, 3.0f, 14.0f, 1.0f,
                      static_cast<std::int32_t>(DefaultGelRgb),
                      static_cast<std::int32_t>(0xFF000000u), &map, false, false, nullptr, true,
                      QSize(600, 400), 5);
}

void GelView::addPositionCalculator(std::unique_ptr<PositionCalculator> c)
{
    // The view takes ownership and the previous calculator is destroyed. The target has to be set
    // before update. Passing null is allowed: getPh and getMass then give not-a-number and no
    // spots are painted.
    calculator_ = std::move(c);
    if (calculator_) {
        calculator_->setTargetGel(this);
        calculator_->update();
    }
}

float GelView::getPh(int x) const
{
    if (!calculator_)
        return std::numeric_limits<float>::quiet_NaN();
    calculator_->update(); // the gel may have been resized since
    return calculator_->getpH(x);
}

float GelView::getMass(int y) const
{
    if (!calculator_)
        return std::numeric_limits<float>::quiet_NaN();
    calculator_->update();
    // The calculator works with the natural logarithm of the mass, so exp brings it back to Da.
    return static_cast<float>(std::exp(static_cast<double>(calculator_->getlogMW(y))));
}

float GelView::getValue(double y) const
{
    // The position is rounded half up to a whole pixel, and the mass is returned in kDa.
    return getMass(numtext::toInt(std::floor(y + 0.5))) / 1000.0f;
}

const CombiList& GelView::proteins() const
{
    // With a master the list is fetched anew on each call, even from const methods. The result
    // refers to the member, so a later call can change what an earlier reference shows.
    if (master_)
        Proteins_ = master_->getVisibleProteins();
    return Proteins_;
}

void GelView::renderGel(QPainter& g)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing, AAon_);
    g.setRenderHint(QPainter::TextAntialiasing, AAon_);
    g.fillRect(QRect(QPoint(0, 0), gelSize()),
               gel_color_.isValid() ? gel_color_ : QColor::fromRgba(DefaultGelRgb));
    (void)proteins();
    // paintGel reads Proteins_ directly, so the fetch just above has to come first.
    paintGel(g);
    g.restore();
}

void GelView::ensureImages()
{
    const QSize size = gelSize();
    // New images are needed only after a change of size. Their pixels start undefined, which does
    // not matter for bimage_ because renderGel fills the whole area first.
    if (bimage_.size() != size) {
        bimage_ = QImage(size, QImage::Format_RGB32);
        db_ = QImage(size, QImage::Format_RGB32);
    }
}

const QImage& GelView::paintComponent()
{
    ensureImages();
    // A gel with a side of 0 gives a null image, on which no painter can be opened.
    if (!bimage_.isNull()) {
        QPainter g(&bimage_);
        renderGel(g);
    }
    return bimage_;
}

void GelView::paintGel(QPainter& g)
{
    if (!calculator_)
        return;
    const bool sizeByCAI = sizesByCAI();

    // the MW bounds, like the pH bounds, in either order: a fitted curve may put the heavy
    // proteins at the bottom
    const float mwA = getMass(0);
    const float mwB = getMass(gelHeight());
    const float bottomMW = std::min(mwA, mwB);
    const float topMW = std::max(mwA, mwB);
    // The pH limits are read back from the two edges through the calculator, so the filter matches
    // what the gel shows.
    const float phA = getPh(0);
    const float phB = getPh(gelWidth());
    const float phLow = std::min(phA, phB);
    const float phHigh = std::max(phA, phB);

    g.save();
    g.setPen(Qt::NoPen);
    g.setFont(font_);
    QList<const Protein*> marked;
    const auto spotPosition = [this](float pI, float lnMW) { return drawnPosition(pI, lnMW); };
    // The value acts as an opacity, 0.25 being a quarter opaque. Anything outside the range from 0
    // to just under 1, not-a-number included, counts as fully opaque.
    const bool translucent = spot_transparency_ >= 0.0f && spot_transparency_ < 1.0f;

    const bool sprites = spritesUsable(g);
    placed_.clear();
    placed_.reserve(static_cast<std::size_t>(Proteins_.size()));
    // Remembering the data address lets placedSpots tell later whether the placements still belong
    // to the list.
    placedData_ = Proteins_.proteins().constData();
    const QList<ProteinPtr>& all = Proteins_.proteins();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ProteinPtr& pp = all[i];
        // the records lie scattered on the heap: ask for the ones a few steps ahead early
        if (i + PrefetchDistance < all.size()) {
            const auto* ahead = reinterpret_cast<const char*>(all[i + PrefetchDistance].get());
            for (std::size_t offset = 0; offset < sizeof(Protein); offset += 64)
                __builtin_prefetch(ahead + offset);
        }
        if (!pp) {
            // The empty entry keeps index i of placed_ in step with index i of the list, and
            // not-a-number fails the comparisons of the rectangle selection.
            placed_.push_back({NAN, NAN, NAN});
            continue;
        }
        const Protein& p = *pp;
        const PlacedValues v = placedValues(p);
        const float lnMW = static_cast<float>(std::log(static_cast<double>(v.mw)));
        // Stored before the visibility and range tests, so proteins that are not drawn also have
        // their real values here, as the selection without stored placements would find them.
        placed_.push_back({v.pI, v.mw, lnMW});
        // written so that not-a-number limits or values never pass
        if (!p.isVisible() || !(v.pI >= phLow && v.pI <= phHigh) ||
            !(v.mw >= bottomMW && v.mw <= topMW))
            continue;
        const QPoint pos = spotPosition(v.pI, lnMW);
        const int sx = pos.x();
        const int sy = pos.y();

        // The first active mode decides: membrane, then signal, then codon usage, and only without
        // these the protein's own colour. In the first two modes a value below the map's minimum
        // keeps the plain spot colour, while one equal to it takes the first colour of the map.
        QColor colour = spot_color_;
        if (colorMembrane_) {
            const float t = p.getTMhelices();
            if (map_ && !(t < map_->getMin()) && map_->size() > 0)
                colour = map_->getColor(t);
        } else if (colorSignal_) {
            const float c = p.getCleavageProbability();
            if (map_ && !(c < map_->getMin()) && map_->size() > 0)
                colour = map_->getColor(c);
        } else if (colorCodonUsage_) {
            if (map_ && map_->size() > 0)
                colour = map_->getColor(p.getSignal());
        } else if (p.color) {
            colour = QColor::fromRgba(*p.color);
        }

        const float opacity = translucent ? spot_transparency_ : 1.0f;
        // Sizing by index takes precedence over the two experiments.
        if (sizeByCAI) {
            // a protein without an index (-1) keeps the plain size
            const float cai = p.getSignal();
            const int size = cai == -1.0f || std::isnan(cai)
                                 ? spot_size_
                                 : numtext::round(static_cast<float>(spot_size_) *
                                                  getSignalVisualisationFactor(p));
            fillSpot(g, sprites, sx, sy, size, colour, opacity);
        } else if (enableE1_ || enableE2_) {
            // With both experiments on, two circles share one centre and the second lies over the
            // first. They use the experiments' own colours, so the colour chosen above has no
            // effect in this branch.
            if (enableE1_) {
                fillSpot(g, sprites, sx, sy,
                         numtext::round(static_cast<float>(spot_size_) *
                                        getSignalVisualisationFactor(p, ArrayExperiment1Key)),
                         spotcolor_e1_, std::clamp(transparency_e1_, 0.0f, 1.0f));
            }
            if (enableE2_) {
                fillSpot(g, sprites, sx, sy,
                         numtext::round(static_cast<float>(spot_size_) *
                                        getSignalVisualisationFactor(p, ArrayExperiment2Key)),
                         spotcolor_e2_, std::clamp(transparency_e2_, 0.0f, 1.0f));
            }
        } else {
            fillSpot(g, sprites, sx, sy, spot_size_, colour, opacity);
        }

        if (p.isPaintText()) {
            g.setPen(textColor_);
            g.drawText(sx + spot_size_ / 2 + 3, sy, p.getShortName());
            // Without this reset the following spots that are drawn directly would get an outline.
            g.setPen(Qt::NoPen);
        }
        // Marks are collected and drawn after the loop, so that no later spot covers a ring.
        if (p.isMarked)
            marked.append(&p);
    }

    if (!marked.isEmpty()) {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(textColor_, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (const Protein* p : marked) {
            const PlacedValues v = placedValues(*p);
            const QPoint pos =
                spotPosition(v.pI, static_cast<float>(std::log(static_cast<double>(v.mw))));
            // The ring has a fixed diameter of 14 px, whatever the size of the spot.
            g.drawEllipse(QRect(pos.x() - 7, pos.y() - 7, 14, 14));
        }
    }
    g.restore();
}

void GelView::refresh()
{
    requestRepaint();
    // The mass axis starts with the value at the top edge and ends with the one at the bottom,
    // which is the order autoTick expects. The axes are left alone when the correction is 0 or
    // less.
    if (correction > 0.0f && scale1_ && scale2_ && calculator_) {
        calculator_->update();
        scale1_->autoTick(getMass(0), getMass(gelHeight()));
        scale2_->autoTick(ph1_, ph2_);
        scale1_->requestRepaint();
        scale2_->requestRepaint();
    }
}

void GelView::setMarkedProteins(const QList<ProteinPtr>& list)
{
    // The flag lives in the protein itself, so the old marks must be cleared before the new ones
    // are set; a protein in both lists ends up marked.
    for (const ProteinPtr& p : markedProts_) {
        if (p)
            p->isMarked = false;
    }
    markedProts_.clear();
    for (const ProteinPtr& p : list) {
        if (!p)
            continue;
        p->isMarked = true;
        markedProts_.append(p);
    }
    refresh();
}

void GelView::setSpotSizeVisualisationMethod(std::int16_t method, std::int16_t base)
{
    sizemethod_ = method;
    basesize_ = base;
}

float GelView::sizeFactor(float rel) const
{
    const float base = basesize_;
    // With base 4 and a relative signal of 0.5 the factor is 2 by default, 1 for SQUARE and about
    // 6.6 for EXPONENTIAL. A relative signal of 0 gives 0 in the first two, so that spot is not
    // drawn, but the plain base in the last.
    switch (sizemethod_) {
    case SQUARE:
        return base * rel * rel;
    case EXPONENTIAL:
        return base * static_cast<float>(std::exp(static_cast<double>(rel)));
    default:
        return base * rel;
    }
}

float GelView::getSignalVisualisationFactor(const Protein& p) const
{
    const float minCAI = Protein::getMinSignal();
    const float maxCAI = Protein::getMaxSignal();
    // The signal is scaled to its place between the smallest and the largest: 0.5 in a range of
    // 0.2 to 0.8 gives 0.5.
    return sizeFactor((p.getSignal() - minCAI) / (maxCAI - minCAI));
}

float GelView::getSignalVisualisationFactor(const Protein& p, const QString& key) const
{
    const float minS = Protein::getMinSignal(key);
    const float maxS = Protein::getMaxSignal(key);
    // Scaled within the range of this one key, so two experiments with different ranges can be
    // compared by spot size.
    return sizeFactor((p.getSignal(key) - minS) / (maxS - minS));
}

QList<ProteinPtr> GelView::getSelectedProteins(int x1, int y1, int x2, int y2) const
{
    const float mA = getMass(y1);
    const float mB = getMass(y2);
    const float pA = getPh(x1);
    const float pB = getPh(x2);
    // The corners may be given in any order. The comparisons below are strict, so a protein
    // exactly on an edge is not selected.
    const float lowMW = std::min(mA, mB), highMW = std::max(mA, mB);
    const float lowPH = std::min(pA, pB), highPH = std::max(pA, pB);
    QList<ProteinPtr> found;
    // The list has to be fetched before placedSpots is asked, since the stored placements are
    // checked against the current one.
    const CombiList& list = proteins();
    // the placements of the last paint spare touching every record again; they are
    // rebuilt whenever the gel is painted
    if (const auto* placed = placedSpots(list)) {
        const auto inside = [&](const PlacedSpot& v) {
            return lowMW < v.mw && v.mw < highMW && lowPH < v.pI && v.pI < highPH;
        };
        found.reserve(std::count_if(placed->begin(), placed->end(), inside));
        for (int i = 0; i < list.size(); ++i) {
            if (inside((*placed)[static_cast<std::size_t>(i)]))
                found.append(list.proteins()[i]);
        }
        return found;
    }
    for (const ProteinPtr& p : list) {
        if (!p)
            continue;
        const PlacedValues v = placedValues(*p);
        if (lowMW < v.mw && v.mw < highMW && lowPH < v.pI && v.pI < highPH)
            found.append(p);
    }
    return found;
}

QList<ProteinPtr> GelView::getSelectedProteins(QPoint centre, double radius) const
{
    QList<ProteinPtr> found;
    if (!calculator_)
        return found;
    const CombiList& list = proteins();
    const auto* placed = placedSpots(list);
    for (int i = 0; i < list.size(); ++i) {
        const ProteinPtr& p = list.proteins()[i];
        if (!p)
            continue;
        float pI = 0.0f, lnMW = 0.0f;
        // The stored logarithm saves computing it again for each protein; both branches give the
        // same numbers as long as the records have not changed since the paint.
        if (placed) {
            pI = (*placed)[static_cast<std::size_t>(i)].pI;
            lnMW = (*placed)[static_cast<std::size_t>(i)].lnMW;
        } else {
            const PlacedValues v = placedValues(*p);
            pI = v.pI;
            lnMW = static_cast<float>(std::log(static_cast<double>(v.mw)));
        }
        const QPoint pos = calculator_->getPosition(pI, lnMW);
        const double dx = static_cast<double>(pos.x()) - centre.x();
        const double dy = static_cast<double>(pos.y()) - centre.y();
        // A spot whose centre lies exactly on the circle counts as inside.
        if (std::sqrt(dx * dx + dy * dy) <= radius)
            found.append(p);
    }
    return found;
}

void GelView::drawRect(const QRect& r, bool /*flag*/)
{
    drawRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

void GelView::drawRect(int x1, int y1, int x2, int y2)
{
    // The gel is painted again only if its image is missing or has another size, so moving the
    // rectangle costs just a copy.
    if (bimage_.isNull() || bimage_.size() != gelSize())
        paintComponent();
    // Drawing on a copy leaves bimage_ without marks for the next rectangle.
    db_ = bimage_.copy();
    // With an empty or reversed rectangle db_ stays the plain gel, which removes the rectangle of
    // an earlier call.
    if (x1 < x2 && y1 < y2 && !db_.isNull()) {
        QPainter g(&db_);
        g.setFont(font_);
        const QFontMetrics fm(font_);
        g.setPen(Qt::red);
        g.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
        const int a = fm.ascent();
        // The masses at the two edges are written left of the rectangle in kDa, and the pH values
        // of its sides above it.
        const QString top =
            numtext::format(getMass(numtext::toInt(std::floor(y1 + 0.5))) / 1000.0f, u"0") +
            QStringLiteral(" kDa");
        const QString bottom =
            numtext::format(getMass(numtext::toInt(std::floor(y2 + 0.5))) / 1000.0f, u"0") +
            QStringLiteral(" kDa");
        g.drawText(x1 - 5 - fm.horizontalAdvance(top), y1 + a, top);
        g.drawText(x1 - 5 - fm.horizontalAdvance(bottom), y2, bottom);
        g.drawText(x1 - 5, y1 - a, numtext::format(getPh(x1), u"0.0"));
        g.drawText(x2 - 5, y1 - a, numtext::format(getPh(x2), u"0.0"));

        // The count comes from the same selection method with the same corners, so it tells what
        // such a selection would return.
        const QString count =
            QString::number(getSelectedProteins(x1, y1, x2, y2).size()) + QStringLiteral(" spots");
        const int h = fm.height();
        const int tw = fm.horizontalAdvance(count);
        const int ym = y1 + (y2 - y1) / 2;
        const QRect box(x2 + 8, ym - h, tw + 6, h + 6);
        g.fillRect(box, Qt::white);
        g.setPen(Qt::blue);
        g.drawRect(box);
        g.drawText(x2 + 10, ym, count);
    }
    showBand();
}

QPoint GelView::drawnPosition(float pI, float lnMW) const
{
    QPoint pos = calculator_->getPosition(pI, lnMW);
    // The correction stretches the running distance before the spot is transformed: y 100 with a
    // correction of 1.2 becomes 120. There is no test for a missing calculator here, so the
    // callers have to make it.
    pos.setY(numtext::toInt(
        std::floor(static_cast<double>(static_cast<float>(pos.y()) * correction) + 0.5)));
    return transformSpot(pos.x(), pos.y());
}

bool GelView::sizesByCAI() const
{
    // A bound of -1 stands for no index; one bound that differs from it is enough.
    return arrayData_ && (Protein::getMaxSignal() != -1.0f || Protein::getMinSignal() != -1.0f);
}

int GelView::drawnSpotSize(const Protein& p, bool sizeByCAI) const
{
    const auto scaled = [this](float factor) {
        return numtext::round(static_cast<float>(spot_size_) * factor);
    };
    if (sizeByCAI) {
        const float cai = p.getSignal();
        return cai == -1.0f || std::isnan(cai) ? spot_size_
                                               : scaled(getSignalVisualisationFactor(p));
    }
    if (enableE1_ || enableE2_) {
        // Both experiment circles share a centre, so the larger one gives the extent of the spot.
        // The branches follow the order used in paintGel and must stay in step with it.
        int size = 0;
        if (enableE1_)
            size = std::max(size, scaled(getSignalVisualisationFactor(p, ArrayExperiment1Key)));
        if (enableE2_)
            size = std::max(size, scaled(getSignalVisualisationFactor(p, ArrayExperiment2Key)));
        return size;
    }
    return spot_size_;
}

ProteinPtr GelView::proteinAt(QPoint mouse) const
{
    if (!calculator_)
        return {};
    const float topMW = getMass(0);
    const float bottomMW = getMass(gelHeight());
    const float phA = getPh(0);
    const float phB = getPh(gelWidth());
    const float phLow = std::min(phA, phB);
    const float phHigh = std::max(phA, phB);
    const bool sizeByCAI = sizesByCAI();
    const QList<ProteinPtr>& all = proteins().proteins();
    // later spots are painted over earlier ones
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const ProteinPtr& pp = all[i];
        if (!pp || !pp->isVisible())
            continue;
        const PlacedValues v = placedValues(*pp);
        if (!(v.pI >= phLow && v.pI <= phHigh) || !(v.mw >= bottomMW && v.mw <= topMW))
            continue;
        const QPoint centre =
            drawnPosition(v.pI, static_cast<float>(std::log(static_cast<double>(v.mw))));
        // The same upper limit as in fillSpot, so the area that reacts matches the area painted.
        const int size = std::clamp(drawnSpotSize(*pp, sizeByCAI), 0, MaxSpotSize);
        // One pixel of tolerance is added and the reach is at least 3 px, so tiny spots can still
        // be hit: size 5 gives 3.5 and size 2 gives 3.
        const double reach = std::max(size / 2.0 + 1.0, 3.0);
        const double dx = static_cast<double>(mouse.x()) - centre.x();
        const double dy = static_cast<double>(mouse.y()) - centre.y();
        if (dx * dx + dy * dy <= reach * reach)
            return pp;
    }
    return {};
}

QString GelView::toolTipText(QPoint mouse) const
{
    const ProteinPtr top = proteinAt(mouse);
    if (!top)
        return QStringLiteral("Right click on spots to open context menu");
    const Protein& p = *top;
    // names come from files and the web: never let them act as markup
    QString text =
        QStringLiteral("<html><font face=\"sansserif\">") + p.getShortName().toHtmlEscaped();
    // The full name gets its own line only when it differs from the short one.
    if (p.getName() != p.getShortName())
        text += QStringLiteral("<br>") + p.getName().toHtmlEscaped();
    if (p.getCleavageProbability() > 0.5f) {
        text += QStringLiteral("<br><font color=\"red\">Predicted secretory protein:<br>"
                               "Cleavage probability: ") +
                numtext::floatText(p.getCleavageProbability()) +
                QStringLiteral("<br>Cleavage position: ") +
                QString::number(p.getCleavagePosition()) + QStringLiteral("</font>");
    }
    // A single predicted helix is not reported; the text starts at two.
    if (p.getTMhelices() > 1) {
        text += QStringLiteral("<br><font color=\"green\">Predicted membrane protein:<br>"
                               "Predicted membrane helices: ") +
                QString::number(p.getTMhelices()) + QStringLiteral("</font>");
    }
    // Both bounds must be set here, whereas sizesByCAI is content with one.
    if (Protein::getMaxSignal() != -1.0f && Protein::getMinSignal() != -1.0f) {
        text += QStringLiteral("<br><font color=\"blue\">CAI: ") +
                numtext::floatText(p.getSignal()) + QStringLiteral("</font>");
    }
    text += QStringLiteral("</font></html>");
    return text;
}

void GelView::dispose()
{
    // The calculator was given this view as its target, so it is detached before the rest is
    // cleared.
    if (calculator_)
        calculator_->setTargetGel(nullptr);
    // Without the master, proteins() returns the emptied list instead of fetching a new one.
    master_ = nullptr;
    defaultSetting_.reset();
    actualSetting_.reset();
    scale1_ = nullptr;
    scale2_ = nullptr;
    Proteins_.clearList();
    placed_.clear();
    // The address must go together with the placements, because a later list could be allocated at
    // the same place.
    placedData_ = nullptr;
}

} // namespace spotrix
