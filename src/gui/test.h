#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace spotrix::applet {

/// An empty widget for trying the program's parts inside a host application: it answers the
/// questions such a host asks (its parameters, a line about itself) and has the host's start
/// and stop hooks, which do nothing here. Stand-alone, its parameters are the process
/// environment; embedded, they are the ones the host hands over. GUI thread only.
class test : public QWidget {
    Q_OBJECT
public:
    explicit test(bool standalone = false, QWidget* parent = nullptr);

    [[nodiscard]] bool isStandalone() const { return isStandalone_; }
    /// The parameters an embedding host gives; not read while stand-alone.
    void setParameters(QHash<QString, QString> parameters) { parameters_ = std::move(parameters); }
    /// The value of key (an environment variable when stand-alone, else a host parameter), or
    /// def when there is none. A value set to the empty text counts as set.
    [[nodiscard]] QString getParameter(const QString& key, const QString& def) const;
    [[nodiscard]] QString getAppletInfo() const { return QStringLiteral("Applet-Information"); }
    /// The parameters the shell understands: none.
    [[nodiscard]] QList<QStringList> getParameterInfo() const { return {}; }

    void init() {}
    void start() {}
    void stop() {}
    void destroy() {}

private:
    bool isStandalone_;
    QHash<QString, QString> parameters_;
};

} // namespace spotrix::applet
