/*
 * Runs a TCP connection, optionally upgraded to TLS, on the main run loop's Asio context. Impl
 * does the work: connect() resolves and connects, then reads and writes wait in two queues, and
 * pumpReads() and pumpWrites() serve the front of each and report to the delegate. startTLS()
 * holds both queues back until the handshake is done. Every ending goes through teardown(), which
 * raises the connection number so that handlers of the ended connection do nothing. The state has
 * no lock, so calls belong on the loop's thread.
 */
#include "net/Socket.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include <asio/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "foundation/AwaitedWork.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoopIO.h"

namespace net {

namespace {

fnd::Duration toDuration(double seconds) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds));
}

SocketError makeError(SocketError::Kind kind, std::string description, int systemCode = 0) {
    SocketError e;
    e.kind = kind;
    e.systemCode = systemCode;
    e.description = std::move(description);
    return e;
}

// Sorts Asio's errors into the kinds the delegate sees. A TLS peer that drops the TCP stream
// without a closing alert gives stream_truncated, which is reported like a plain close and not as
// a TLS error.
SocketError errorFrom(const asio::error_code& ec) {
    if (ec == asio::ssl::error::stream_truncated)
        return makeError(SocketError::Kind::ClosedByPeer, "Socket closed by remote peer", ec.value());
    if (ec.category() == asio::error::get_ssl_category())
        return makeError(SocketError::Kind::Tls, ec.message(), ec.value());
    if (ec == asio::error::eof || ec == asio::error::connection_reset || ec == asio::error::broken_pipe)
        return makeError(SocketError::Kind::ClosedByPeer, "Socket closed by remote peer", ec.value());
    if (ec == asio::error::connection_refused)
        return makeError(SocketError::Kind::ConnectionRefused, ec.message(), ec.value());
    if (ec == asio::error::host_not_found || ec == asio::error::host_not_found_try_again || ec == asio::error::no_data)
        return makeError(SocketError::Kind::HostNotFound, ec.message(), ec.value());
    return makeError(SocketError::Kind::Other, ec.message(), ec.value());
}

// Size of the receive buffer, and the most that one readAvailable() delivers.
constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

// Owned through a shared_ptr apart from Socket, so that it can outlast a Socket destroyed by its
// delegate in the middle of a call. Asynchronous handlers refer to it weakly.
struct Socket::Impl : std::enable_shared_from_this<Impl> {
    enum class State { Idle, Connecting, Connected, Closed };

    // A slice of shared data: the next byte to send is at begin + done, and the write is complete
    // when done reaches length. With 10 bytes and an offset of 4, begin is 4 and length 6.
    struct WriteOp {
        std::shared_ptr<const std::string> data;
        size_t begin = 0;
        size_t length = 0;
        size_t done = 0;
        double timeout = -1;
        int64_t tag = 0;
        bool started = false;
    };

    // One of three kinds of read: whatever is there (available), up to and including a delimiter
    // (toDelimiter), or exactly length bytes when neither flag is set. started marks that the read
    // has reached the front of the queue and its timeout is running.
    struct ReadOp {
        bool toDelimiter = false;
        bool available = false;
        size_t length = 0;
        std::string delimiter;
        size_t searchFrom = 0;
        double timeout = -1;
        int64_t tag = 0;
        bool started = false;
    };

    Impl(Socket* owner, std::weak_ptr<SocketDelegate> delegate)
        : owner(owner),
          delegate(std::move(delegate)),
          loop(fnd::RunLoop::mainPtr()),
          socket(fnd::ioContextOf(*loop)),
          resolver(fnd::ioContextOf(*loop)) {}

    // Set to null by ~Socket; notify() checks it before each callback.
    Socket* owner;
    std::weak_ptr<SocketDelegate> delegate;
    // Declared before the Asio objects so that they go first: they belong to this loop's context.
    std::shared_ptr<fnd::RunLoop> loop;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;

    State state = State::Idle;
    // Counts connections; handlers and timers of an earlier one are ignored.
    uint64_t connection = 0;
    std::string remoteHost;
    uint16_t remotePort = 0;

    std::shared_ptr<fnd::Timer> connectTimer;
    std::shared_ptr<fnd::Timer> readTimer;
    std::shared_ptr<fnd::Timer> writeTimer;

