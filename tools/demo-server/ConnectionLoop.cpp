#include "ConnectionLoop.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "AnsweringPool.h"
#include "HeadFields.h"
#include "foundation/Mutex.h"

namespace demo {

namespace {

constexpr uint64_t kLoopWakeId = 0;
constexpr uint64_t kFirstConnectionId = 1024;
constexpr size_t kLoopReadChunk = 64 * 1024;
constexpr size_t kFirstPiece = 64 * 1024;
constexpr size_t kLaterPiece = 1024 * 1024;
constexpr std::chrono::milliseconds kDripStep{50};
// Once what the connections hold falls below this, the heap they grew is given back.
constexpr size_t kTrimBelow = 1024 * 1024;
// ... at most this often: giving it back walks every arena of the heap, and is not done on every
// turn an upload's bytes come and go.
constexpr std::chrono::seconds kTrimEvery{1};
constexpr std::string_view kContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

void addressOf(const sockaddr_storage& addr, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(addr);
        ::inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    ip = text;
}

}  // namespace

const char* ConnectionLoop::reason(int status) {
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 511: return "Network Authentication Required";
    }
    // A status no registry names (a test's script may send one): the name of its class.
    switch (status / 100) {
    case 1: return "Informational";
    case 2: return "Success";
    case 3: return "Redirection";
    case 4: return "Client Error";
    default: return "Server Error";
    }
}

std::string ConnectionLoop::refusal(int status) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

struct ConnectionLoop::Impl {
    enum class Phase { Head, Body, Answering, Writing, Draining, Held, Stalled };
    // What a connection does next in the loop's turn: each of its handlers says, and the turn goes
    // on with it (drive) until the connection waits or closes.
    enum class Next {
        Wait,   // for its socket, a timer, an answering thread or its port
        Read,   // its socket may hold bytes
        Parse,  // its reader goes on with the bytes it holds
        Write,  // its answer goes on
        Close,
    };
    using Verdict = RequestReader::Verdict;
    using Kind = Action::Kind;

    struct Listener {
        PortSpec spec;
        int fd = -1;
        int port = 0;
        size_t open = 0;
        std::map<std::string, size_t> byClient;  // connections open, by the client's address
    };

    struct Connection {
        uint64_t id = 0;
        int fd = -1;
        size_t port = 0;
        std::string client;
        int peerPort = 0;
        Phase phase = Phase::Head;  // set by enter() alone
        uint32_t events = 0;        // watched
        RequestReader reader;
        TimePoint since{};      // waiting for a head since
        TimePoint heldSince{};  // Held: since when
        TimePoint timer{};      // in timers when not {}
        size_t claim = 0;       // of a body read into memory: its bytes, from its head until its answer
        size_t portHeld = 0;    // what its stream port holds for it (StreamPort::holds)
        Ledger::Charge charge;  // in the ledger: what it holds (held())
        size_t answered = 0;
        size_t dropped = 0;       // Draining: bytes read and dropped
        bool streamed = false;    // its body goes to a stream port as it arrives
        bool continued = false;   // "100 Continue" went out for its request
        bool drainAfter = false;  // its answer came before its body: drained after it
        // Writing:
        Answer answer;
        size_t answerBytes = 0;  // what the answer holds of its own
        const void* shared = nullptr;  // the shared body it holds a share of
        size_t sharedPart = 0;         // that share
        std::string out;  // the answer's head, from outAt
        size_t outAt = 0;
        size_t at = 0;      // the next offset of the body to go
        size_t end = 0;     // where the part asked for ends
        size_t pieceEnd = 0;  // where the piece under way ends
        TimePoint nextAt{};   // a drip's next piece goes then
        bool parked = false;  // paused until released
        bool writable = false;  // waiting for the socket to take more (EPOLLOUT)
        TimePoint tookAt{};     // when its client last took bytes of the answer (or it began)
        TimePoint startAt{};    // the answer goes out from then (its delay)

        Connection(const ServerLimits& limits, const PortLimits& port, TimePoint now) : reader(limits, port, now) {}
        // What it holds: its reader's buffers, or its body's claim, its answer and its share of a
        // shared one, and what its port holds for it.
        size_t held() const { return std::max(claim, reader.held()) + answerBytes + sharedPart + portHeld; }
        size_t counted() const { return charge.bytes(); }
        // What closing it would free: all it holds but a share of a body others hold too.
        size_t frees(bool othersShare) const { return counted() - (othersShare ? sharedPart : 0); }
    };

    // A body several answers hold (Answer::sharedBody): its bytes, charged in shares to them.
    struct SharedBody {
        size_t bytes = 0;
        std::vector<uint64_t> holders;
    };

    ServerLimits limits;
    std::shared_ptr<ServerClock> clock;
    std::shared_ptr<Ledger> ledger;
    std::vector<std::unique_ptr<Listener>> listeners;
    int epoll = -1;
    int wakeFd = -1;
    std::thread loopThread;
    AnsweringPool answering;
    uint64_t clockWatch = 0;

