#pragma once

namespace demo {

// Connections of this process's own listening socket, found by their ports. The HTTP library
// hands its handlers no socket, so a reply that must drop its connection finds it here.
class ConnectionCloser {
public:
    // Shuts down the accepted connection whose local port is `localPort` and whose peer port is
    // `remotePort`, so that the peer sees the connection close without a byte of answer.
    // Returns false when no such connection is open.
    static bool closeConnection(int localPort, int remotePort);

    // Shuts down every accepted connection on `localPort` (not the listening socket).
    static int closeAllConnections(int localPort);

private:
    // remotePort < 0 matches every connected peer.
    static int shutDownMatching(int localPort, int remotePort);
};

}  // namespace demo
