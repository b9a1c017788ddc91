/*
 * Drives the demo server's connections from one thread around epoll. Each turn of run() handles
 * the sockets that are ready, then takes finished answers, posted work, due timers and parked
 * connections, and waitMs() works out how long the next wait may last. Other threads reach the
 * loop through state under the mutex (posts, the sweep counters, the stopping flag) and an eventfd
 * that ends its wait. Ports are added with listen() before start(), which registers them with
 * epoll; stop() ends the answering threads first, then the loop, then closes the listening
 * sockets.
 */
#include "ConnectionLoop.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "ConnectionLoopImpl.h"
#include "HeadFields.h"

namespace demo {

namespace loop {

// An address that is neither IPv4 nor IPv6 gives an empty `ip` and leaves `port` as it was.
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

}  // namespace loop

using namespace loop;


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
    // Takes whatever is outside 100 to 499, not only the 5xx: 599 gives 5, 700 gives 7 and 99
    // gives 0, and all end here.
    default: return "Server Error";
    }
}

// A complete answer with no body. The zero length tells the client that nothing follows, and the
// close that the connection will not be used again.
std::string ConnectionLoop::refusal(int status) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void ConnectionLoop::Impl::bind(Listener& listener) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST accepts only a literal address, so no name lookup can hold up the start.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const auto service = std::to_string(listener.spec.port);
    if (::getaddrinfo(listener.spec.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("demo server: bad address " + listener.spec.host);
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Lets the server listen again right after a restart, while old connections on the port are
    // still in TIME_WAIT.
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listen(), as accepted sockets take their buffer size from the listening one.
    if (fd >= 0 && listener.spec.sendBufferBytes > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &listener.spec.sendBufferBytes, sizeof listener.spec.sendBufferBytes);
    const bool bound = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, systemBacklog()) == 0;
    ::freeaddrinfo(found);
    if (!bound) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("demo server: cannot listen on " + listener.spec.host + ":" + service);
    }
    // Asked back from the system because a spec with port 0 leaves the choice to it; boundPort()
    // then reports the real number.
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string ip;
    addressOf(addr, ip, listener.port);
    listener.fd = fd;
}

// Events carry an id, not the descriptor. The system reuses descriptor numbers, so a late event
// could otherwise reach the wrong connection.
void ConnectionLoop::Impl::watchFd(int fd, uint64_t id, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
}

void ConnectionLoop::Impl::setEvents(Connection& c, uint32_t events) {
    // Saves a system call when the wanted events are those already set.
    if (c.events == events) return;
    c.events = events;
    epoll_event event{};
    event.events = events;
    event.data.u64 = c.id;
    ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &event);
}

void ConnectionLoop::Impl::run() {
    std::vector<epoll_event> events(256);
    for (;;) {
        uint64_t sweep = 0;
        {
            fnd::MutexLock lock(mutex);
            if (stopping) break;
            // Read before the clock is. A request that comes in later in this turn is not counted
            // as done by it, since the turn may already have used the old time.
            sweep = sweepsAsked;
        }
        const int ready = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), waitMs());
        // A signal ends the wait with EINTR and -1; that turn handles no events but still does the
        // rest of its work.
        if (ready < 0 && errno != EINTR) break;
        const TimePoint now = clock->now();
        readThisTurn.clear();
        for (int i = 0; i < std::max(ready, 0); ++i) {
            const uint64_t id = events[i].data.u64;
            if (id == kLoopWakeId) {
                uint64_t count = 0;
                // One read sets the eventfd back to zero, however many wakes were written. Left
                // unread, it would keep epoll_wait() returning at once.
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
            } else if (id <= listeners.size()) {
                acceptAll(id - 1, now);
            } else if (auto it = connections.find(id); it != connections.end()) {
                // Looked up afresh for each event: one handled earlier in the batch may have
                // closed this connection, and its event is then passed over.
                event(*it->second, events[i].events, now);
            }
        }
        // Each step reads the clock again, as the one before it may have taken time.
        takeAnswers(clock->now());
        takePosts(clock->now());
        fireTimers(clock->now());
        resumeParked(clock->now());
        if (std::chrono::steady_clock::now() >= acceptAgain) resumeAccepting();
        // The heap is trimmed only when connections hold little, some time has passed since the
        // last trim and no request is waiting or being answered.
        if (trimDue && connectionBytes < kTrimBelow && std::chrono::steady_clock::now() - trimmedAt >= kTrimEvery && answering.idle()) {
            // Bodies and answers held for a while leave the heap grown; what they took goes
            // back, once the answering threads have let go of theirs too.
            ::malloc_trim(0);
            trimDue = false;
            trimmedAt = std::chrono::steady_clock::now();
        }
        {
            fnd::MutexLock lock(mutex);
            // Publishes the number read at the top of the turn, which releases the clockMoved()
            // callers up to it.
            sweepsDone = sweep;
        }
        swept.notifyAll();
    }
    // Only the sockets are closed here: close() erases from `connections` and would break this
    // walk. The tables are emptied whole below.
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
        // Far above any count asked so far, so every waiter is released, and equal, so none looks
        // outstanding. Half the range leaves room to count on without wrapping.
        sweepsDone = sweepsAsked = UINT64_MAX / 2;
    }
    swept.notifyAll();
}