    std::deque<WriteOp> writes;
    bool writing = false;
    // Served strictly from the front, so a read waiting for bytes holds back the ones behind it.
    std::deque<ReadOp> reads;
    bool reading = false;
    // One posted pump serves all the reads queued before it runs.
    bool readPumpPosted = false;
    bool closeAfterWrites = false;
    // Bytes received but not yet delivered; what a read leaves over stays here for the next one.
    std::string buffer;
    // Shared, as is staging, because the operation in flight holds its memory even when this
    // object is gone.
    std::shared_ptr<std::vector<char>> chunk;
    std::shared_ptr<std::vector<char>> staging;

    // TLS after startTLS: pending from the call until the handshake ends; reads and writes wait.
    Socket::TlsSettings tlsSettings;
    bool tlsPending = false;
    bool handshaking = false;
    // Held while the peer's part is awaited: a connect, a TLS handshake, bytes still to go out, or
    // a read with a timeout (a read without one, like a chat stream's, waits for nobody).
    fnd::AwaitedWork awaited;
    // The TLS layer over the socket. Operations in flight hold it: when the connection ends, they
    // complete (aborted) against its state, which must still be there.
    struct TlsLayer {
        asio::ssl::context context{asio::ssl::context::tls_client};
        // Made once the context is configured: a stream copies the context's settings.
        std::optional<asio::ssl::stream<asio::ip::tcp::socket&>> stream;
    };
    // Null while the connection is plain. Once set, asyncWrite() and asyncReadSome() go through
    // the TLS stream.
    std::shared_ptr<TlsLayer> tls;

    template <class Buffer, class Handler>
    void asyncWrite(const Buffer& buffer, Handler handler) {
        if (tls)
            asio::async_write(*tls->stream, buffer,
                              [hold = tls, handler = std::move(handler)](const asio::error_code& ec, size_t n) mutable { handler(ec, n); });
        else
            asio::async_write(socket, buffer, std::move(handler));
    }

    template <class Buffer, class Handler>
    void asyncReadSome(const Buffer& buffer, Handler handler) {
        if (tls)
            tls->stream->async_read_some(
                buffer, [hold = tls, handler = std::move(handler)](const asio::error_code& ec, size_t n) mutable { handler(ec, n); });
        else
            socket.async_read_some(buffer, std::move(handler));
    }

    // The delegate is locked for the length of the call. From inside it may disconnect, reconnect
    // or destroy the Socket, so callers that go on afterwards keep Impl alive and check the state
    // or the connection number again.
    template <class F>
    void notify(F&& f) {
        auto d = delegate.lock();
        if (d && owner) f(*d, *owner);
    }

    bool awaitsPeer() const {
        if (state == State::Connecting) return true;
        if (state != State::Connected) return false;
        if (tlsPending || !writes.empty()) return true;
        return std::any_of(reads.begin(), reads.end(), [](const ReadOp& op) { return op.timeout > 0; });
    }
    // Called after every change of the state, the TLS upgrade or the queues.
    void noteAwaited() { awaited.hold(awaitsPeer(), loop, fnd::AwaitedWork::Kind::Answer); }

    static void invalidate(std::shared_ptr<fnd::Timer>& timer) {
        if (timer) timer->invalidate();
        timer.reset();
    }

    // A handler for the connection of now: it does nothing once the socket is gone or has ended
    // that connection.
    template <class F>
    auto onConnection(F f) {
        // The number is taken when the handler is made. One made in connection 1 finds 2 after a
        // teardown and returns.
        return fnd::bindWeak(this, [gen = connection, f = std::move(f)](Impl& self, auto&&... args) mutable {
            if (self.connection != gen) return;
            f(self, std::forward<decltype(args)>(args)...);
        });
    }

    std::shared_ptr<fnd::Timer> timeoutTimer(double seconds, SocketError::Kind kind, std::string text) {
        // Zero or a negative timeout means no limit. The null result is fine for invalidate(),
        // which checks for it.
        if (seconds <= 0) return nullptr;
        return loop->after(toDuration(seconds),
                           onConnection([kind, text = std::move(text)](Impl& self) { self.close(makeError(kind, text)); }));
    }

    // Ends the connection: no handler of it runs afterwards.
    void teardown() {
        ++connection;
        state = State::Closed;
        invalidate(connectTimer);
        invalidate(readTimer);
        invalidate(writeTimer);
        resolver.cancel();
        asio::error_code ignored;
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        // Closing aborts the operations in flight. Their handlers still complete later, but the
        // number raised above makes them return at once.
        socket.close(ignored);
        reads.clear();
        writes.clear();
        writing = false;
        reading = false;
        readPumpPosted = false;
        closeAfterWrites = false;
        buffer.clear();
        tls.reset();
        tlsPending = false;
        handshaking = false;
        noteAwaited();
    }

