/*
 * Turns the text of input fields into numbers and gives nullopt for text that does not qualify.
 * The integer parser walks the characters itself; the float parser leaves the syntax to Qt's C
 * locale, so the decimal sign is a point whatever the user's locale.
 */
#include "dialogs/FieldNumbers.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace spotrix {

std::optional<int> parseFieldInt(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Lets 2147483648 through because "-2147483648" needs it; the range check after the sign
        // refuses it when positive. Stopping here also keeps value from overflowing on long digit
        // runs.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> parseFieldFloat(const QString& text)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace spotrix
