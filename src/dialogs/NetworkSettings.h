#pragma once

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace spotrix {

class GUINETMaster;

/// The page "Proxy Server" of the gel settings: whether the web-service client goes through a
/// proxy, its host and port, and the address of the web service. Starts from the master's
/// current settings.
class NetworkSettings : public QWidget {
    Q_OBJECT
public:
    /// The host shown before any proxy is configured.
    static constexpr const char* PlaceholderHost = "proxy.example.org";

    explicit NetworkSettings(GUINETMaster* master, QWidget* parent = nullptr);

    /// Enables or disables both labels and both fields.
    void setProxyEnabled(bool b);
    /// The host when the proxy is used, else nullopt.
    [[nodiscard]] std::optional<QString> getProxy() const;
    /// The port when the proxy is used (blanks removed), -1 when not used; nullopt when the
    /// port is used but is not a number.
    [[nodiscard]] std::optional<int> getProxyPort() const;
    /// The web service's address as typed (trimmed), empty for none; nullopt when it is not an
    /// http or https address of a host.
    [[nodiscard]] std::optional<QString> getServiceAddress() const;

    [[nodiscard]] QCheckBox* cb_useproxy() const { return cb_useproxy_; }
    [[nodiscard]] QLineEdit* tf_proxy() const { return tf_proxy_; }
    [[nodiscard]] QLineEdit* tf_port() const { return tf_port_; }

private:
    GUINETMaster* master_ = nullptr;
    QCheckBox* cb_useproxy_ = nullptr;
    QLabel* jLabel1_ = nullptr;
    QLineEdit* tf_proxy_ = nullptr;
    QLabel* jLabel2_ = nullptr;
    QLineEdit* tf_port_ = nullptr;
    QLineEdit* tf_service_ = nullptr;
};

} // namespace spotrix
