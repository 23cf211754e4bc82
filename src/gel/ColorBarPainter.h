#pragma once

#include <QSize>

class QPainter;

namespace spotrix {

class ColorMap;

/// Paints the colour legend of a map into g over an area of the given size: a vertical ramp
/// with the map's first colour at the bottom and its last at the top, one pixel row at a
/// time, right of the labels of the map's maximum (top) and minimum (bottom), formatted
/// "0.00" in black with g's current font. Nothing is painted without a map.
void paintColorBar(QPainter& g, QSize size, const ColorMap* map);

} // namespace spotrix