    // Ends the connection because of a failure and tells the delegate right away. After the first
    // failure the state is Closed, so a second one in the same connection is not reported.
    void close(const SocketError& error) {
        if (state == State::Idle || state == State::Closed) return;
        auto keep = shared_from_this();
        // Done before the callbacks, so the delegate finds the socket closed and may connect again
        // from there.
        teardown();
        if (error) notify([&](SocketDelegate& d, Socket& s) { d.willDisconnectWithError(s, error); });
        notify([&](SocketDelegate& d, Socket& s) { d.didDisconnect(s, error); });
    }

    // A false result covers what can be seen at once: a connection already under way or an empty
    // host. Later failures reach the delegate through close(). Reads and writes queued beforehand
    // are kept, and connected() starts them.
    bool connect(const std::string& host, uint16_t port, double timeout, SocketError* error) {
        if (state == State::Connecting || state == State::Connected) {
            if (error) *error = makeError(SocketError::Kind::Other, "Attempting to connect while connected. Disconnect first.");
            return false;
        }
        if (host.empty()) {
            if (error) *error = makeError(SocketError::Kind::HostNotFound, "Invalid host parameter (empty)");
            return false;
        }
        // Has to precede the timer and the resolve below, as both capture this number.
        ++connection;
        state = State::Connecting;
        noteAwaited();
        buffer.clear();
        remoteHost.clear();
        remotePort = 0;
        // One limit for the name lookup and all the connection attempts together; connected()
        // stops it.
        connectTimer = timeoutTimer(timeout, SocketError::Kind::ConnectTimeout, "Attempt to connect to host timed out");

        // The service is given as a number, so numeric_service spares a lookup by service name.
        resolver.async_resolve(host, std::to_string(port), asio::ip::resolver_base::numeric_service,
                               onConnection([](Impl& self, const asio::error_code& ec,
                                               const asio::ip::tcp::resolver::results_type& results) {
                                   if (ec) return self.close(errorFrom(ec));
                                   self.connectTo(results);
                               }));
        return true;
    }

    void connectTo(const asio::ip::tcp::resolver::results_type& results) {
        // Typed, so that the connect over the whole sequence is the one chosen.
        std::function<void(const asio::error_code&, const asio::ip::tcp::endpoint&)> done =
            onConnection([](Impl& self, const asio::error_code& ec, const asio::ip::tcp::endpoint& endpoint) {
                if (ec) return self.close(errorFrom(ec));
                self.connected(endpoint);
            });
        // Tries the resolved endpoints in turn until one accepts; an error arrives here after the
        // last has failed.
        asio::async_connect(socket, results, std::move(done));
    }

    void connected(const asio::ip::tcp::endpoint& endpoint) {
        auto keep = shared_from_this();
        const uint64_t gen = connection;
        asio::error_code ignored;
        // Sends small writes at once instead of holding them back to be merged.
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        state = State::Connected;
        noteAwaited();
        invalidate(connectTimer);
        remoteHost = endpoint.address().to_string();
        remotePort = endpoint.port();
        notify([&](SocketDelegate& d, Socket& s) { d.didConnect(s, remoteHost, remotePort); });
        // The delegate may have ended this connection, or even begun another, inside didConnect.
        if (connection != gen) return;
        pumpWrites();
        pumpReads();
    }

    // Writing: one piece of the front write in flight at a time. Each piece is first copied into a
    // small staging buffer: the kernel copies a cache-warm buffer into the socket several times
    // faster than pieces of a large cold one, which more than pays for the copy.
    void pumpWrites() {
        // These checks let the pump be called after any change; it does nothing while a piece is
        // in flight or TLS is pending.
        if (state != State::Connected || writing || writes.empty() || tlsPending) return;
        WriteOp& op = writes.front();
        if (!op.started) {
            op.started = true;
            // The limit starts when the write reaches the front, not when it was queued, and
            // covers all its pieces.
            writeTimer = timeoutTimer(op.timeout, SocketError::Kind::WriteTimeout, "Write operation timed out");
        }
        // Were kWriteChunk 100, a write of 250 bytes would go out as 100, 100 and 50. An empty
        // write goes through with n = 0 and still ends in didWriteData.
        const size_t n = std::min(kWriteChunk, op.length - op.done);
        if (!staging) staging = std::make_shared<std::vector<char>>(kWriteChunk);
        auto stage = staging;
        std::copy_n(op.data->data() + op.begin + op.done, n, stage->data());
        writing = true;
        // The handler holds stage, which must stay valid until the operation completes.
        // async_write finishes when the whole piece is sent or on an error, so without an error
        // written equals n.
        asyncWrite(asio::buffer(stage->data(), n), onConnection([stage](Impl& self, const asio::error_code& ec, size_t written) {
                       self.writing = false;
                       if (ec) return self.close(errorFrom(ec));
                       self.wrote(written);
                   }));
    }

