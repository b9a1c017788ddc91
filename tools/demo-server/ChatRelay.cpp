/*
 * Runs a background thread that keeps one TCP connection to the chat server and writes queued
 * messages to it as XMPP stanzas. push() appends to the queue under the mutex and signals
 * `changed`; run() connects, waits for work, empties the socket's incoming side and writes from
 * the front. A message leaves the queue only after its write succeeded, so a lost connection
 * leaves it first in line for the next one. The same condition variable wakes waitDelivered()
 * after each write and the thread when the destructor asks it to stop.
 */
#include "ChatRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "Markup.h"

namespace demo {

namespace {

constexpr auto kRetry = std::chrono::seconds(1);
constexpr int kReadWaitMs = 5000;

// Two lowercase digits for each byte, with a leading zero kept (10 gives "0a"), so a SHA-1 digest
// of 20 bytes gives 40 characters.
std::string sha1Hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_sha1(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", md[i]);
        hex += byte;
    }
    return hex;
}

// send() may take only part of the text, so the rest is offered again from `sent` on. MSG_NOSIGNAL
// turns a peer that has gone into an error return instead of a SIGPIPE.
bool writeAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads until `done` holds for what was read, the peer goes or a read waits too long.
template <class Done>
bool readUntil(int fd, std::string& got, Done done) {
    char buffer[4096];
    // `done` is asked before the first read too, so text already in `got` can satisfy it. The wait
    // limit applies to each read, not to the whole: a peer that sends a little every few seconds
    // keeps this going.
    while (!done(got)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadWaitMs) <= 0) return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        got.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// The value of attribute `name` in the first tag of text, or "".
std::string attribute(const std::string& text, const std::string& name) {
    // Both quote styles are valid XML. The space before the name keeps "id" from matching the end
    // of a longer name: in "<a xid='1' id='7'>" the key " id='" finds 7.
    for (const char quote : {'\'', '"'}) {
        const std::string key = " " + name + "=" + quote;
        const size_t at = text.find(key);
        if (at == std::string::npos) continue;
        const size_t end = text.find(quote, at + key.size());
        if (end != std::string::npos) return text.substr(at + key.size(), end - at - key.size());
    }
    return {};
}

}  // namespace

struct ChatRelay::Impl {
    explicit Impl(Options o) : options(std::move(o)) {}

    Options options;
    // Guards the queue, its byte count, `delivered` and `stopping`. `fd` is used by the relay's
    // thread alone, which is why it is read and written without the lock.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<std::pair<int64_t, std::string>> queue;
    size_t queuedBytes = 0;
    size_t delivered = 0;
    uint64_t nextId = 1;
    bool stopping = false;
    int fd = -1;
    std::thread thread;