// The milliseconds epoll may wait: 0 when work is there already, -1 for no limit, otherwise the
// time to the nearest of the accept pause, the first timer and the next heap trim.
int ConnectionLoop::Impl::waitMs() {
    if (answering.hasAnswers()) return 0;
    fnd::MutexLock lock(mutex);
    if (!posts.empty() || sweepsAsked != sweepsDone) return 0;
    int ms = -1;
    if (acceptAgain != std::chrono::steady_clock::time_point{}) {
        // Rounded up: 0.4 ms left gives 1. Rounded down it would give 0, and the loop would spin
        // until the moment came.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(acceptAgain - std::chrono::steady_clock::now()).count();
        ms = static_cast<int>(std::max<int64_t>(0, left));
    }
    // A clock moved by hand needs no timeout, as clockMoved() wakes the loop. The wait is capped
    // at a minute: a timer five minutes away just has it worked out again on each waking.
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

// A connection has one timer at most, and TimePoint{} stands for none. The set is keyed by time
// and id, so the old entry must go while c.timer still holds its time.
void ConnectionLoop::Impl::setTimer(Connection& c, TimePoint when) {
    if (c.timer == when) return;
    if (c.timer != TimePoint{}) timers.erase({c.timer, c.id});
    c.timer = when;
    if (when != TimePoint{}) timers.emplace(when, c.id);
}

void ConnectionLoop::Impl::closeSocket(Connection& c) {
    if (c.fd < 0) return;
    ::shutdown(c.fd, SHUT_RDWR);
    ::close(c.fd);
    c.fd = -1;
}

// Closes the connection with a reset: what its client did not take is dropped at once, not
// left with the system to send.
void ConnectionLoop::Impl::cutOff(Connection& c) {
    // Lingering switched on with zero seconds makes close() send a reset.
    const linger reset{1, 0};
    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(c.fd);
    // Keeps closeSocket(), reached through close(), from closing the number a second time, when
    // another thread may already have been given it.
    c.fd = -1;
    close(c);
}

// Takes the connection out of every table that names it and destroys it. The caller's reference is
// dead afterwards, so code that closes one must look it up again by id before going on.
void ConnectionLoop::Impl::close(Connection& c) {
    const uint64_t id = c.id;
    if (StreamPort* port = listeners[c.port]->spec.streams) port->closed(id);
    setTimer(c, {});
    // The bytes of a shared body are divided among the holders left: 10 bytes held by three as 4,
    // 3 and 3 become 5 and 5.
    leaveShared(c);
    parked.erase(id);
    // The entry is keyed by the bytes counted, so it is removed before the charge is released.
    if (c.phase == Phase::Head) headsByHolding.erase({c.counted(), c.id});
    if (auto it = ofClient.find(c.client); it != ofClient.end() && (it->second.erase(id), it->second.empty())) ofClient.erase(it);
    connectionBytes -= c.counted();
    c.charge.release();
    // Its bookkeeping goes back to the heap, and the heap (once quiet) to the system.
    trimDue = true;
    closeSocket(c);
    Listener& listener = *listeners[c.port];
    --listener.open;
    // Addresses without connections are removed, so the table holds only clients with one open on
    // this port.
    if (auto it = listener.byClient.find(c.client); it != listener.byClient.end() && --it->second == 0) listener.byClient.erase(it);
    connections.erase(id);
}

// What stream ports posted: each action done with its connection, through the one transition
// every action takes (settle: a held connection read again too).
void ConnectionLoop::Impl::takePosts(TimePoint now) {
    std::deque<std::pair<uint64_t, std::function<Action(bool)>>> ready;
    {
        fnd::MutexLock lock(mutex);
        // Swapped out so that the work runs without the mutex and may call post() itself. What it
        // adds waits for the next turn, which waitMs() then starts at once.
        ready.swap(posts);
    }
    for (auto& [id, work] : ready) {
        auto it = connections.find(id);
        // The work runs even when its connection has gone, and is told so; the action it returns
        // is then dropped.
        Action action = work(it != connections.end());
        // (The work may have closed other connections of the port, never this one.)
        it = connections.find(id);
        if (it == connections.end()) continue;
        Connection& c = *it->second;
        if (StreamPort* port = listeners[c.port]->spec.streams) c.portHeld = port->holds(id);
        // With false the connection is not picked to give way itself, so `c` is still there for
        // drive().
        account(c, false);
        drive(c, settle(c, std::move(action), now), now);
    }
}

void ConnectionLoop::Impl::wakeLoop() const {
    const uint64_t one = 1;
    // The result can be ignored: the write fails for a full counter, and then a wake is pending
    // anyway.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
}

// The clock moved: returns once the loop has acted on the new time.
void ConnectionLoop::Impl::clockMoved() {
    fnd::MutexLock lock(mutex);
    if (stopping) return;
    // The number to wait for. With 4 sweeps done this asks for 5; a turn already under way read 4
    // and does not release the caller, the next one does. Calling this on the loop's own thread
    // would wait for itself.
    const uint64_t asked = ++sweepsAsked;
    lock.unlock();
    wakeLoop();
    lock.lock();
    while (sweepsDone < asked && !stopping) swept.wait(mutex);
}

ConnectionLoop::ConnectionLoop(ServerLimits limits, std::shared_ptr<ServerClock> clock)
    : impl_(std::make_unique<Impl>(std::move(limits), std::move(clock))) {}

ConnectionLoop::~ConnectionLoop() { stop(); }

// Returns the index by which the port is known from then on. Connections made before start() wait
// in the system's queue. If bind() throws, the port is not added.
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
    // For the whole process: without it, writing to a connection its peer has closed could end the
    // server.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    impl_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl_->epoll < 0 || impl_->wakeFd < 0) throw std::runtime_error("demo server: no event loop");
    impl_->watchFd(impl_->wakeFd, kLoopWakeId, EPOLLIN);
    // The id is the index plus one; run() takes the one off again for acceptAll().
    for (size_t i = 0; i < impl_->listeners.size(); ++i) impl_->watchFd(impl_->listeners[i]->fd, i + 1, EPOLLIN);
    {
        fnd::MutexLock lock(impl_->mutex);
        impl_->stopping = false;
    }
    // Only a clock that does not pass by itself needs watching; for the others the wait's timeout
    // is enough.
    if (!impl_->clock->passesByItself()) impl_->clockWatch = impl_->clock->watch([impl = impl_.get()] { impl->clockMoved(); });
    impl_->answering.start();
    impl_->loopThread = std::thread([impl = impl_.get()] { impl->run(); });
}

