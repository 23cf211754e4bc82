#include "model/Console.h"

#include <cstdio>
#include <mutex>

namespace spotrix {

namespace {

std::function<void(const QByteArray&)>& sink()
{
    static std::function<void(const QByteArray&)> s;
    return s;
}

} // namespace

void setConsoleSink(std::function<void(const QByteArray&)> s)
{
    sink() = std::move(s);
}

void consoleLine(const QString& text)
{
    static std::mutex mutex;
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (const auto& to = sink()) {
        to(line.toUtf8());
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    const std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace spotrix
