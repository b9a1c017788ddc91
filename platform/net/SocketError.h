#pragma once

#include <string>

namespace net {

// Why a socket closed. Kind None means it closed without an error (disconnect()).
struct SocketError {
    enum class Kind { None, ConnectTimeout, ReadTimeout, WriteTimeout, ConnectionRefused, HostNotFound, ClosedByPeer, Tls, Other };

    Kind kind = Kind::None;
    int systemCode = 0;          // the OS error number for OS-level failures, else 0
    std::string description;

    explicit operator bool() const { return kind != Kind::None; }
};

}  // namespace net
