#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPainter;

namespace spotrix {

/// A short text drawn vertically in the font and text colour of a widget (chart axis titles):
/// turned clockwise or counter-clockwise, or, for Chinese, Japanese and Korean text, with the
/// characters stacked upright. Follows the widget's font changes. GUI thread only.
class VTextIcon : public QObject {
    Q_OBJECT
public:
    static constexpr std::int32_t ROTATE_DEFAULT = 0;
    static constexpr std::int32_t ROTATE_NONE = 1;
    static constexpr std::int32_t ROTATE_LEFT = 2;
    static constexpr std::int32_t ROTATE_RIGHT = 4;
    static constexpr std::int32_t DEFAULT_CJK = ROTATE_NONE;
    static constexpr std::int32_t DEFAULT_MUST_ROTATE = ROTATE_LEFT;
    static constexpr std::int32_t DEFAULT_ROMAN = ROTATE_RIGHT;
    static constexpr std::int32_t LEGAL_MUST_ROTATE = ROTATE_LEFT | ROTATE_RIGHT;
    static constexpr std::int32_t LEGAL_ROMAN = ROTATE_NONE | ROTATE_LEFT | ROTATE_RIGHT;
    static constexpr std::int32_t POSITION_NORMAL = 0;
    static constexpr std::int32_t POSITION_TOP_RIGHT = 1;
    static constexpr std::int32_t POSITION_FAR_TOP_RIGHT = 2;
    static constexpr int kBufferSpace = 5;

    VTextIcon(QWidget* component, const QString& label, std::int32_t rotateHint = ROTATE_DEFAULT);

    void setLabel(const QString& label);
    [[nodiscard]] int getIconWidth() const { return fWidth_; }
    [[nodiscard]] int getIconHeight() const { return fHeight_; }
    [[nodiscard]] std::int32_t rotation() const { return fRotation_; }
    void paintIcon(QPainter& g, int x, int y) const;

    /// The rotation for label: CJK text stands upright whatever the hint; otherwise a hint
    /// that the script allows, else the script's default.
    [[nodiscard]] static std::int32_t verifyRotation(const QString& label, std::int32_t hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void calcDimensions();
    void recalcDimensions();

    QString fLabel_;
    std::int32_t fRotation_;
    QPointer<QWidget> fComponent_;
    QStringList fCharStrings_;
    std::vector<int> fCharWidths_;
    std::vector<std::int32_t> fPosition_;
    int fWidth_ = 0;
    int fHeight_ = 0;
    int fCharHeight_ = 0;
    int fDescent_ = 0;
};

} // namespace spotrix
