#pragma once

// The connection loop's own parts: ConnectionLoop::Impl, whose work is in ConnectionLoop.cpp (the
// loop and its setup), LoopPhases.cpp (the phases, and reading), ClientShares.cpp (making room: a
// port's connections and the clients' memory) and AnswerWriter.cpp (taking answers and writing them).

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AnsweringPool.h"
#include "ConnectionLoop.h"
#include "foundation/Mutex.h"

namespace demo::loop {

inline constexpr uint64_t kLoopWakeId = 0;
inline constexpr uint64_t kFirstConnectionId = 1024;
inline constexpr size_t kLoopReadChunk = 64 * 1024;
inline constexpr size_t kFirstPiece = 64 * 1024;
inline constexpr size_t kLaterPiece = 1024 * 1024;
inline constexpr std::chrono::milliseconds kDripStep{50};
// Once what the connections hold falls below this, the heap they grew is given back.
inline constexpr size_t kTrimBelow = 1024 * 1024;
// ... at most this often: giving it back walks every arena of the heap, and is not done on every
// turn an upload's bytes come and go.
inline constexpr std::chrono::seconds kTrimEvery{1};
inline constexpr std::string_view kContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

void addressOf(const sockaddr_storage& addr, std::string& ip, int& port);
}  // namespace demo::loop

namespace demo {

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
    uint64_t nextId = loop::kFirstConnectionId;
    size_t connectionBytes = 0;  // what the connections hold, counted
    std::chrono::steady_clock::time_point acceptAgain{};
    std::vector<char> chunk = std::vector<char>(loop::kLoopReadChunk);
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

    // A file of an answer, open while its connection writes in a turn.
    struct OpenFile {
        int fd = -1;
        ~OpenFile() {
            if (fd >= 0) ::close(fd);
        }
    };

    // ---- setup
    void bind(Listener& listener);
    void watchFd(int fd, uint64_t id, uint32_t events);
    void setEvents(Connection& c, uint32_t events);

    // ---- the loop
    void run();
    int waitMs();
    void setTimer(Connection& c, TimePoint when);

    // ---- closing, and the other threads
    void closeSocket(Connection& c);
    void cutOff(Connection& c);
    void close(Connection& c);
    void takePosts(TimePoint now);
    void wakeLoop() const;
    void clockMoved();

    // ---- phases
    void enter(Connection& c, Phase phase, TimePoint now);
    void drive(Connection& c, Next next, TimePoint now);
    void event(Connection& c, uint32_t events, TimePoint now);
    void fireTimers(TimePoint now);
    void resumeParked(TimePoint now);

    // ---- reading
    Next readSocket(Connection& c, TimePoint now);
    Next verdict(Connection& c, Verdict verdict, TimePoint now);
    Next giveWay(Connection& c, TimePoint now);
    bool sendContinue(Connection& c);
    static Peer peerOf(const Connection& c) { return Peer{c.id, c.client, c.peerPort}; }
    Next settle(Connection& c, Action action, TimePoint now);
    Next refuse(Connection& c, int status, TimePoint now);
    Next dispatch(Connection& c, TimePoint now);

    // ---- accepting, and making room
    void resumeAccepting();
    void pauseAccepting();
    void acceptAll(size_t port, TimePoint now);
    Connection* victimFor(size_t port, const std::string& client, Connection* fresh, TimePoint now);

    // ---- the clients' memory
    bool account(Connection& c, bool mayGiveWay);
    void recharge(Connection& c);
    Connection* memoryVictim(Connection& c, size_t more, bool mayGiveWay, TimePoint now);
    bool givesWay(const Connection& k) const;
    size_t frees(const Connection& k) const { return k.frees(sharedByOthers(k)); }
    Connection* mostFreeing(const std::string& client, const Connection& c);
    bool sharedByOthers(const Connection& c) const;
    void joinShared(Connection& c);
    void leaveShared(Connection& c);
    void reshare(const SharedBody& body, Connection* joining);

    // ---- answering
    void takeAnswers(TimePoint now);
    Next startWriting(Connection& c, Answer answer, TimePoint now);
    size_t pieceFor(Connection& c, TimePoint now);
    ssize_t send(Connection& c, size_t pieceEnd, OpenFile& file);
    Next pump(Connection& c, TimePoint now);
    Next finishAnswer(Connection& c, TimePoint now);
};

}  // namespace demo