    // The loop thread's own.
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
    std::unordered_map<const void*, SharedBody> sharedBodies;
    // The connections of each client, and those whose head is arriving by what they hold: where
    // the ones that give way for the clients' memory are found without looking at every one.
    std::unordered_map<std::string, std::unordered_set<uint64_t>> ofClient;
    std::set<std::pair<size_t, uint64_t>> headsByHolding;
    std::set<std::pair<TimePoint, uint64_t>> timers;
    std::unordered_set<uint64_t> parked;  // the connections whose answer is paused (Answer::released)
    uint64_t nextId = kFirstConnectionId;
    size_t connectionBytes = 0;  // what the connections hold, counted
    std::chrono::steady_clock::time_point acceptAgain{};
    std::vector<char> chunk = std::vector<char>(kLoopReadChunk);
    // What each client (an address) has been read this turn, all its connections together.
    std::unordered_map<std::string, size_t> readThisTurn;
    bool trimDue = false;
    std::chrono::steady_clock::time_point trimmedAt{};

    // Shared with the stream ports' threads and the clock's mover.
    fnd::Mutex mutex;
    fnd::CondVar swept;
    bool stopping GUARDED_BY(mutex) = false;
    std::deque<std::pair<uint64_t, std::function<Action(bool)>>> posts GUARDED_BY(mutex);
    uint64_t sweepsAsked GUARDED_BY(mutex) = 0;
    uint64_t sweepsDone GUARDED_BY(mutex) = 0;

    Impl(ServerLimits l, std::shared_ptr<ServerClock> c)
        : limits(l.resolved(ServerLimits::fileLimit())),
          clock(c ? std::move(c) : ServerClock::steady()),
          ledger(std::make_shared<Ledger>(limits.clientMemory, limits.fairShareFloor())),
          answering(limits.answeringThreads, ledger, [this](size_t port, Request& request) { return listeners[port]->spec.handler(request); },
                    [this] { wakeLoop(); }) {}

    // ---- setup

    void bind(Listener& listener) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
        addrinfo* found = nullptr;
        const auto service = std::to_string(listener.spec.port);
        if (::getaddrinfo(listener.spec.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
            throw std::runtime_error("demo server: bad address " + listener.spec.host);
        const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int one = 1;
        if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (fd >= 0 && listener.spec.sendBufferBytes > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &listener.spec.sendBufferBytes, sizeof listener.spec.sendBufferBytes);
        const bool bound = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, systemBacklog()) == 0;
        ::freeaddrinfo(found);
        if (!bound) {
            if (fd >= 0) ::close(fd);
            throw std::runtime_error("demo server: cannot listen on " + listener.spec.host + ":" + service);
        }
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        std::string ip;
        addressOf(addr, ip, listener.port);
        listener.fd = fd;
    }

    void watchFd(int fd, uint64_t id, uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = id;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
    }