void ConnectionLoop::stop() {
    // Not started, or stopped already: only listening sockets may still be open, so a second call
    // does no harm.
    if (!impl_->loopThread.joinable()) {
        for (auto& listener : impl_->listeners)
            if (listener->fd >= 0) ::close(listener->fd), listener->fd = -1;
        return;
    }
    // First, so that the clock stops calling into a loop that is about to end.
    if (impl_->clockWatch) impl_->clock->unwatch(impl_->clockWatch);
    impl_->clockWatch = 0;
    {
        fnd::MutexLock lock(impl_->mutex);
        impl_->stopping = true;
    }
    // Threads waiting in clockMoved() see `stopping` and return, without waiting for another turn.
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
    // Run after the join and outside the mutex. Work left in the queue is still called once, with
    // false, so its owner learns that the connection is gone.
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
    // Taken before the body is moved away on the next line.
    action.answer.count = body.size();
    action.answer.body = std::make_shared<const std::string>(std::move(body));
    return action;
}

void ConnectionLoop::post(uint64_t id, std::function<Action(bool)> work) {
    {
        fnd::MutexLock lock(impl_->mutex);
        // Tested under the mutex that stop() sets it under, so work is either queued in time for
        // stop() to find or run below, not lost between. The wake is written under it too, while
        // the eventfd is still open.
        if (!impl_->stopping) {
            impl_->posts.emplace_back(id, std::move(work));
            impl_->wakeLoop();
            return;
        }
    }
    // Runs on the caller's thread, with the mutex released.
    work(false);  // the connection has closed with the loop
}

bool ConnectionLoop::running() const { return impl_->loopThread.joinable(); }

void ConnectionLoop::wake() {
    if (impl_->wakeFd >= 0) impl_->wakeLoop();
}

}  // namespace demo
