#pragma once

#include <QtGlobal>

namespace spotrix {

/// A display colour as 0xAARRGGBB, the layout of QRgb, so the GUI turns it into a QColor with
/// QColor::fromRgba(). The model keeps colours in this form to stay free of QtGui; "no colour"
/// is an empty std::optional<ArgbColor>.
using ArgbColor = quint32;

[[nodiscard]] constexpr ArgbColor argb(int r, int g, int b, int a = 255)
{
    return (ArgbColor(a & 0xff) << 24) | (ArgbColor(r & 0xff) << 16) | (ArgbColor(g & 0xff) << 8)
        | ArgbColor(b & 0xff);
}

} // namespace spotrix
