#pragma once

#include <QString>

#include <functional>

namespace spotrix {

/// Writes one diagnostic line to standard error: the program's only console channel for
/// failures the user need not see. Line breaks inside the text are folded to spaces so that
/// every call stays one line. Safe to call from any thread; lines never interleave.
void consoleLine(const QString& text);

/// Hands every later console line (folded, without its line feed) to sink instead of writing it
/// to standard error; an empty sink restores standard error. For a program whose standard error
/// may block (a server): set it before other threads start, reset it after they end.
void setConsoleSink(std::function<void(const QByteArray&)> sink);

} // namespace spotrix
