#pragma once

#include "gel/ColorMap.h"
#include "gel/GelSetting.h"
#include "gel/gelSettings.h"
#include "model/CombiList.h"
#include "model/Protein.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace spotrix {

class Axis;
class PositionCalculator;
class simpleMaster;

/// The simulated two-dimensional gel without any widget: its state (pH and MW limits, the
/// running-time correction, spot size and colours, colour modes, array-data sizing, marked
/// proteins) and the painting of one spot per visible protein at x = pI, y = ln(MW) through
/// its position calculator. Limits: ph1/ph2 at the left/right edge, mass1 (Da) at the bottom
/// edge, mass2 at the top. Drawn y positions are multiplied by `correction`.
/// The proteins are read from the master at every paint and query. Paints into any QPainter;
/// the widget `gel`, printing, image export and the batch renderer share it. GUI thread only.
class GelView {
public:
    static constexpr std::int16_t LINEAR = 0;
    static constexpr std::int16_t SQUARE = 1;
    static constexpr std::int16_t EXPONENTIAL = 2;

    /// Defaults only: no master and no calculator (a subclass installs its own).
    GelView();
    /// Reads its proteins from master and installs the default position calculator.
    explicit GelView(simpleMaster* master);
    /// As above and keeps the MW axis and the pH axis in step (not owned).
    GelView(simpleMaster* master, Axis* massAxis, Axis* pHAxis);
    virtual ~GelView();
    GelView(const GelView&) = delete;
    GelView& operator=(const GelView&) = delete;

    // ---- size (pixels) and limits
    /// The largest side of a gel in pixels. A gel keeps two pictures of its size (the gel and
    /// its rubber-band copy), 400 MB each at this size.
    static constexpr int MaxSidePx = 10000;
    /// A widget overrides this with its own size.
    [[nodiscard]] virtual QSize gelSize() const { return size_; }
    [[nodiscard]] int gelWidth() const { return gelSize().width(); }
    [[nodiscard]] int gelHeight() const { return gelSize().height(); }
    /// A widget overrides this to resize itself and then calls the base.
    virtual void setGelSize(QSize s);
    [[nodiscard]] float ph1() const { return ph1_; }
    [[nodiscard]] float ph2() const { return ph2_; }
    [[nodiscard]] float mass1() const { return mass1_; }
    [[nodiscard]] float mass2() const { return mass2_; }
    void setPhRange(float ph1, float ph2);

    /// Running-time correction factor: drawn y positions are multiplied by it.
    float correction = 1.0f;

    // ---- applying limits and settings
    /// Explicit limits (bottom MW, top MW in Da); resets the correction to 1.0.
    virtual void setGel(float mass1, float mass2, float ph1, float ph2);
    /// Calibration from two marker bands: the running distance is taken as linear in ln(MW);
    /// the MW range is derived for the running length and the current pH range is kept.
    virtual void setGel(float cmass1, float cmass2, float dist1, float dist2, float length);
    virtual void setGel(const gelSettings& s);
    /// Limits, size, colours, anti-aliasing, colour map and colour modes of a stored record.
    virtual void setGel(const GelSetting& s);
    [[nodiscard]] GelSetting getSettings() const;
    [[nodiscard]] static GelSetting getDefaultGelSetting();
    void setDefaultSetting(const gelSettings& s) { defaultSetting_ = s; }
    [[nodiscard]] const std::optional<gelSettings>& getDefaultSetting() const
    {
        return defaultSetting_;
    }
    [[nodiscard]] const std::optional<gelSettings>& getActualSetting() const
    {
        return actualSetting_;
    }
    void setActualSetting(const gelSettings& s) { actualSetting_ = s; }

    // ---- position queries
    void addPositionCalculator(std::unique_ptr<PositionCalculator> c);
    [[nodiscard]] PositionCalculator* getPositionCalculator() const { return calculator_.get(); }
    /// pH at pixel column x.
    [[nodiscard]] virtual float getPh(int x) const;
    /// MW (Da) at pixel row y of the drawn gel (correction included); brings the calculator
    /// up to date first.
    [[nodiscard]] virtual float getMass(int y) const;
    /// kDa at row y rounded to a whole pixel (axis labels).
    [[nodiscard]] float getValue(double y) const;
    /// Calculator positions to screen positions and back: the identity here.
    [[nodiscard]] virtual QPoint transformSpot(int x, int y) const { return {x, y}; }
    [[nodiscard]] virtual QPoint inverseTransformSpot(int x, int y) const { return {x, y}; }

