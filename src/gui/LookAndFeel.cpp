/*
 * Turns a look-and-feel id into a Qt style and palette and applies them to the application. Text
 * from the settings is first normalised by lookAndFeelId; installLookAndFeel then maps the id
 * through realise to a style key and an optional palette. The application and the id remembered in
 * current() change only after the style has been created. While that id is empty,
 * currentLookAndFeel derives one from the running style.
 */
#include "gui/LookAndFeel.h"

#include "model/Console.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>

namespace spotrix {

namespace {

const QString QtPrefix = QStringLiteral("qt:");

// formerClass is only compared with stored text. Each id here also needs its branch in realise, or
// the theme would be offered but refused on installation.
struct NamedTheme {
    const char* id;
    const char* formerClass;
};

// historical class names accepted from old settings files as aliases of our ids
constexpr NamedTheme Named[] = {
    {"Plastic3D", "com.jgoodies.looks.plastic.Plastic3DLookAndFeel"},
    {"PlasticXP", "com.jgoodies.looks.plastic.PlasticXPLookAndFeel"},
    {"Windows-JGoodies", "com.jgoodies.looks.windows.WindowsLookAndFeel"},
    {"Liquid", "com.birosoft.liquid.LiquidLookAndFeel"},
};

QString& current()
{
    static QString id;
    return id;
}

QPalette lightPalette(const QColor& button, const QColor& window, const QColor& highlight)
{
    // This constructor derives the other colours from button and window; the calls below then fix
    // the text roles, so that text is black on white whatever shades a theme passes.
    QPalette p(button, window);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    return p;
}

struct Realisation {
    QString styleKey;
    std::optional<QPalette> palette; // none: the style's standard palette
};

std::optional<Realisation> realise(const QString& id)
{
    if (id == QLatin1String("Plastic3D")) {
        QPalette p = lightPalette(QColor(0xDD, 0xE3, 0xEA), QColor(0xD5, 0xDC, 0xE6),
                                  QColor(0x4A, 0x6E, 0x9C));
        p.setColor(QPalette::Light, Qt::white);
        p.setColor(QPalette::Dark, QColor(0x7A, 0x86, 0x96));
        return Realisation{QStringLiteral("Fusion"), p};
    }
    if (id == QLatin1String("PlasticXP"))
        return Realisation{QStringLiteral("Fusion"),
                           lightPalette(QColor(0xEC, 0xE9, 0xD8), QColor(0xEC, 0xE9, 0xD8),
                                        QColor(0x31, 0x6A, 0xC5))};
    if (id == QLatin1String("Windows-JGoodies"))
        return Realisation{QStringLiteral("Windows"), std::nullopt};
    if (id == QLatin1String("Liquid"))
        return Realisation{QStringLiteral("Fusion"),
                           lightPalette(QColor(0xD4, 0xE4, 0xF7), QColor(0xE8, 0xEE, 0xF7),
                                        QColor(0x38, 0x75, 0xD7))};
    // The size check refuses a bare "qt:", while "qt:Fusion" yields the key "Fusion". Whether such
    // a style exists shows only when installLookAndFeel creates it.
    if (id.startsWith(QtPrefix) && id.size() > QtPrefix.size())
        return Realisation{id.mid(QtPrefix.size()), std::nullopt};
    return std::nullopt;
}

} // namespace

std::vector<LookAndFeel> lookAndFeels(const QStringList& installedStyles)
{
    std::vector<LookAndFeel> all;
    for (const NamedTheme& t : Named)
        all.push_back({QString::fromLatin1(t.id), QString::fromLatin1(t.id)});
    for (const QString& key : installedStyles)
        all.push_back({key, QtPrefix + key});
    return all;
}

std::optional<QString> lookAndFeelId(const QString& stored)
{
    for (const NamedTheme& t : Named)
        if (stored == QLatin1String(t.id) || stored == QLatin1String(t.formerClass))
            return QString::fromLatin1(t.id);
    // Case is ignored in the comparison, but the factory's spelling is returned: "qt:fusion"
    // becomes "qt:Fusion" if that style is installed. The named themes above must match exactly.
    if (stored.startsWith(QtPrefix)) {
        const QString key = stored.mid(QtPrefix.size());
        for (const QString& k : QStyleFactory::keys())
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return QtPrefix + k;
    }
    return std::nullopt;
}

QString currentLookAndFeel()
{
    if (!current().isEmpty())
        return current();
    // The style's name can differ in case from its factory key. Taking the key's spelling makes
    // the result equal to the ids from lookAndFeels, which installLookAndFeel compares exactly.
    const QString name = qApp ? qApp->style()->name() : QString();
    for (const QString& k : QStyleFactory::keys())
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return QtPrefix + k;
    return QtPrefix + name;
}

bool installLookAndFeel(const QString& id)
{
    if (id == currentLookAndFeel())
        return true;
    const auto how = realise(id);
    if (!how || !qApp) {
        consoleLine(QStringLiteral("Unknown look and feel \"%1\"; keeping the current one").arg(id));
        return false;
    }
    QStyle* style = QStyleFactory::create(how->styleKey);
    if (!style) {
        consoleLine(QStringLiteral("Look and feel \"%1\" is not available here").arg(id));
        return false;
    }
    // The standard palette is set explicitly because the colours of a named theme installed
    // earlier would otherwise stay, for example when going from PlasticXP to "qt:Windows".
    const QPalette palette = how->palette ? *how->palette : style->standardPalette();
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style); // repolishes every window
    QApplication::setPalette(palette);
    current() = id;
    return true;
}

} // namespace spotrix
