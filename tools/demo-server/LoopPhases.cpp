// The connection loop's phases: the one place a connection changes phase (enter), what its socket's
// events and its timers do in each, and reading a request (the reader's verdicts, the stream
// ports' actions, a request whole handed to the answering threads).

#include "ConnectionLoopImpl.h"

#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>

namespace demo {

using namespace loop;

// The connection goes into `phase`: what the loop watches of its socket, its timer, and what
// going there does. Every change of phase is made here.
void ConnectionLoop::Impl::enter(Connection& c, Phase phase, TimePoint now) {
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
void ConnectionLoop::Impl::drive(Connection& c, Next next, TimePoint now) {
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
void ConnectionLoop::Impl::event(Connection& c, uint32_t events, TimePoint now) {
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
void ConnectionLoop::Impl::fireTimers(TimePoint now) {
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
void ConnectionLoop::Impl::resumeParked(TimePoint now) {
    if (parked.empty()) return;
    std::vector<uint64_t> ids(parked.begin(), parked.end());
    for (uint64_t id : ids)
        if (auto it = connections.find(id); it != connections.end()) drive(*it->second, Next::Write, now);
}

// Reads what the client sent, readBytesPerTurn at most of its client's connections together
// (the rest on the loop's next turn, after the others'), and hands it to the reader.
ConnectionLoop::Impl::Next ConnectionLoop::Impl::readSocket(Connection& c, TimePoint now) {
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
ConnectionLoop::Impl::Next ConnectionLoop::Impl::verdict(Connection& c, Verdict verdict, TimePoint now) {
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
ConnectionLoop::Impl::Next ConnectionLoop::Impl::giveWay(Connection& c, TimePoint now) {
    if (!c.reader.headWhole()) return Next::Close;
    c.reader.refuse(503);
    return refuse(c, 503, now);
}

// "100 Continue" goes out once for a request that asked for it, as its body is read; false
// when it could not.
bool ConnectionLoop::Impl::sendContinue(Connection& c) {
    if (!c.reader.continueAsked() || c.continued) return true;
    c.continued = true;
    return ::send(c.fd, kContinueLine.data(), kContinueLine.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(kContinueLine.size());
}

// Does what a stream port's action asks: a held connection read again (ReadOn), a hold, a
// stall, an answer or a close. An answer under way or given is not changed, but for a close.
ConnectionLoop::Impl::Next ConnectionLoop::Impl::settle(Connection& c, Action action, TimePoint now) {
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
ConnectionLoop::Impl::Next ConnectionLoop::Impl::refuse(Connection& c, int status, TimePoint now) {
    const std::string answer = refusal(status);
    [[maybe_unused]] const ssize_t sent = ::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    enter(c, Phase::Draining, now);
    return Next::Wait;
}

// The request is whole: its port answers it.
ConnectionLoop::Impl::Next ConnectionLoop::Impl::dispatch(Connection& c, TimePoint now) {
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

}  // namespace demo
