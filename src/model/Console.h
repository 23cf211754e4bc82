#pragma once

#include <QString>

namespace spotrix {

/// Writes one diagnostic line to standard error: the program's only console channel for
/// failures the user need not see. Line breaks inside the text are folded to spaces so that
/// every call stays one line. Safe to call from any thread; lines never interleave.
void consoleLine(const QString& text);

} // namespace spotrix