    // ---- painting
    /// Fills the whole area with the gel colour and paints the spots (the component's paint).
    void renderGel(QPainter& g);
    /// Paints the spots, labels and marking rings into g.
    virtual void paintGel(QPainter& g);
    /// The gel image of the current state at the current size (repainted on every call).
    const QImage& paintComponent();
    /// The painted gel image of the last paint (null before the first).
    [[nodiscard]] const QImage& gelImage() const { return bimage_; }
    /// The gel image with the rubber band of the last drawRect.
    [[nodiscard]] const QImage& bandImage() const { return db_; }
    /// Asks for a repaint and brings both axes up to date with the current limits.
    void refresh();
    /// Asks whatever shows the gel to paint it again; a widget overrides it.
    virtual void requestRepaint() {}
    /// The band image is ready to be shown until the next ordinary repaint.
    virtual void showBand() {}
    /// Font of labels and band read-outs (pixel-sized).
    void setLabelFont(const QFont& f) { font_ = f; }
    [[nodiscard]] const QFont& labelFont() const { return font_; }

    // ---- selection, rubber band, tool tip
    /// Proteins strictly inside the pH x MW box spanned by two pixel corners, in list order;
    /// the visibility flag is not consulted.
    [[nodiscard]] virtual QList<ProteinPtr> getSelectedProteins(int x1, int y1, int x2,
                                                                int y2) const;
    /// Proteins whose uncorrected calculator position lies within radius pixels of centre.
    [[nodiscard]] virtual QList<ProteinPtr> getSelectedProteins(QPoint centre, double radius) const;
    /// Draws the rubber band from (x1, y1) to (x2, y2) with its read-outs and the spot count
    /// into the band image (only for a drag towards the lower right) and shows it.
    void drawRect(int x1, int y1, int x2, int y2);
    /// The same for the rectangle's corners; the count is always shown.
    void drawRect(const QRect& r, bool flag);
    /// The protein whose spot is drawn on top at a mouse position: of the shown proteins whose
    /// spot covers the point (give or take a pixel, and never less than 3 pixels from its
    /// centre), the one painted last. Null where no shown spot is. Clicks and tool tips ask
    /// this, so they name the same protein.
    [[nodiscard]] ProteinPtr proteinAt(QPoint mouse) const;
    /// The HTML tool tip for the mouse position: about proteinAt(mouse).
    [[nodiscard]] QString toolTipText(QPoint mouse) const;

    // ---- plain settings
    void setSpotSize(int s) { spot_size_ = s; }
    [[nodiscard]] int getSpotSize() const { return spot_size_; }
    void setSpotColor(const QColor& c) { spot_color_ = c; }
    [[nodiscard]] const QColor& getSpotColor() const { return spot_color_; }
    /// Opacity of spots; 1.0 = opaque, values outside 0..1 draw opaque.
    void setSpotTransparency(float t) { spot_transparency_ = t; }
    [[nodiscard]] float getSpotTransparency() const { return spot_transparency_; }
    void setTextColor(const QColor& c) { textColor_ = c; }
    [[nodiscard]] const QColor& getTextColor() const { return textColor_; }
    virtual void setGelColor(const QColor& c) { gel_color_ = c; }
    [[nodiscard]] const QColor& getGelColor() const { return gel_color_; }
    /// The one colour map of every colour mode (none: the modes paint with the spot colour).
    void setMembraneColorMap(std::optional<ColorMap> map) { map_ = std::move(map); }
    [[nodiscard]] const std::optional<ColorMap>& getMembraneColorMap() const { return map_; }
    void colorMembrane(bool b) { colorMembrane_ = b; }
    void colorSignal(bool b) { colorSignal_ = b; }
    void colorCAI(bool b) { colorCodonUsage_ = b; }
    [[nodiscard]] bool isColorMembrane() const { return colorMembrane_; }
    [[nodiscard]] bool isColorSignal() const { return colorSignal_; }
    [[nodiscard]] bool isColorCAI() const { return colorCodonUsage_; }
    void setAntiAlias(bool b) { AAon_ = b; }
    [[nodiscard]] bool isAntiAlias() const { return AAon_; }
    void setMarkedProteins(const QList<ProteinPtr>& list);
    [[nodiscard]] const QList<ProteinPtr>& getMarkedProteins() const { return markedProts_; }

