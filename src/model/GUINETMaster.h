#pragma once

#include "model/GUIMaster.h"

#include <QString>

namespace spotrix {

/// The master that also keeps the web-service client's settings: the proxy and the address of the
/// service. GUI thread only.
class GUINETMaster : public GUIMaster {
public:
    /// An empty host means no proxy.
    virtual void setProxy(const QString& host, int port) = 0;
    [[nodiscard]] virtual int getProxyPort() const = 0;
    [[nodiscard]] virtual QString getProxy() const = 0;
    /// The service's base address (http or https, host, optional port and path); empty = none.
    virtual void setServiceAddress(const QString& address) = 0;
    [[nodiscard]] virtual QString getServiceAddress() const = 0;
};

} // namespace spotrix