    void wrote(size_t written) {
        auto keep = shared_from_this();
        WriteOp& op = writes.front();
        op.done += written;
        // Copied, because op is gone after pop_front() and the delegate may empty the queue.
        const int64_t tag = op.tag;
        if (op.done < op.length) {
            notify([&](SocketDelegate& d, Socket& s) { d.didWritePartialData(s, written, tag); });
        } else {
            // Stopped before the delegate hears of the write, so the next write can start its own
            // timer.
            invalidate(writeTimer);
            writes.pop_front();
            noteAwaited();
            notify([&](SocketDelegate& d, Socket& s) { d.didWriteData(s, tag); });
        }
        // A TLS upgrade asked for during the write can go ahead now that no piece is in flight. If
        // it does, pumpWrites() below waits.
        maybeStartHandshake();
        // A write queued by the delegate in didWriteData keeps the connection open until that one
        // is sent too. If the delegate disconnected, teardown() has cleared the flag.
        if (closeAfterWrites && writes.empty()) return disconnect();
        pumpWrites();
    }

    void write(std::shared_ptr<const std::string> data, size_t offset, double timeout, int64_t tag) {
        if (!data) data = std::make_shared<const std::string>();
        // Clamped so that the subtraction below cannot wrap: offset 12 in 10 bytes becomes 10, and
        // the length 0.
        offset = std::min(offset, data->size());
        WriteOp op;
        // Read before data is moved into the op on the next line.
        op.length = data->size() - offset;
        op.data = std::move(data);
        op.begin = offset;
        op.timeout = timeout;
        op.tag = tag;
        writes.push_back(std::move(op));
        noteAwaited();
        pumpWrites();
    }

    // Reading: serve the front read from the buffer, else read more.
    void pumpReads() {
        auto keep = shared_from_this();
        while (state == State::Connected && !reads.empty() && !tlsPending) {
            ReadOp& op = reads.front();
            if (!op.started) {
                op.started = true;
                readTimer = timeoutTimer(op.timeout, SocketError::Kind::ReadTimeout, "Read operation timed out");
            }
            size_t take = 0;
            bool ready = false;
            if (op.available) {
                ready = !buffer.empty();
                // With 100 KiB buffered, one read gets 64 KiB and the next the remaining 36.
                take = std::min(buffer.size(), kReadChunk);
            } else if (!op.toDelimiter) {
                ready = buffer.size() >= op.length;
                take = op.length;
            } else {
                auto pos = buffer.find(op.delimiter, op.searchFrom);
                if (pos != std::string::npos) {
                    ready = true;
                    // The delimiter is delivered with the data: for "\r\n" in "ab\r\ncd", pos is
                    // 2, four bytes are taken and "cd" stays.
                    take = pos + op.delimiter.size();
                } else if (buffer.size() >= op.delimiter.size()) {
                    // Skips what was already searched but keeps the tail, where a delimiter may
                    // have begun. With 10 bytes and a delimiter of 4, the next search starts at 7.
                    // This holds because the buffer just grows while this read waits.
                    op.searchFrom = buffer.size() - op.delimiter.size() + 1;
                }
            }
            if (!ready) {
                // The read stays at the front with its timer running; the handler of the new bytes
                // pumps again.
                startReading();
                return;
            }
            std::string data = buffer.substr(0, take);
            buffer.erase(0, take);
            // Copied before pop_front() destroys op.
            const int64_t tag = op.tag;
            reads.pop_front();
            noteAwaited();
            invalidate(readTimer);
            notify([&](SocketDelegate& d, Socket& s) { d.didReadData(s, data, tag); });
        }
    }