    bool connect() {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(options.port));
        if (::inet_pton(AF_INET, options.host.c_str(), &address.sin_addr) != 1 ||
            ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(s);
            return false;
        }
        std::string got;
        // The stream element is left open, as XMPP keeps it for the life of the connection. The
        // answer may arrive in pieces, so the wait lasts until the server's opening tag has its
        // closing bracket and the id in it is whole.
        const bool ready =
            writeAll(s, "<?xml version='1.0'?><stream:stream xmlns='jabber:component:accept' "
                        "xmlns:stream='http://etherx.jabber.org/streams' to='" + escapeMarkup(options.componentDomain) + "'>") &&
            readUntil(s, got, [](const std::string& g) { return g.find("<stream:stream") != std::string::npos && g.find('>', g.find("<stream:stream")) != std::string::npos; });
        // Cutting at the stream tag skips the XML declaration before it. Without `ready` the tag
        // may not be there, and substr() from npos would throw.
        const std::string id = ready ? attribute(got.substr(got.find("<stream:stream")), "id") : "";
        got.clear();
        // The component proves it knows the secret by the SHA-1 of stream id and secret joined. An
        // error in the reply ends the wait too, so a refusal is noticed at once and not after
        // kReadWaitMs.
        if (id.empty() || !writeAll(s, "<handshake>" + sha1Hex(id + options.secret) + "</handshake>") ||
            !readUntil(s, got, [](const std::string& g) { return g.find("<handshake") != std::string::npos || g.find("error") != std::string::npos; }) ||
            got.find("<handshake") == std::string::npos) {
            ::close(s);
            return false;
        }
        // Set only after the handshake was accepted, so elsewhere `fd >= 0` means ready for
        // messages.
        fd = s;
        return true;
    }

    void disconnect() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    // What the chat server sends the component (receipts) is read and dropped.
    void drain() {
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        // A zero timeout takes only what is already there. A closed peer also polls as readable;
        // recv() then returns 0, and disconnect() ends the loop by setting fd to -1.
        while (fd >= 0 && ::poll(&p, 1, 0) > 0) {
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) disconnect();
        }
    }

    // Connected from the start (what the chat server sends the component, receipts of earlier
    // pushes included, is taken and dropped), and again a second after every loss.
    void run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (fd < 0) {
                // Connecting can take seconds, so the lock is let go: push() and delivered() do
                // not wait for the network.
                lock.unlock();
                const bool up = connect();
                lock.lock();
                if (!up) {
                    // Only stopping cuts this pause short; a push wakes the thread, finds the
                    // condition false and lets it sleep on.
                    changed.wait_for(lock, kRetry, [&] { return stopping; });
                    continue;
                }
            }
            // The 200 ms limit brings the thread to drain() even when no message comes, which is
            // also how it notices a lost connection while idle.
            changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return stopping || !queue.empty(); });
            if (stopping) break;
            lock.unlock();
            drain();
            lock.lock();
            while (!queue.empty() && fd >= 0) {
                // A copy, used while the lock is released for the write. Other threads only append
                // and this one alone removes, so the front is still the same message afterwards.
                // One that failed is sent again later under a new id.
                auto [touid, body] = queue.front();
                const std::string stanza = "<message from='" + escapeMarkup(options.componentDomain) + "' to='" + std::to_string(touid) + "@" +
                                           escapeMarkup(options.domain) + "' type='chat' id='pm-" + std::to_string(nextId++) + "'><body>" +
                                           escapeMarkup(body) + "</body><request xmlns='urn:xmpp:receipts'/></message>";
                lock.unlock();
                const bool sent = writeAll(fd, stanza);
                lock.lock();
                if (!sent) {
                    disconnect();
                    break;
                }
                // The size is taken off before the pop, while the front is still this message.
                queuedBytes -= queue.front().second.size();
                queue.pop_front();
                ++delivered;
                changed.notify_all();
            }
        }
        disconnect();
    }
};

ChatRelay::ChatRelay(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    // The thread holds its own reference to Impl, so what run() uses lives until run() returns.
    impl_->thread = std::thread([impl = impl_] { impl->run(); });
}

ChatRelay::~ChatRelay() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex: otherwise the thread could test the flag, miss the notification and
        // sleep through it.
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool ChatRelay::push(int64_t touid, const std::string& body) {
    {
        std::lock_guard lock(impl_->mutex);
        // A message counts against both limits until it is written, the one being sent included.
        if (!kMostWaiting.allows(static_cast<int64_t>(impl_->queue.size())) ||
            !kMostWaitingBytes.allows(static_cast<int64_t>(impl_->queuedBytes), static_cast<int64_t>(body.size())))
            return false;
        impl_->queue.emplace_back(touid, body);
        impl_->queuedBytes += body.size();
    }
    impl_->changed.notify_all();
    return true;
}

size_t ChatRelay::delivered() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->delivered;
}

bool ChatRelay::waitDelivered(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // `count` is a total since the relay was made, not a number of further messages. Written means
    // handed to the socket, not read by the receiver.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->delivered >= count; });
}

}  // namespace demo
