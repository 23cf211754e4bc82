/*
 * Measures and draws a vertical label. verifyRotation settles the direction from the script and
 * the hint, calcDimensions derives the size and, for stacked text, the data of each character, and
 * paintIcon draws from these stored values. An event filter on the widget repeats the measuring
 * when its font changes, so that size and drawing stay in step.
 */
#include "expgel/VTextIcon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace spotrix {

namespace {

const QString DrawsInTopRight = QStringLiteral(
    "\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9"
    "\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6");
const QString DrawsInFarTopRight = QStringLiteral("\u3001\u3002");
constexpr double NINETY_DEGREES = 90.0; // QPainter turns in degrees

} // namespace

VTextIcon::VTextIcon(QWidget* component, const QString& label, std::int32_t rotateHint)
    : QObject(component), fLabel_(label), fRotation_(verifyRotation(label, rotateHint)),
      fComponent_(component)
{
    calcDimensions();
    if (component)
        component->installEventFilter(this);
}

std::int32_t VTextIcon::verifyRotation(const QString& label, std::int32_t hint)
{
    bool cjk = false;
    bool rtl = false;
    for (const QChar c : label) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DFF) ||
            (u >= 0x3040 && u <= 0x30FF) || (u >= 0xF900 && u <= 0xFAFF))
            cjk = true;
        if (u >= 0x0590 && u <= 0x074F)
            rtl = true;
    }
    // One such character decides for the whole label, even beside right-to-left letters.
    if (cjk)
        return DEFAULT_CJK;
    const std::int32_t legal = rtl ? LEGAL_MUST_ROTATE : LEGAL_ROMAN;
    // A hint of 0 shares no bit with either mask and gives the default. ROTATE_NONE (1) against
    // LEGAL_MUST_ROTATE (2 | 4 = 6) also yields 0, so right-to-left text is turned left instead.
    if ((hint & legal) != 0)
        return hint;
    return rtl ? DEFAULT_MUST_ROTATE : DEFAULT_ROMAN;
}

void VTextIcon::setLabel(const QString& label)
{
    fLabel_ = label;
    // The present rotation serves as the hint, so a direction that the new label's script allows
    // is kept.
    fRotation_ = verifyRotation(label, fRotation_);
    recalcDimensions();
}

void VTextIcon::calcDimensions()
{
    const QFontMetrics fm(fComponent_ ? fComponent_->font() : QFont());
    fCharHeight_ = fm.ascent() + fm.descent();
    fDescent_ = fm.descent();
    if (fRotation_ == ROTATE_NONE) {
        fCharStrings_.clear();
        fCharWidths_.clear();
        fPosition_.clear();
        int widest = 0;
        for (const QChar c : fLabel_) {
            const QString s(c);
            const int w = fm.horizontalAdvance(s);
            fCharStrings_ << s;
            fCharWidths_.push_back(w);
            fPosition_.push_back(DrawsInTopRight.contains(c)      ? POSITION_TOP_RIGHT
                                 : DrawsInFarTopRight.contains(c) ? POSITION_FAR_TOP_RIGHT
                                                                  : POSITION_NORMAL);
            widest = std::max(widest, w);
        }
        fWidth_ = widest;
        // The first baseline lies a full line height down, so the last character's descent reaches
        // below the stack: 4 characters of height 16 with descent 3 need 67.
        fHeight_ = fCharHeight_ * static_cast<int>(fLabel_.size()) + fDescent_;
    } else {
        fWidth_ = fCharHeight_;
        fHeight_ = fm.horizontalAdvance(fLabel_) + 2 * kBufferSpace;
    }
}

void VTextIcon::recalcDimensions()
{
    const int w = fWidth_;
    const int h = fHeight_;
    calcDimensions();
    if ((w != fWidth_ || h != fHeight_) && fComponent_)
        fComponent_->updateGeometry();
}

bool VTextIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fComponent_ && event->type() == QEvent::FontChange)
        recalcDimensions();
    // Returning false lets the widget handle the event itself as well.
    return false;
}

void VTextIcon::paintIcon(QPainter& g, int x, int y) const
{
    g.save();
    if (fComponent_) {
        g.setPen(fComponent_->palette().color(fComponent_->foregroundRole()));
        g.setFont(fComponent_->font());
    }
    if (fRotation_ == ROTATE_RIGHT) {
        g.translate(x, y);
        g.rotate(NINETY_DEGREES);
        // After the clockwise turn local y points left on the screen, so a baseline at -fDescent_
        // leaves the descenders just enough room to the right of x.
        g.drawText(kBufferSpace, -fDescent_, fLabel_);
    } else if (fRotation_ == ROTATE_LEFT) {
        // The text runs upwards here, so the origin is the bottom right corner of the icon.
        g.translate(x + fWidth_, y + fHeight_);
        g.rotate(-NINETY_DEGREES);
        g.drawText(kBufferSpace, -fDescent_, fLabel_);
    } else {
        int yPos = y + fCharHeight_;
        // With a line height of 18, t is 6: top-right characters move 3 right and 6 up, far
        // top-right ones 6 right and 12 up.
        const int t = fCharHeight_ / 3;
        for (qsizetype i = 0; i < fCharStrings_.size(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (fPosition_[k] == POSITION_NORMAL)
                g.drawText(x + (fWidth_ - fCharWidths_[k]) / 2, yPos, fCharStrings_[i]);
            else if (fPosition_[k] == POSITION_TOP_RIGHT)
                g.drawText(x + t / 2, yPos - t, fCharStrings_[i]);
            else
                g.drawText(x + (fCharHeight_ - t) / 2, yPos - (fCharHeight_ - t), fCharStrings_[i]);
            yPos += fCharHeight_;
        }
    }
    g.restore();
}

} // namespace spotrix
