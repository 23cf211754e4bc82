#pragma once

#include <QString>

#include <stdexcept>

namespace spotrix {

/// One of the two variables of a correlation is constant. The message names that variable:
/// "x" or "y" (what() holds the same text).
class ZeroVarianceException : public std::runtime_error {
public:
    explicit ZeroVarianceException(const QString& variable)
        : std::runtime_error(variable.toStdString()), message_(variable)
    {
    }

    [[nodiscard]] QString getMessage() const { return message_; }

private:
    QString message_;
};

} // namespace spotrix
