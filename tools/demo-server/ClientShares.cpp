// What a client may spend of the connection loop: a port's connections (who makes room for a new
// one) and the clients' memory (what each connection holds, charged in the ledger, and who gives
// way past its ceiling), with the bodies several answers share.

#include "ConnectionLoopImpl.h"

#include <sys/epoll.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <cerrno>

namespace demo {

using namespace loop;

void ConnectionLoop::Impl::resumeAccepting() {
    if (acceptAgain == std::chrono::steady_clock::time_point{}) return;
    acceptAgain = {};
    for (size_t i = 0; i < listeners.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i + 1;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, listeners[i]->fd, &event);
    }
}

void ConnectionLoop::Impl::pauseAccepting() {
    acceptAgain = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    for (size_t i = 0; i < listeners.size(); ++i) {
        epoll_event event{};
        event.data.u64 = i + 1;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, listeners[i]->fd, &event);
    }
}

// Accepts what is waiting on the port, acceptsPerTurn at most: clients that connect again as
// fast as they are closed do not keep the loop from the others (the rest on its next turn).
void ConnectionLoop::Impl::acceptAll(size_t port, TimePoint now) {
    Listener& listener = *listeners[port];
    for (size_t accepted = 0; accepted < std::max<size_t>(1, limits.acceptsPerTurn); ++accepted) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        const int fd = ::accept4(listener.fd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE) {
                // No file for it: a connection that can give way does, else accepting waits.
                if (Connection* victim = victimFor(port, "", nullptr, now)) {
                    close(*victim);
                    continue;
                }
                pauseAccepting();
            }
            return;
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto owned = std::make_unique<Connection>(limits, listener.spec.limits, now);
        Connection& c = *owned;
        c.id = nextId++;
        c.fd = fd;
        c.port = port;
        c.since = now;
        addressOf(addr, c.client, c.peerPort);
        c.charge = ledger->charge(c.client);
        connections.emplace(c.id, std::move(owned));
        ofClient[c.client].insert(c.id);
        headsByHolding.emplace(c.counted(), c.id);  // its phase is Head from the start
        ++listener.open;
        ++listener.byClient[c.client];
        watchFd(fd, c.id, 0);
        enter(c, Phase::Head, now);
        const uint64_t id = c.id;
        if (listener.open > listener.spec.limits.connections)
            if (Connection* victim = victimFor(port, c.client, &c, now)) close(*victim);
        // What it sent before its accept is read now.
        if (auto it = connections.find(id); it != connections.end()) drive(*it->second, Next::Read, now);
    }
}

// The connection of the port that gives way for one more, of `client` (`fresh`: the one just
// accepted, which gives way itself when no other may). See ServerLimits.
ConnectionLoop::Impl::Connection* ConnectionLoop::Impl::victimFor(size_t port, const std::string& client, Connection* fresh, TimePoint now) {
    Listener& listener = *listeners[port];
    const size_t share = limits.clientShare(listener.spec.limits.connections);
    // The client holding most past its share (the asking one, on a tie).
    const std::string* greedy = nullptr;
    size_t most = share;
    for (const auto& [address, count] : listener.byClient)
        if (count > most || (count == most && count > share && address == client)) {
            greedy = &address;
            most = count;
        }
    const bool askerOver = greedy && *greedy == client;
    const TimePoint behindAfter = now + limits.bodyDeadline;
    // 0: answered from its head; 1: waiting for a head (the longest waiting first); 2: a body
    // behind its pace, or an answer its client is not taking or the server paces (the one
    // taken from longest ago first); 3: a body keeping its pace (only a greedy client's give
    // way); none: the rest.
    auto rank = [&](const Connection& c) -> int {
        if (c.phase == Phase::Draining) return 0;
        if (c.phase == Phase::Head) return 1;
        if (c.phase == Phase::Body || c.phase == Phase::Held) return c.reader.deadline() < behindAfter ? 2 : 3;
        if (c.phase == Phase::Writing && (c.writable || c.answer.pacing.any() || c.startAt > now)) return 2;
        return 9;
    };
    auto pick = [&](auto&& eligible, bool keepingPace) {
        Connection* chosen = nullptr;
        int chosenRank = 9;
        for (auto& [id, owned] : connections) {
            Connection& c = *owned;
            if (c.port != port || &c == fresh || !eligible(c)) continue;
            const int r = rank(c);
            if (r == 9 || (r == 3 && !keepingPace)) continue;
            // Ties go to the connection accepted first.
            const auto key = [&](const Connection& k) {
                return std::make_pair(k.phase == Phase::Writing ? k.tookAt : r == 1 ? k.since : k.reader.deadline(), k.id);
            };
            const bool before = !chosen || r < chosenRank || (r == chosenRank && key(c) < key(*chosen));
            if (before) {
                chosen = &c;
                chosenRank = r;
            }
        }
        return chosen;
    };
    if (Connection* done = pick([](const Connection& c) { return c.phase == Phase::Draining; }, false)) return done;
    if (greedy && !askerOver)
        if (Connection* c = pick([&](const Connection& c) { return c.client == *greedy; }, true)) return c;
    if (askerOver) {
        if (Connection* c = pick([&](const Connection& c) { return c.client == client; }, false)) return c;
        return fresh;
    }
    if (Connection* c = pick([](const Connection&) { return true; }, false)) return c;
    return fresh;
}

