#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace spotrix {

/// One offered look-and-feel: the name shown and the id written to the settings. A
/// look-and-feel is a Qt style from the style factory plus, for our named themes, a palette of
/// ours; nothing else is ever loaded for it.
struct LookAndFeel {
    QString name;
    QString id;
};

/// The look-and-feels offered: our four named themes first, then one per installed style
/// ("qt:" + key), in the order given.
[[nodiscard]] std::vector<LookAndFeel> lookAndFeels(const QStringList& installedStyles);

/// The id of a look-and-feel read from the settings: our ids and the four historical class
/// names of the named themes; nullopt for anything else.
[[nodiscard]] std::optional<QString> lookAndFeelId(const QString& stored);

/// The look-and-feel in effect (the one installed last, or "qt:" + the application's style).
[[nodiscard]] QString currentLookAndFeel();

/// Makes id the application's look-and-feel (style and palette); nothing happens when it is
/// already current. An unknown id or a style that cannot be created leaves the current one,
/// writes one console line and returns false. Never throws.
bool installLookAndFeel(const QString& id);

} // namespace spotrix