    // Called when the front read lacks bytes. With no read queued, nothing is taken from the
    // socket, and a close by the peer goes unnoticed until the next read or write.
    void startReading() {
        if (reading || state != State::Connected || tlsPending) return;
        reading = true;
        if (!chunk) chunk = std::make_shared<std::vector<char>>(kReadChunk);
        auto buf = chunk;
        asyncReadSome(asio::buffer(*buf), onConnection([buf](Impl& self, const asio::error_code& ec, size_t n) {
                          self.reading = false;
                          // The end of the stream arrives as an error too. Buffered bytes that did
                          // not complete a read are dropped by teardown().
                          if (ec) return self.close(errorFrom(ec));
                          self.buffer.append(buf->data(), n);
                          // This read began before startTLS(), so its bytes are plain text and the
                          // handshake check ends the connection over them.
                          if (self.tlsPending) return self.maybeStartHandshake();
                          self.pumpReads();
                      }));
    }

    void queueRead(ReadOp op) {
        reads.push_back(std::move(op));
        noteAwaited();
        // Without a connection the read just waits; connected() pumps the queue.
        if (state != State::Connected || readPumpPosted) return;
        // Served on a later turn even when the bytes are already here.
        readPumpPosted = true;
        // Posting also keeps the delegate from being called back inside the caller's own read
        // call.
        asio::post(fnd::ioContextOf(*loop), onConnection([](Impl& self) {
                       self.readPumpPosted = false;
                       self.pumpReads();
                   }));
    }

    // Ignored unless connected and still plain. Call it with no read waiting on the socket: the
    // handshake cannot start until such a read ends, and the bytes that end it close the
    // connection.
    void startTLS(Socket::TlsSettings settings) {
        if (state != State::Connected || tlsPending || tls) return;
        tlsSettings = std::move(settings);
        tlsPending = true;
        noteAwaited();
        maybeStartHandshake();
    }

    // Builds the TLS layer for this connection. On failure tls is already set; the caller closes,
    // and teardown() drops it.
    bool configureTls(std::string& failure) {
        tls = std::make_shared<TlsLayer>();
        asio::ssl::context& context = tls->context;
        // Leaves TLS 1.2 and later.
        context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                asio::ssl::context::no_tlsv1_1);
        asio::error_code ec;
        context.set_default_verify_paths(ec);
        if (!tlsSettings.caFile.empty()) {
            // Adds to the system's certificates loaded above, it does not replace them.
            context.load_verify_file(tlsSettings.caFile, ec);
            if (ec) {
                failure = "The CA file could not be read";
                return false;
            }
        }
        // Makes the handshake fail when the server's certificate does not lead to a known
        // authority.
        context.set_verify_mode(asio::ssl::verify_peer);
        tls->stream.emplace(socket, context);
        SSL* ssl = tls->stream->native_handle();
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        // The first call tells the server which name is wanted, the second has the certificate
        // checked for it; without that, a valid certificate for another host would pass. An empty
        // name is refused first, because OpenSSL takes it as no name check at all.
        if (tlsSettings.peerName.empty() || SSL_set_tlsext_host_name(ssl, tlsSettings.peerName.c_str()) != 1 ||
            SSL_set1_host(ssl, tlsSettings.peerName.c_str()) != 1) {
            failure = "No name to verify the server's certificate against";
            return false;
        }
        return true;
    }

    // Starts the handshake once nothing is in flight.
    void maybeStartHandshake() {
        // startTLS(), wrote() and the read handler all come here; whichever finds nothing left in
        // flight starts the handshake.
        if (!tlsPending || handshaking || writing || reading || state != State::Connected) return;
        // These bytes came unencrypted; kept, they would be delivered after the handshake as if
        // TLS had protected them.
        if (!buffer.empty()) return close(makeError(SocketError::Kind::Tls, "Plain data arrived where the TLS handshake should begin"));
        std::string failure;
        if (!configureTls(failure)) return close(makeError(SocketError::Kind::Tls, failure));
        handshaking = true;
        const uint64_t gen = connection;
        // The stream is held until its handshake ends; the handler's call holds the socket.
        tls->stream->async_handshake(asio::ssl::stream_base::client, onConnection([gen, hold = tls](Impl& self, const asio::error_code& ec) {
            self.handshaking = false;
            if (ec) {
                std::string text = "TLS handshake failed: " + ec.message();
                return self.close(makeError(SocketError::Kind::Tls, text, ec.value()));
            }
            // Cleared before didSecure, so isSecure() is already true there.
            self.tlsPending = false;
            self.noteAwaited();
            self.notify([](SocketDelegate& d, Socket& s) { d.didSecure(s); });
            // The delegate may have disconnected or reconnected in didSecure.
            if (self.connection != gen) return;
            self.pumpWrites();
            self.pumpReads();
        }));
    }

    // An intended end: queued writes are dropped, willDisconnectWithError is not called, and
    // didDisconnect comes on a later turn with an empty error.
    void disconnect() {
        if (state == State::Idle || state == State::Closed) return;
        teardown();
        // Made after teardown(), so it carries the new number; made before, it would be dropped.
        // If connect() is called before that turn, the number moves on and didDisconnect is not
        // sent.
        loop->post(onConnection([](Impl& self) { self.notify([](SocketDelegate& d, Socket& s) { d.didDisconnect(s, SocketError{}); }); }));
    }
};

