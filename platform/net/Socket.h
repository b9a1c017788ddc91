#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/SocketDelegate.h"
#include "net/SocketError.h"

namespace net {

// A TCP client socket on the main run loop, in the manner of the phone's run-loop socket: calls
// queue connects, reads and writes; the outcome of each arrives as a delegate callback, tagged
// with the caller's tag, on a later turn of the main loop.
//
// Reads and writes may be queued before the connection is up; each queue runs in order. Timeouts
// are in seconds and run on the loop's clock (a virtual clock in tests); zero or less means none.
// A timeout closes the socket with an error. The delegate is held weakly. Destroying the socket
// closes it without further callbacks.
class Socket {
public:
    explicit Socket(std::weak_ptr<SocketDelegate> delegate = {});
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void setDelegate(std::weak_ptr<SocketDelegate> delegate);

    // Starts connecting; false (with the reason in error) when the socket is already connecting or
    // connected, or the host is empty. Failure to connect later arrives as a disconnect with error.
    bool connect(const std::string& host, uint16_t port, double timeout = -1, SocketError* error = nullptr);

    // Writes data in pieces of kWriteChunk bytes, reporting each piece but the last with
    // didWritePartialData. The shared form writes data[offset...] without copying the whole of it
    // (a large body is held once, by the caller and the socket together).
    void write(std::string data, double timeout, int64_t tag);
    void write(std::shared_ptr<const std::string> data, size_t offset, double timeout, int64_t tag);

    // Reads exactly length bytes.
    void readToLength(size_t length, double timeout, int64_t tag);
    // Reads up to and including the first occurrence of delimiter (e.g. "\r\n\r\n").
    void readToData(std::string delimiter, double timeout, int64_t tag);
    // Reads whatever has arrived (at least one byte, at most one receive buffer) as soon as there
    // is something.
    void readAvailable(double timeout, int64_t tag);

    // Upgrades the open connection to TLS in place (STARTTLS). The server's certificate must chain
    // to the system's roots or to the certificates of caFile (when given) and must name peerName;
    // TLS 1.2 at least. Queued reads and writes wait for the handshake, which starts once no read
    // or write is in flight. Success arrives as didSecure; failure (also plain bytes already
    // received past the point of the upgrade) closes the socket with an error of kind Tls.
    struct TlsSettings {
        std::string peerName;
        std::string caFile;
    };
    void startTLS(TlsSettings settings);
    bool isSecure() const;

    // Closes the connection and drops queued reads and writes; didDisconnect (no error) follows on
    // a later turn.
    void disconnect();
    // Drops queued reads, lets the queued writes go out, then disconnects.
    void disconnectAfterWriting();

    bool isConnected() const;
    bool isDisconnected() const;
    std::string connectedHost() const;
    uint16_t connectedPort() const;
    uint16_t localPort() const;

    static constexpr size_t kWriteChunk = 64 * 1024;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace net
