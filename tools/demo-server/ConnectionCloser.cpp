/*
 * Finds sockets of this process by walking its open descriptors in /proc/self/fd and shuts down
 * those whose local port, and peer port if one is asked for, match. Both public calls go through
 * shutDownMatching(), which returns how many it shut down. The descriptors stay open: their owner
 * still has to close them.
 */
#include "ConnectionCloser.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace demo {

namespace {

int portOf(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return -1;
}

bool isSocket(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

bool ConnectionCloser::closeConnection(int localPort, int remotePort) {
    // A negative peer port is turned away here, since below it would match every peer.
    return remotePort >= 0 && shutDownMatching(localPort, remotePort) > 0;
}

int ConnectionCloser::closeAllConnections(int localPort) {
    return shutDownMatching(localPort, -1);
}

int ConnectionCloser::shutDownMatching(int localPort, int remotePort) {
    if (localPort <= 0) return 0;
    int closed = 0;
    std::error_code ec;
    // With the error code a directory that cannot be opened gives an empty walk, and so 0, instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        char* end = nullptr;
        const auto name = entry.path().filename().string();
        const long fd = std::strtol(name.c_str(), &end, 10);
        // Only names that are whole numbers count. The walk's own descriptor is listed too, but it
        // is a directory and fails isSocket().
        if (end == name.c_str() || *end != '\0' || !isSocket(static_cast<int>(fd))) continue;

        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0)
            continue;
        // A listening socket has no peer; getpeername fails for it.
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
            continue;
        if (portOf(local) != localPort) continue;
        if (remotePort >= 0 && portOf(peer) != remotePort) continue;
        if (::shutdown(static_cast<int>(fd), SHUT_RDWR) == 0) ++closed;
    }
    return closed;
}

}  // namespace demo