    void setEvents(Connection& c, uint32_t events) {
        if (c.events == events) return;
        c.events = events;
        epoll_event event{};
        event.events = events;
        event.data.u64 = c.id;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &event);
    }

    // ---- the loop

    void run() {
        std::vector<epoll_event> events(256);
        for (;;) {
            uint64_t sweep = 0;
            {
                fnd::MutexLock lock(mutex);
                if (stopping) break;
                sweep = sweepsAsked;
            }
            const int ready = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), waitMs());
            if (ready < 0 && errno != EINTR) break;
            const TimePoint now = clock->now();
            readThisTurn.clear();
            for (int i = 0; i < std::max(ready, 0); ++i) {
                const uint64_t id = events[i].data.u64;
                if (id == kLoopWakeId) {
                    uint64_t count = 0;
                    [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
                } else if (id <= listeners.size()) {
                    acceptAll(id - 1, now);
                } else if (auto it = connections.find(id); it != connections.end()) {
                    event(*it->second, events[i].events, now);
                }
            }
            takeAnswers(clock->now());
            takePosts(clock->now());
            fireTimers(clock->now());
            resumeParked(clock->now());
            if (std::chrono::steady_clock::now() >= acceptAgain) resumeAccepting();
            if (trimDue && connectionBytes < kTrimBelow && std::chrono::steady_clock::now() - trimmedAt >= kTrimEvery && answering.idle()) {
                // Bodies and answers held for a while leave the heap grown; what they took goes
                // back, once the answering threads have let go of theirs too.
                ::malloc_trim(0);
                trimDue = false;
                trimmedAt = std::chrono::steady_clock::now();
            }
            {
                fnd::MutexLock lock(mutex);
                sweepsDone = sweep;
            }
            swept.notifyAll();
        }
        for (auto& [id, c] : connections) closeSocket(*c);
        connections.clear();
        sharedBodies.clear();
        ofClient.clear();
        headsByHolding.clear();
        timers.clear();
        parked.clear();
        connectionBytes = 0;
        {
            fnd::MutexLock lock(mutex);
            sweepsDone = sweepsAsked = UINT64_MAX / 2;
        }
        swept.notifyAll();
    }

    int waitMs() {
        if (answering.hasAnswers()) return 0;
        fnd::MutexLock lock(mutex);
        if (!posts.empty() || sweepsAsked != sweepsDone) return 0;
        int ms = -1;
        if (acceptAgain != std::chrono::steady_clock::time_point{}) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(acceptAgain - std::chrono::steady_clock::now()).count();
            ms = static_cast<int>(std::max<int64_t>(0, left));
        }
        if (!timers.empty() && clock->passesByItself()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(timers.begin()->first - clock->now()).count();
            const int timerMs = static_cast<int>(std::clamp<int64_t>(left, 0, 60000));
            ms = ms < 0 ? timerMs : std::min(ms, timerMs);
        }
        // The heap given back once it may be again, however quiet the connections are by then.
        if (trimDue && connectionBytes < kTrimBelow) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(trimmedAt + kTrimEvery - std::chrono::steady_clock::now()).count();
            const int trimMs = static_cast<int>(std::clamp<int64_t>(left, 0, 1000));
            ms = ms < 0 ? trimMs : std::min(ms, trimMs);
        }
        return ms;
    }

    void setTimer(Connection& c, TimePoint when) {
        if (c.timer == when) return;
        if (c.timer != TimePoint{}) timers.erase({c.timer, c.id});
        c.timer = when;
        if (when != TimePoint{}) timers.emplace(when, c.id);
    }

    // ---- phases

    // The connection goes into `phase`: what the loop watches of its socket, its timer, and what
    // going there does. Every change of phase is made here.
    void enter(Connection& c, Phase phase, TimePoint now) {
        if (c.phase == Phase::Held && phase == Phase::Held) return;
        // The server's own work: the time it held the connection does not count against it.
        if (c.phase == Phase::Held) c.reader.postpone(now - c.heldSince);
        if (c.phase == Phase::Head && phase != Phase::Head) headsByHolding.erase({c.counted(), c.id});
        if (c.phase != Phase::Head && phase == Phase::Head) headsByHolding.emplace(c.counted(), c.id);
        c.phase = phase;
        switch (phase) {
        case Phase::Head:
        case Phase::Body:
            setEvents(c, EPOLLIN | EPOLLRDHUP);
            setTimer(c, c.reader.deadline());
            return;
        case Phase::Answering:
            setEvents(c, 0);
            setTimer(c, {});
            return;
        case Phase::Writing:
            // pump() watches for room in the socket and sets the pacing's timers.
            c.writable = false;
            setEvents(c, 0);
            setTimer(c, {});
            return;
        case Phase::Draining:
            // What its client still sends is read and dropped for the linger.
            ::shutdown(c.fd, SHUT_WR);
            c.reader.release();
            c.claim = 0;
            account(c, false);
            setEvents(c, EPOLLIN | EPOLLRDHUP);
            setTimer(c, now + limits.linger);
            return;
        case Phase::Held:
            c.heldSince = now;
            setEvents(c, 0);
            setTimer(c, {});
            return;
        case Phase::Stalled:
            setEvents(c, EPOLLRDHUP);
            setTimer(c, {});
            return;
        }
    }

    // Runs the connection's handlers from `next` on, each saying what comes next, until it waits
    // or closes. The one place a turn goes on with a connection: no handler calls another's turn.
    void drive(Connection& c, Next next, TimePoint now) {
        for (;;) {
            switch (next) {
            case Next::Wait: return;
            case Next::Close: return close(c);
            case Next::Read: next = readSocket(c, now); break;
            case Next::Parse: next = verdict(c, c.reader.read({}, now), now); break;
            case Next::Write: next = pump(c, now); break;
            }
        }
    }

    // What the socket's events do in the connection's phase.
    void event(Connection& c, uint32_t events, TimePoint now) {
        switch (c.phase) {
        case Phase::Head:
        case Phase::Body:
        case Phase::Draining:
            return drive(c, Next::Read, now);
        case Phase::Writing:
            // Its client has gone (an answer waiting out its delay is not written to meanwhile).
            if (events & (EPOLLERR | EPOLLHUP)) return close(c);
            // Room in its socket (an edge: a socket that stays writable is not reported turn after
            // turn while it takes nothing).
            if (events & EPOLLOUT) {
                c.writable = false;
                drive(c, Next::Write, now);
            }
            return;
        case Phase::Stalled:
            if (events & (EPOLLRDHUP | EPOLLERR | EPOLLHUP)) close(c);  // its client went
            return;
        case Phase::Answering:
        case Phase::Held:
            if (events & (EPOLLERR | EPOLLHUP)) close(c);
            return;
        }
    }

    // What a timer does in the connection's phase.
    void fireTimers(TimePoint now) {
        while (!timers.empty() && timers.begin()->first <= now) {
            const uint64_t id = timers.begin()->second;
            timers.erase(timers.begin());
            auto it = connections.find(id);
            if (it == connections.end()) continue;
            Connection& c = *it->second;
            c.timer = {};
            switch (c.phase) {
            case Phase::Head:
            case Phase::Body:
                if (c.reader.at(now) == Verdict::Drop) close(c);
                else setTimer(c, c.reader.deadline());
                break;
            case Phase::Draining: close(c); break;
            case Phase::Writing:
                // Waiting for the socket: its client has taken nothing for the send deadline.
                if (c.writable) {
                    if (now >= c.tookAt + limits.sendDeadline) cutOff(c);
                    else setTimer(c, c.tookAt + limits.sendDeadline);
                    break;
                }
                drive(c, Next::Write, now);
                break;
            case Phase::Answering:
            case Phase::Held:
            case Phase::Stalled: break;
            }
        }
    }

    // The answers paused for the server look again whether they may go on (those alone: a turn
    // costs what is ready, not what is open).
    void resumeParked(TimePoint now) {
        if (parked.empty()) return;
        std::vector<uint64_t> ids(parked.begin(), parked.end());
        for (uint64_t id : ids)
            if (auto it = connections.find(id); it != connections.end()) drive(*it->second, Next::Write, now);
    }

    // ---- accepting, and making room

    void resumeAccepting() {
        if (acceptAgain == std::chrono::steady_clock::time_point{}) return;
        acceptAgain = {};
        for (size_t i = 0; i < listeners.size(); ++i) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = i + 1;
            ::epoll_ctl(epoll, EPOLL_CTL_MOD, listeners[i]->fd, &event);
        }
    }

    void pauseAccepting() {
        acceptAgain = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        for (size_t i = 0; i < listeners.size(); ++i) {
            epoll_event event{};
            event.data.u64 = i + 1;
            ::epoll_ctl(epoll, EPOLL_CTL_MOD, listeners[i]->fd, &event);
        }
    }

    // Accepts what is waiting on the port, acceptsPerTurn at most: clients that connect again as
    // fast as they are closed do not keep the loop from the others (the rest on its next turn).
    void acceptAll(size_t port, TimePoint now) {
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
    Connection* victimFor(size_t port, const std::string& client, Connection* fresh, TimePoint now) {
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

    // ---- the clients' memory

    // Charges what the connection holds now to its client. Bytes that take the server past the
    // ceiling make others give way as the ledger orders them (memoryVictim): false when this
    // connection is the one, which `mayGiveWay` (the caller then closes or refuses it); one that
    // may not goes past the ceiling when no other can give way.
    bool account(Connection& c, bool mayGiveWay) {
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
    void recharge(Connection& c) {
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
    Connection* memoryVictim(Connection& c, size_t more, bool mayGiveWay, TimePoint now) {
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
    bool givesWay(const Connection& k) const {
        return (k.phase == Phase::Head || k.phase == Phase::Body || k.phase == Phase::Writing || k.phase == Phase::Draining) && frees(k) > 0;
    }
    size_t frees(const Connection& k) const { return k.frees(sharedByOthers(k)); }

    // The client's connection whose close frees most (not c).
    Connection* mostFreeing(const std::string& client, const Connection& c) {
        auto it = ofClient.find(client);
        if (it == ofClient.end()) return nullptr;
        Connection* best = nullptr;
        for (uint64_t id : it->second) {
            Connection& k = *connections.at(id);
            if (&k != &c && givesWay(k) && (!best || frees(k) > frees(*best))) best = &k;
        }
        return best;
    }

    bool sharedByOthers(const Connection& c) const {
        if (!c.shared) return false;
        auto it = sharedBodies.find(c.shared);
        return it != sharedBodies.end() && it->second.holders.size() > 1;
    }

    // The connection holds a share of its answer's body, which others may hold too: the body's
    // bytes are charged once, in equal shares to its holders.
    void joinShared(Connection& c) {
        if (!c.answer.sharedBody || !c.answer.body) return;
        c.shared = c.answer.body.get();
        SharedBody& body = sharedBodies[c.shared];
        body.bytes = c.answer.body->size();
        body.holders.push_back(c.id);
        reshare(body, &c);
    }

    void leaveShared(Connection& c) {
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
    void reshare(const SharedBody& body, Connection* joining) {
        const size_t n = body.holders.size();
        for (size_t i = 0; i < n; ++i) {
            auto it = connections.find(body.holders[i]);
            if (it == connections.end()) continue;
            Connection& k = *it->second;
            k.sharedPart = body.bytes / n + (i < body.bytes % n ? 1 : 0);
            if (&k != joining) recharge(k);
        }
    }

    // ---- reading

    // Reads what the client sent, readBytesPerTurn at most of its client's connections together
    // (the rest on the loop's next turn, after the others'), and hands it to the reader.
    Next readSocket(Connection& c, TimePoint now) {
        size_t& read = readThisTurn[c.client];
        const size_t cap = std::max<size_t>(1, limits.readBytesPerTurn);
        if (read >= cap) return Next::Wait;
        const size_t asked = std::min(chunk.size(), cap - read);
        const ssize_t n = ::recv(c.fd, chunk.data(), asked, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) return Next::Read;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Next::Wait;
        if (n <= 0) return Next::Close;  // the client went, or the connection failed
        read += static_cast<size_t>(n);
        if (c.phase == Phase::Draining) {
            c.dropped += static_cast<size_t>(n);
            return c.dropped > limits.lingerBytes ? Next::Close : Next::Read;
        }
        const Next next = verdict(c, c.reader.read(std::string_view(chunk.data(), static_cast<size_t>(n)), now), now);
        // Waiting for more: more may be there, when the socket gave all that was asked.
        const bool reading = c.phase == Phase::Head || c.phase == Phase::Body;
        return next == Next::Wait && reading && static_cast<size_t>(n) == asked ? Next::Read : next;
    }

    // What the reader's verdict makes of the connection: its head handed to its port, its body
    // going on, its request whole and answered, refused, or dropped.
    Next verdict(Connection& c, Verdict verdict, TimePoint now) {
        StreamPort* port = listeners[c.port]->spec.streams;
        switch (verdict) {
        case Verdict::HeadWhole: {
            Action action = port ? port->headWhole(peerOf(c), c.reader.head()) : Action::whole();
            if (port) c.portHeld = port->holds(c.id);
            // A stream port's body goes to it as it arrives, unless it asks for it whole.
            c.streamed = action.kind != Kind::Whole;
            if (action.kind == Kind::Whole) {
                // A body held in memory counts from its head.
                c.claim = static_cast<size_t>(c.reader.announcedLength());
                if (!account(c, true)) return giveWay(c, now);
            } else if (action.kind != Kind::ReadOn) {
                return settle(c, std::move(action), now);
            }
            if (!sendContinue(c)) return Next::Close;
            return Next::Parse;
        }
        case Verdict::Waiting:
        case Verdict::Whole: {
            const bool whole = verdict == Verdict::Whole;
            if (c.streamed) {
                const std::string body = c.reader.takeBody();
                Action action = body.empty() && !whole ? Action::readOn() : port->bodyBytes(c.id, body, whole);
                c.portHeld = port->holds(c.id);
                if (action.kind != Kind::ReadOn) return settle(c, std::move(action), now);
                // The port answers once its work is done.
                if (whole) {
                    account(c, false);
                    enter(c, Phase::Answering, now);
                    return Next::Wait;
                }
            } else if (whole) {
                return dispatch(c, now);
            }
            if (!account(c, true)) return giveWay(c, now);
            enter(c, c.reader.headWhole() ? Phase::Body : Phase::Head, now);
            return Next::Wait;
        }
        case Verdict::Refuse:
            if (port) port->refused(peerOf(c), c.reader.head(), c.reader.status());
            return refuse(c, c.reader.status(), now);
        case Verdict::Drop:
            return Next::Close;
        }
        return Next::Close;
    }

    // The connection gives way for the clients' memory: a head arriving is closed, a body answered
    // 503.
    Next giveWay(Connection& c, TimePoint now) {
        if (!c.reader.headWhole()) return Next::Close;
        c.reader.refuse(503);
        return refuse(c, 503, now);
    }

    // "100 Continue" goes out once for a request that asked for it, as its body is read; false
    // when it could not.
    bool sendContinue(Connection& c) {
        if (!c.reader.continueAsked() || c.continued) return true;
        c.continued = true;
        return ::send(c.fd, kContinueLine.data(), kContinueLine.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
               static_cast<ssize_t>(kContinueLine.size());
    }

    static Peer peerOf(const Connection& c) { return Peer{c.id, c.client, c.peerPort}; }

    // Does what a stream port's action asks: a held connection read again (ReadOn), a hold, a
    // stall, an answer or a close. An answer under way or given is not changed, but for a close.
    Next settle(Connection& c, Action action, TimePoint now) {
        if ((c.phase == Phase::Writing || c.phase == Phase::Draining) && action.kind != Kind::Close) return Next::Wait;
        switch (action.kind) {
        case Kind::ReadOn:
            if (c.phase != Phase::Held) return Next::Wait;
            // Its port is done with it: its request whole waits for the port's answer; else it
            // is read on.
            if (c.reader.whole()) {
                enter(c, Phase::Answering, now);
                return Next::Wait;
            }
            if (c.reader.headWhole() && !sendContinue(c)) return Next::Close;
            enter(c, c.reader.headWhole() ? Phase::Body : Phase::Head, now);
            return Next::Parse;
        case Kind::Whole: return Next::Wait;
        case Kind::Hold: enter(c, Phase::Held, now); return Next::Wait;
        case Kind::Stall: enter(c, Phase::Stalled, now); return Next::Wait;
        case Kind::Answer:
            c.drainAfter = !c.reader.whole();
            return startWriting(c, std::move(action.answer), now);
        case Kind::Close: return Next::Close;
        }
        return Next::Close;
    }

    // Answers `status` from the head; the connection is read until its client closes it, the
    // linger has passed or lingerBytes have come, so that the answer is not lost to a reset.
    Next refuse(Connection& c, int status, TimePoint now) {
        const std::string answer = refusal(status);
        [[maybe_unused]] const ssize_t sent = ::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        enter(c, Phase::Draining, now);
        return Next::Wait;
    }

    // The request is whole: its port answers it.
    Next dispatch(Connection& c, TimePoint now) {
        enter(c, Phase::Answering, now);
        // The body is the handler's now, still held for the client.
        c.claim = std::max(c.claim, c.reader.body().size());
        account(c, false);
        if (StreamPort* port = listeners[c.port]->spec.streams) {
            Action action = port->bodyWhole(c.id, c.reader.takeBody());
            c.portHeld = port->holds(c.id);
            return settle(c, std::move(action), now);
        }
        // The body goes to the answering threads with its charge: the connection holds it no more
        // (were it to close, the body is still held until its answer is made).
        std::string body = c.reader.takeBody();
        Ledger::Charge bodyCharge = c.charge.split(c.claim);
        connectionBytes -= bodyCharge.bytes();
        c.claim = 0;
        recharge(c);
        answering.add({c.id, c.port, c.reader.head(), std::move(body), std::move(bodyCharge), c.peerPort});
        return Next::Wait;
    }

    // ---- answering

    void takeAnswers(TimePoint now) {
        for (auto& made : answering.take()) {
            auto it = connections.find(made.id);
            if (it == connections.end()) continue;  // its charge goes with it
            Connection& c = *it->second;
            if (made.answer.drop) {
                close(c);
                continue;
            }
            // The connection holds the answer now, and its charge.
            connectionBytes += made.charge.bytes();
            c.charge.absorb(std::move(made.charge));
            drive(c, startWriting(c, std::move(made.answer), now), now);
        }
    }

    Next startWriting(Connection& c, Answer answer, TimePoint now) {
        enter(c, Phase::Writing, now);
        ++c.answered;
        const bool keep = answer.keepOpen && c.answered < limits.requestsPerConnection && !c.reader.closeAfter();
        answer.keepOpen = keep;
        const size_t size = answer.size();
        answer.first = std::min(answer.first, size);
        answer.count = std::min(answer.count, size - answer.first);
        std::string& out = c.out;
        out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
        for (const auto& [name, value] : answer.fields) out += name + ": " + value + "\r\n";
        if (answer.status >= 200 && answer.status != 204 && answer.status != 304)
            out += "Content-Length: " + std::to_string(answer.count) + "\r\n";
        if (!keep) out += "Connection: close\r\n";
        out += "\r\n";
        c.outAt = 0;
        c.startAt = now + answer.delay;
        c.tookAt = c.startAt;
        c.at = answer.first;
        c.end = c.reader.head().method == "HEAD" ? answer.first : answer.first + answer.count;
        c.pieceEnd = c.at;
        // The answer holds its head and its own body until they are out; a body others hold too is
        // charged in shares, and a file holds no memory.
        c.answerBytes = out.size() + answer.ownBytes();
        c.claim = 0;
        c.answer = std::move(answer);
        joinShared(c);
        account(c, false);
        return Next::Write;
    }

    // Where the piece of the body that may go now ends (c.at: none yet, a timer is set).
    size_t pieceFor(Connection& c, TimePoint now) {
        if (c.at < c.pieceEnd) return c.pieceEnd;  // the rest of the piece under way
        const Reply::Pacing& pacing = c.answer.pacing;
        size_t end = c.end;
        if (pacing.cutAfterBytes) end = std::min<size_t>(end, std::max<size_t>(c.at, *pacing.cutAfterBytes));
        if (pacing.pauseAfterBytes && c.at < *pacing.pauseAfterBytes) end = std::min<size_t>(end, *pacing.pauseAfterBytes);
        if (pacing.dripBytesPerSecond > 0) {
            if (c.at < pacing.burstBytes) {
                end = std::min<size_t>(end, pacing.burstBytes);
            } else {
                // A twentieth of a second's worth every twentieth of a second (after the burst,
                // the lull first).
                if (now < c.nextAt) {
                    setTimer(c, c.nextAt);
                    return c.at;
                }
                end = std::min(end, c.at + static_cast<size_t>(std::max<uint64_t>(1, pacing.dripBytesPerSecond / 20)));
            }
        } else {
            // The first piece goes at once; the rest in larger ones.
            end = std::min(end, c.at + (c.at == c.answer.first ? kFirstPiece : kLaterPiece));
        }
        c.pieceEnd = end;
        return end;
    }

    // A file of an answer, open while its connection writes in a turn.
    struct OpenFile {
        int fd = -1;
        ~OpenFile() {
            if (fd >= 0) ::close(fd);
        }
    };

    // Sends what the socket takes of the answer's head and of the body from `c.at` to `pieceEnd`:
    // the bytes sent, or -1 (errno set).
    ssize_t send(Connection& c, size_t pieceEnd, OpenFile& file) {
        const bool headLeft = c.outAt < c.out.size();
        if (!c.answer.file || headLeft) {
            iovec parts[2];
            int count = 0;
            if (headLeft) parts[count++] = {c.out.data() + c.outAt, c.out.size() - c.outAt};
            if (pieceEnd > c.at && !c.answer.file) parts[count++] = {const_cast<char*>(c.answer.body->data()) + c.at, pieceEnd - c.at};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(count);
            // A file's bytes follow its head at once.
            const int more = c.answer.file && pieceEnd > c.at ? MSG_MORE : 0;
            return ::sendmsg(c.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT | more);
        }
        // The file as the answer began with it; once it has changed, the answer is cut short.
        if (file.fd < 0 && (file.fd = c.answer.file->open()) < 0) {
            errno = ESTALE;
            return -1;
        }
        off_t offset = static_cast<off_t>(c.at);
        const ssize_t n = ::sendfile(c.fd, file.fd, &offset, pieceEnd - c.at);
        if (n >= 0 || (errno != EINVAL && errno != ENOSYS)) {
            if (n == 0) errno = ESTALE;  // the file ends short of its length
            return n == 0 ? -1 : n;
        }
        // A file the system cannot send itself: read into the loop's buffer, what the socket
        // does not take read again later.
        const size_t want = std::min(chunk.size(), pieceEnd - c.at);
        const ssize_t got = ::pread(file.fd, chunk.data(), want, static_cast<off_t>(c.at));
        if (got <= 0) {
            errno = ESTALE;
            return -1;
        }
        return ::send(c.fd, chunk.data(), static_cast<size_t>(got), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // Writes what the socket takes of the answer, as its pacing allows; once all is out, what
    // follows (finishAnswer).
    Next pump(Connection& c, TimePoint now) {
        if (c.phase != Phase::Writing) return Next::Wait;
        const Reply::Pacing& pacing = c.answer.pacing;
        if (c.parked) parked.erase(c.id);
        c.parked = false;
        if (now < c.startAt) {
            // Its delay: the loop's timer sends it.
            setEvents(c, 0);
            setTimer(c, c.startAt);
            return Next::Wait;
        }
        OpenFile file;
        for (;;) {
            if (c.writable) return Next::Wait;
            const bool cut = pacing.cutAfterBytes && c.at >= *pacing.cutAfterBytes && c.at < c.end;
            const bool held = pacing.pauseAfterBytes && c.at == *pacing.pauseAfterBytes && c.at < c.end && c.at >= c.pieceEnd &&
                              !(c.answer.released && c.answer.released());
            size_t pieceEnd = c.at;
            if (c.at < c.end && !cut && !held) pieceEnd = pieceFor(c, now);
            if (c.outAt >= c.out.size() && pieceEnd <= c.at) {
                if (cut) return Next::Close;
                if (c.at >= c.end) return finishAnswer(c, now);
                // Paused until released, or the pacing's timer is set: its socket is not watched.
                setEvents(c, 0);
                if (held) {
                    c.parked = true;
                    parked.insert(c.id);
                    setTimer(c, {});
                }
                return Next::Wait;
            }
            const ssize_t n = send(c, pieceEnd, file);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                c.writable = true;
                setEvents(c, EPOLLOUT | EPOLLET);
                setTimer(c, c.tookAt + limits.sendDeadline);
                return Next::Wait;
            }
            if (n <= 0) return Next::Close;
            c.tookAt = now;
            const size_t done = static_cast<size_t>(n);
            const size_t fromHead = std::min(done, c.out.size() - c.outAt);
            c.outAt += fromHead;
            const size_t before = c.at;
            c.at += done - fromHead;
            if (pacing.dripBytesPerSecond > 0 && c.at > before && c.at == c.pieceEnd && c.at >= pacing.burstBytes) {
                const bool afterBurst = pacing.burstBytes > 0 && c.at == pacing.burstBytes;
                c.nextAt = now + (afterBurst ? pacing.lull : kDripStep);
            }
        }
    }

    // The answer is out: the connection drains (its answer came before its body), goes on with
    // its next request, or closes.
    Next finishAnswer(Connection& c, TimePoint now) {
        const bool keep = c.answer.keepOpen;
        leaveShared(c);
        c.answer = Answer{};
        c.answerBytes = 0;
        std::string().swap(c.out);
        c.outAt = c.at = c.end = c.pieceEnd = 0;
        c.nextAt = c.startAt = {};
        account(c, false);
        bool stopped = false;
        {
            fnd::MutexLock lock(mutex);
            stopped = stopping;
        }
        if (c.drainAfter && !stopped) {
            c.drainAfter = false;
            enter(c, Phase::Draining, now);
            return Next::Wait;
        }
        if (!keep || stopped) return Next::Close;
        // The answer said so (a part of a body): the connection goes on with its next request.
        c.since = now;
        c.streamed = c.continued = false;
        c.reader.next(now);
        account(c, false);
        enter(c, Phase::Head, now);
        return Next::Parse;
    }

    void closeSocket(Connection& c) {
        if (c.fd < 0) return;
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
        c.fd = -1;
    }

    // Closes the connection with a reset: what its client did not take is dropped at once, not
    // left with the system to send.
    void cutOff(Connection& c) {
        const linger reset{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(c.fd);
        c.fd = -1;
        close(c);
    }

    void close(Connection& c) {
        const uint64_t id = c.id;
        if (StreamPort* port = listeners[c.port]->spec.streams) port->closed(id);
        setTimer(c, {});
        leaveShared(c);
        parked.erase(id);
        if (c.phase == Phase::Head) headsByHolding.erase({c.counted(), c.id});
        if (auto it = ofClient.find(c.client); it != ofClient.end() && (it->second.erase(id), it->second.empty())) ofClient.erase(it);
        connectionBytes -= c.counted();
        c.charge.release();
        // Its bookkeeping goes back to the heap, and the heap (once quiet) to the system.
        trimDue = true;
        closeSocket(c);
        Listener& listener = *listeners[c.port];
        --listener.open;
        if (auto it = listener.byClient.find(c.client); it != listener.byClient.end() && --it->second == 0) listener.byClient.erase(it);
        connections.erase(id);
    }

    // What stream ports posted: each action done with its connection, through the one transition
    // every action takes (settle: a held connection read again too).
    void takePosts(TimePoint now) {
        std::deque<std::pair<uint64_t, std::function<Action(bool)>>> ready;
        {
            fnd::MutexLock lock(mutex);
            ready.swap(posts);
        }
        for (auto& [id, work] : ready) {
            auto it = connections.find(id);
            Action action = work(it != connections.end());
            // (The work may have closed other connections of the port, never this one.)
            it = connections.find(id);
            if (it == connections.end()) continue;
            Connection& c = *it->second;
            if (StreamPort* port = listeners[c.port]->spec.streams) c.portHeld = port->holds(id);
            account(c, false);
            drive(c, settle(c, std::move(action), now), now);
        }
    }

    void wakeLoop() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    // The clock moved: returns once the loop has acted on the new time.
    void clockMoved() {
        fnd::MutexLock lock(mutex);
        if (stopping) return;
        const uint64_t asked = ++sweepsAsked;
        lock.unlock();
        wakeLoop();
        lock.lock();
        while (sweepsDone < asked && !stopping) swept.wait(mutex);
    }
};

ConnectionLoop::ConnectionLoop(ServerLimits limits, std::shared_ptr<ServerClock> clock)
    : impl_(std::make_unique<Impl>(std::move(limits), std::move(clock))) {}

ConnectionLoop::~ConnectionLoop() { stop(); }

size_t ConnectionLoop::listen(PortSpec spec) {
    auto listener = std::make_unique<Impl::Listener>();
    listener->spec = std::move(spec);
    impl_->bind(*listener);
    impl_->listeners.push_back(std::move(listener));
    return impl_->listeners.size() - 1;
}

int ConnectionLoop::boundPort(size_t index) const { return impl_->listeners.at(index)->port; }

const ServerLimits& ConnectionLoop::limits() const { return impl_->limits; }

std::shared_ptr<Ledger> ConnectionLoop::ledger() const { return impl_->ledger; }

void ConnectionLoop::start() {
    if (impl_->loopThread.joinable()) return;
    std::signal(SIGPIPE, SIG_IGN);
    impl_->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    impl_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl_->epoll < 0 || impl_->wakeFd < 0) throw std::runtime_error("demo server: no event loop");
    impl_->watchFd(impl_->wakeFd, kLoopWakeId, EPOLLIN);
    for (size_t i = 0; i < impl_->listeners.size(); ++i) impl_->watchFd(impl_->listeners[i]->fd, i + 1, EPOLLIN);
    {
        fnd::MutexLock lock(impl_->mutex);
        impl_->stopping = false;
    }
    if (!impl_->clock->passesByItself()) impl_->clockWatch = impl_->clock->watch([impl = impl_.get()] { impl->clockMoved(); });
    impl_->answering.start();
    impl_->loopThread = std::thread([impl = impl_.get()] { impl->run(); });
}

void ConnectionLoop::stop() {
    if (!impl_->loopThread.joinable()) {
        for (auto& listener : impl_->listeners)
            if (listener->fd >= 0) ::close(listener->fd), listener->fd = -1;
        return;
    }
    if (impl_->clockWatch) impl_->clock->unwatch(impl_->clockWatch);
    impl_->clockWatch = 0;
    {
        fnd::MutexLock lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->swept.notifyAll();
    // The requests waiting are dropped, and the loop takes no answer more.
    impl_->answering.stop();
    impl_->wakeLoop();
    impl_->loopThread.join();
    // What was posted for connections now closed.
    std::deque<std::pair<uint64_t, std::function<ConnectionLoop::Action(bool)>>> posted;
    {
        fnd::MutexLock lock(impl_->mutex);
        posted.swap(impl_->posts);
    }
    for (auto& [id, work] : posted) work(false);
    for (auto& listener : impl_->listeners)
        if (listener->fd >= 0) ::close(listener->fd), listener->fd = -1;
    ::close(impl_->epoll);
    ::close(impl_->wakeFd);
    impl_->epoll = impl_->wakeFd = -1;
}

ConnectionLoop::Action ConnectionLoop::Action::answerWith(int status, std::string body, std::string contentType) {
    Action action{Kind::Answer, {}};
    action.answer.status = status;
    action.answer.fields.emplace_back("Content-Type", std::move(contentType));
    action.answer.count = body.size();
    action.answer.body = std::make_shared<const std::string>(std::move(body));
    return action;
}

void ConnectionLoop::post(uint64_t id, std::function<Action(bool)> work) {
    {
        fnd::MutexLock lock(impl_->mutex);
        if (!impl_->stopping) {
            impl_->posts.emplace_back(id, std::move(work));
            impl_->wakeLoop();
            return;
        }
    }
    work(false);  // the connection has closed with the loop
}

bool ConnectionLoop::running() const { return impl_->loopThread.joinable(); }

void ConnectionLoop::wake() {
    if (impl_->wakeFd >= 0) impl_->wakeLoop();
}

}  // namespace demo