    void setSpotSizeVisualisationMethod(std::int16_t method, std::int16_t base);
    [[nodiscard]] std::int16_t getSpotSizeVisualisationMethod() const { return sizemethod_; }
    [[nodiscard]] std::int16_t getSpotSizeVisualisationBaseSize() const { return basesize_; }
    void setArrayDataVisualisation(bool b) { arrayData_ = b; }
    [[nodiscard]] bool isArrayDataVisualisation() const { return arrayData_; }
    void setEnableE1(bool b) { enableE1_ = b; }
    [[nodiscard]] bool isEnableE1() const { return enableE1_; }
    void setEnableE2(bool b) { enableE2_ = b; }
    [[nodiscard]] bool isEnableE2() const { return enableE2_; }
    void setSpotcolor_e1(const QColor& c) { spotcolor_e1_ = c; }
    [[nodiscard]] const QColor& getSpotcolor_e1() const { return spotcolor_e1_; }
    void setSpotcolor_e2(const QColor& c) { spotcolor_e2_ = c; }
    [[nodiscard]] const QColor& getSpotcolor_e2() const { return spotcolor_e2_; }
    void setTransparency_e1(float f) { transparency_e1_ = f; }
    [[nodiscard]] float getTransparency_e1() const { return transparency_e1_; }
    void setTransparency_e2(float f) { transparency_e2_ = f; }
    [[nodiscard]] float getTransparency_e2() const { return transparency_e2_; }
    void setBasesize_e1(std::int16_t s) { basesize_e1_ = s; }
    [[nodiscard]] std::int16_t getBasesize_e1() const { return basesize_e1_; }
    void setBasesize_e2(std::int16_t s) { basesize_e2_ = s; }
    [[nodiscard]] std::int16_t getBasesize_e2() const { return basesize_e2_; }

    /// Size factor of a spot from the codon adaptation index relative to the extremes over
    /// all proteins, by the size method; not-a-number when the extremes are equal.
    [[nodiscard]] float getSignalVisualisationFactor(const Protein& p) const;
    /// The same for a named array-experiment value.
    [[nodiscard]] float getSignalVisualisationFactor(const Protein& p, const QString& key) const;

    /// The proteins the gel shows: re-read from the master.
    [[nodiscard]] const CombiList& proteins() const;
    [[nodiscard]] simpleMaster* getMaster() const { return master_; }
    /// Ends the gel's use: detaches the calculator and drops master, settings and axes.
    virtual void dispose();

private:
    /// Screen pixel of a spot centre, run-time correction included, as painted.
    [[nodiscard]] QPoint drawnPosition(float pI, float lnMW) const;
    /// Pixel size of a protein's painted spot (the larger of the two array spots).
    [[nodiscard]] int drawnSpotSize(const Protein& p, bool sizeByCAI) const;
    [[nodiscard]] bool sizesByCAI() const;

    /// Where a protein was placed at the last paint: the values the queries compare.
    struct PlacedSpot {
        float pI;
        float mw;
        float lnMW;
    };

    [[nodiscard]] float sizeFactor(float rel) const;
    void ensureImages();
    /// The placements of the last paint when they still describe the current list.
    [[nodiscard]] const std::vector<PlacedSpot>* placedSpots(const CombiList& list) const;
    void fillSpot(QPainter& g, bool sprites, int x, int y, int size, const QColor& colour,
                  float opacity);

    simpleMaster* master_ = nullptr;
    mutable CombiList Proteins_;
    float ph1_ = 3.0f;
    float ph2_ = 10.0f;
    float mass1_ = 0.0f;
    float mass2_ = 0.0f;
    std::optional<gelSettings> defaultSetting_;
    std::optional<gelSettings> actualSetting_;
    int spot_size_ = 5;
    QColor spot_color_ = Qt::black;
    float spot_transparency_ = 1.0f;
    QColor textColor_ = Qt::red;
    QColor gel_color_;
    std::optional<ColorMap> map_;
    bool colorMembrane_ = false;
    bool colorSignal_ = false;
    bool colorCodonUsage_ = false;
    bool AAon_ = true;
    Axis* scale1_ = nullptr;
    Axis* scale2_ = nullptr;
    QList<ProteinPtr> markedProts_;
    QImage bimage_;
    QImage db_;
    std::unique_ptr<PositionCalculator> calculator_;
    bool arrayData_ = true;
    std::int16_t sizemethod_ = LINEAR;
    std::int16_t basesize_ = 3;
    bool enableE1_ = false;
    bool enableE2_ = false;
    QColor spotcolor_e1_ = Qt::black;
    QColor spotcolor_e2_ = Qt::black;
    float transparency_e1_ = 0.5f;
    float transparency_e2_ = 0.5f;
    std::int16_t basesize_e1_ = 3;
    std::int16_t basesize_e2_ = 3;
    QSize size_ = QSize(600, 400);
    QFont font_;
    std::vector<PlacedSpot> placed_;
    const ProteinPtr* placedData_ = nullptr;
    // pictures of filled spots by colour, size and smoothing, blitted instead of filling an
    // ellipse per protein
    QHash<quint64, QImage> sprites_;
};

/// The array-experiment keys of the two ellipse layers.
inline const QString ArrayExperiment1Key = QStringLiteral("Array Experiment 1");
inline const QString ArrayExperiment2Key = QStringLiteral("Array Experiment 2");

} // namespace spotrix
