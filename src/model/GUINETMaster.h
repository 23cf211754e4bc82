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
    /// A master that keeps no address (a stand-in in tests or tools) names no service.
    virtual void setServiceAddress(const QString& /*address*/) {}
    [[nodiscard]] virtual QString getServiceAddress() const { return {}; }
};

} // namespace spotrix
