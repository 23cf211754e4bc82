#pragma once

#include "model/GUIMaster.h"

#include <QString>

namespace spotrix {

/// The master that also keeps the proxy for the web-service client. GUI thread only.
class GUINETMaster : public GUIMaster {
public:
    /// An empty host means no proxy.
    virtual void setProxy(const QString& host, int port) = 0;
    [[nodiscard]] virtual int getProxyPort() const = 0;
    [[nodiscard]] virtual QString getProxy() const = 0;
};

} // namespace spotrix
