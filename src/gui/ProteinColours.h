#pragma once

#include "model/ArgbColor.h"

#include <QStringView>

#include <optional>

namespace spotrix {

/// The colour of a named entry of the protein "Color" menus ("RED", "BLUE", "GREEN", "BLACK");
/// nullopt for any other label, such as "Other", which asks the user instead.
[[nodiscard]] inline std::optional<ArgbColor> namedProteinColour(QStringView label)
{
    if (label == u"RED")
        return argb(255, 0, 0);
    if (label == u"BLUE")
        return argb(0, 0, 255);
    if (label == u"GREEN")
        return argb(0, 255, 0);
    if (label == u"BLACK")
        return argb(0, 0, 0);
    return std::nullopt;
}

} // namespace spotrix
