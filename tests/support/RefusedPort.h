#pragma once

#include <QtGlobal>

namespace spotrix::test {

/// A loopback port that refuses every connection for as long as this object lives.
///
/// The port is bound but never listened on, so a connection attempt is refused at once and no
/// other test running at the same time can be given the same port (a port merely found free and
/// released again may be taken by another test's server before it is used).
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    [[nodiscard]] quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

} // namespace spotrix::test
