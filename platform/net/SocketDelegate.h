#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/SocketError.h"

namespace net {

class Socket;

// What a Socket tells its owner, always on the main run loop. Every method has a no-op default.
class SocketDelegate {
public:
    virtual ~SocketDelegate() = default;

    virtual void didConnect(Socket& socket, const std::string& host, uint16_t port) {}
    // The whole of the write with this tag is out.
    virtual void didWriteData(Socket& socket, int64_t tag) {}
    // Part of a longer write went out (length bytes just now); the final part is reported by
    // didWriteData instead, so a write that goes out in one piece reports no partial progress.
    virtual void didWritePartialData(Socket& socket, size_t length, int64_t tag) {}
    virtual void didReadData(Socket& socket, const std::string& data, int64_t tag) {}
    // The TLS handshake that startTLS began has completed.
    virtual void didSecure(Socket& socket) {}
    // The socket is about to close because of error; didDisconnect follows.
    virtual void willDisconnectWithError(Socket& socket, const SocketError& error) {}
    // The socket closed; error is of kind None after disconnect().
    virtual void didDisconnect(Socket& socket, const SocketError& error) {}
};

}  // namespace net
