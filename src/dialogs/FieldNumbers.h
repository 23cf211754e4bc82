#pragma once

#include <QString>

#include <optional>

namespace spotrix {

/// A decimal integer typed into a field, read as strictly as the fields expect: an optional
/// sign and digits only, no blanks, within the int range. nullopt otherwise.
[[nodiscard]] std::optional<int> parseFieldInt(const QString& text);

/// A decimal number typed into a field: surrounding blanks are ignored; infinite and
/// not-a-number values are refused. nullopt otherwise.
[[nodiscard]] std::optional<float> parseFieldFloat(const QString& text);

} // namespace spotrix
