// The connection loop's answer writer: answers taken from the answering threads, and written as
// their sockets take them (a delay waited on the loop's timer, a pacing, a body in a file sent from
// the disk).

#include "ConnectionLoopImpl.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace demo {

using namespace loop;

void ConnectionLoop::Impl::takeAnswers(TimePoint now) {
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
    answering.taken();
}

ConnectionLoop::Impl::Next ConnectionLoop::Impl::startWriting(Connection& c, Answer answer, TimePoint now) {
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
size_t ConnectionLoop::Impl::pieceFor(Connection& c, TimePoint now) {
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

// Sends what the socket takes of the answer's head and of the body from `c.at` to `pieceEnd`:
// the bytes sent, or -1 (errno set).
ssize_t ConnectionLoop::Impl::send(Connection& c, size_t pieceEnd, OpenFile& file) {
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
ConnectionLoop::Impl::Next ConnectionLoop::Impl::pump(Connection& c, TimePoint now) {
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
ConnectionLoop::Impl::Next ConnectionLoop::Impl::finishAnswer(Connection& c, TimePoint now) {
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

}  // namespace demo