Socket::Socket(std::weak_ptr<SocketDelegate> delegate) : impl_(std::make_shared<Impl>(this, std::move(delegate))) {}

Socket::~Socket() {
    // Cleared first, so that nothing is reported to the delegate about a Socket being destroyed.
    impl_->owner = nullptr;
    if (impl_->state != Impl::State::Idle) impl_->teardown();
}

void Socket::setDelegate(std::weak_ptr<SocketDelegate> delegate) { impl_->delegate = std::move(delegate); }

bool Socket::connect(const std::string& host, uint16_t port, double timeout, SocketError* error) {
    return impl_->connect(host, port, timeout, error);
}

void Socket::write(std::string data, double timeout, int64_t tag) {
    impl_->write(std::make_shared<const std::string>(std::move(data)), 0, timeout, tag);
}

// The data is shared, not copied, and is held until the write is done or the connection ends.
void Socket::write(std::shared_ptr<const std::string> data, size_t offset, double timeout, int64_t tag) {
    impl_->write(std::move(data), offset, timeout, tag);
}

void Socket::readToLength(size_t length, double timeout, int64_t tag) {
    Impl::ReadOp op;
    op.length = length;
    op.timeout = timeout;
    op.tag = tag;
    impl_->queueRead(std::move(op));
}

void Socket::readToData(std::string delimiter, double timeout, int64_t tag) {
    // An empty delimiter would match at once with no data, so no read is queued and no callback
    // follows.
    if (delimiter.empty()) return;
    Impl::ReadOp op;
    op.toDelimiter = true;
    op.delimiter = std::move(delimiter);
    op.timeout = timeout;
    op.tag = tag;
    impl_->queueRead(std::move(op));
}

void Socket::readAvailable(double timeout, int64_t tag) {
    Impl::ReadOp op;
    op.available = true;
    op.timeout = timeout;
    op.tag = tag;
    impl_->queueRead(std::move(op));
}

void Socket::startTLS(TlsSettings settings) { impl_->startTLS(std::move(settings)); }

// tls is set as soon as the handshake is prepared, so the pending flag has to be checked as well.
bool Socket::isSecure() const { return impl_->tls != nullptr && !impl_->tlsPending; }

void Socket::disconnect() { impl_->disconnect(); }

// Gives up the queued reads and lets the queued writes go out; wrote() disconnects after the last.
// With nothing to write, or before the connection is made, it disconnects at once.
void Socket::disconnectAfterWriting() {
    impl_->reads.clear();
    impl_->noteAwaited();
    if (impl_->state != Impl::State::Connected || impl_->writes.empty()) return impl_->disconnect();
    impl_->closeAfterWrites = true;
}

bool Socket::isConnected() const { return impl_->state == Impl::State::Connected; }

// While connecting, both this and isConnected() are false.
bool Socket::isDisconnected() const { return impl_->state == Impl::State::Idle || impl_->state == Impl::State::Closed; }

// The numeric address that was reached, not the name given to connect(). It is still stored after
// the end, hence the check.
std::string Socket::connectedHost() const { return isConnected() ? impl_->remoteHost : std::string(); }

uint16_t Socket::connectedPort() const { return isConnected() ? impl_->remotePort : 0; }

// Answers 0 when the socket has no local address, such as before connecting or after closing.
uint16_t Socket::localPort() const {
    asio::error_code ec;
    auto endpoint = impl_->socket.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

}  // namespace net
