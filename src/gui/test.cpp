#include "gui/test.h"

namespace spotrix::applet {

test::test(bool standalone, QWidget* parent) : QWidget(parent), isStandalone_(standalone) {}

QString test::getParameter(const QString& key, const QString& def) const
{
    if (!isStandalone_)
        return parameters_.value(key, def);
    const QByteArray name = key.toLocal8Bit();
    if (name.isEmpty() || name.contains('=') || !qEnvironmentVariableIsSet(name.constData()))
        return def;
    return qEnvironmentVariable(name.constData());
}

} // namespace spotrix::applet