// Charges what the connection holds now to its client. Bytes that take the server past the
// ceiling make others give way as the ledger orders them (memoryVictim): false when this
// connection is the one, which `mayGiveWay` (the caller then closes or refuses it); one that
// may not goes past the ceiling when no other can give way.
bool ConnectionLoop::Impl::account(Connection& c, bool mayGiveWay) {
    const size_t holds = c.held();
    if (holds > c.counted()) {
        const size_t more = holds - c.counted();
        while (!ledger->fits(more)) {
            Connection* victim = memoryVictim(c, more, mayGiveWay, clock->now());
            if (!victim) break;
            if (victim == &c) return false;
            close(*victim);
        }
        if (more >= kFirstPiece) trimDue = true;
    }
    recharge(c);
    return true;
}

// Charges the difference between what the connection holds and what was charged for it.
void ConnectionLoop::Impl::recharge(Connection& c) {
    const size_t holds = c.held();
    if (c.phase == Phase::Head && holds != c.counted()) {
        headsByHolding.erase({c.counted(), c.id});
        headsByHolding.emplace(holds, c.id);
    }
    connectionBytes = connectionBytes - c.counted() + holds;
    c.charge.set(holds);
}

// The connection that gives way for `more` bytes of c's (see Ledger): of the clients over
// their fair share, the furthest over first, its connection whose close frees most (c itself
// when that client is c's and c may give way); then, of the others', what is sent slower than
// a request needs: a head still arriving (the one holding most), then a body behind its pace,
// an answer not taken or a refusal draining, then the rest (the one freeing most first).
ConnectionLoop::Impl::Connection* ConnectionLoop::Impl::memoryVictim(Connection& c, size_t more, bool mayGiveWay, TimePoint now) {
    const std::vector<std::string> over = ledger->overTheirShare(c.client, more);
    for (const auto& client : over) {
        if (client == c.client && mayGiveWay) return &c;
        if (Connection* k = mostFreeing(client, c)) return k;
    }
    // The others within their shares give way for a client within its own, never for one over
    // it (whose connection that may not give way then goes past the ceiling).
    if (std::find(over.begin(), over.end(), c.client) != over.end()) return nullptr;
    // A head still arriving first, the one holding most.
    for (auto it = headsByHolding.rbegin(); it != headsByHolding.rend() && it->first > 0; ++it)
        if (it->second != c.id) return connections.at(it->second).get();
    // Then a body behind its pace, an answer not taken or a refusal draining; then the rest.
    const TimePoint behindAfter = now + limits.bodyDeadline;
    Connection* slowest = nullptr;
    Connection* other = nullptr;
    for (const auto& [id, owned] : connections) {
        Connection& k = *owned;
        if (&k == &c || !givesWay(k)) continue;
        const bool slow = k.phase == Phase::Draining || (k.phase == Phase::Body && k.reader.deadline() < behindAfter) ||
                          (k.phase == Phase::Writing && k.writable);
        Connection*& best = slow ? slowest : other;
        if (!best || frees(k) > frees(*best)) best = &k;
    }
    return slowest ? slowest : other;
}

// Whether the connection may give way for the clients' memory: not one the server works for
// (answering, held, stalled: closing it frees nothing yet), nor one whose close frees nothing.
bool ConnectionLoop::Impl::givesWay(const Connection& k) const {
    return (k.phase == Phase::Head || k.phase == Phase::Body || k.phase == Phase::Writing || k.phase == Phase::Draining) && frees(k) > 0;
}

// The client's connection whose close frees most (not c).
ConnectionLoop::Impl::Connection* ConnectionLoop::Impl::mostFreeing(const std::string& client, const Connection& c) {
    auto it = ofClient.find(client);
    if (it == ofClient.end()) return nullptr;
    Connection* best = nullptr;
    for (uint64_t id : it->second) {
        Connection& k = *connections.at(id);
        if (&k != &c && givesWay(k) && (!best || frees(k) > frees(*best))) best = &k;
    }
    return best;
}

bool ConnectionLoop::Impl::sharedByOthers(const Connection& c) const {
    if (!c.shared) return false;
    auto it = sharedBodies.find(c.shared);
    return it != sharedBodies.end() && it->second.holders.size() > 1;
}

// The connection holds a share of its answer's body, which others may hold too: the body's
// bytes are charged once, in equal shares to its holders.
void ConnectionLoop::Impl::joinShared(Connection& c) {
    if (!c.answer.sharedBody || !c.answer.body) return;
    c.shared = c.answer.body.get();
    SharedBody& body = sharedBodies[c.shared];
    body.bytes = c.answer.body->size();
    body.holders.push_back(c.id);
    reshare(body, &c);
}

void ConnectionLoop::Impl::leaveShared(Connection& c) {
    if (!c.shared) return;
    auto it = sharedBodies.find(c.shared);
    c.shared = nullptr;
    c.sharedPart = 0;
    if (it == sharedBodies.end()) return;
    std::erase(it->second.holders, c.id);
    if (it->second.holders.empty()) sharedBodies.erase(it);
    else reshare(it->second, nullptr);
}

// Each holder's share of the body set anew (the total stays the body's bytes); `joining` is
// charged by its caller.
void ConnectionLoop::Impl::reshare(const SharedBody& body, Connection* joining) {
    const size_t n = body.holders.size();
    for (size_t i = 0; i < n; ++i) {
        auto it = connections.find(body.holders[i]);
        if (it == connections.end()) continue;
        Connection& k = *it->second;
        k.sharedPart = body.bytes / n + (i < body.bytes % n ? 1 : 0);
        if (&k != joining) recharge(k);
    }
}

}  // namespace demo
