#pragma once

#include <QString>

namespace spotrix {

/// The path with its file ending replaced by `ending` (which includes its point): when the
/// last path element holds a ".", everything from the last "." of the path on is replaced;
/// otherwise the ending is appended. "run/a.txt" -> "run/a.mox", "my.dir/a" -> "my.dir/a.mox".
[[nodiscard]] QString withEnding(const QString& path, const QString& ending);

} // namespace spotrix
