// Hostile stanzas against the chat stream, end to end on loopback: a scripted chat server (TLS
// with a test authority's certificate) writes a 0.9 MB message with 60,000 attributes, or one
// nested 100,000 deep, to a signed-in stream. The figure is the time from the write until the
// stream has ended with its policy violation (target at most 100 ms each), against a harmless
// message of the same size (one long body) written and delivered the same way. The server runs in
// this process and on this thread.
// The program prints the figures and exits non-zero when a target is missed.
//   build/tools/bench/zarv-bench-xmpplimits

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScriptedXmppServer.h"
#include "TestCertificates.h"
#include "foundation/RunLoop.h"
#include "xmpp/XmppStream.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTargetSeconds = 0.1;
constexpr int kRounds = 5;

struct Client : xmpp::XmppStreamDelegate {
    int delivered = 0;
    void xmppStreamDidConnect(xmpp::XmppStream& stream) override { stream.authenticate(xmpp::PlainAuthentication("pw")); }
    void xmppStreamDidReceiveMessage(xmpp::XmppStream&, const xmpp::XmlElement&) override { ++delivered; }
};

struct Rig {
    fs::path dir;
    std::unique_ptr<zarv::test::TestCertificateAuthority> ca;
    std::unique_ptr<zarv::test::ScriptedXmppServer> server;
    std::shared_ptr<xmpp::XmppStream> stream = xmpp::XmppStream::create();
    std::shared_ptr<Client> client = std::make_shared<Client>();

    Rig() {
        dir = fs::temp_directory_path() / ("zarv-bench-xmpplimits-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "ca");
        setenv("ZARV_LOG_LEVEL", "warn", 1);
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        ca = std::make_unique<zarv::test::TestCertificateAuthority>(dir / "ca");
        const auto files = ca->issueServer("zarv.local", "DNS:zarv.local");
        server = std::make_unique<zarv::test::ScriptedXmppServer>();
        server->setTls(files.certificate.string(), files.privateKey.string());
        stream->addDelegate(client);
        stream->setMyJID(*xmpp::Jid::make("10086", "zarv.local", "mobile"));
        stream->setHostName("127.0.0.1");
        stream->setHostPort(server->port());
        stream->setCAFile(ca->certificatePath().string());
    }
    ~Rig() {
        stream->disconnect();
        server.reset();
        fs::remove_all(dir);
    }

    void signIn() {
        if (!stream->connect(30) ||
            !fnd::RunLoop::main().runUntil([&] { return stream->isAuthenticated(); }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the stream did not sign in\n");
            std::exit(2);
        }
    }

    // Seconds from writing the stanza until the stream has ended (hostile) or delivered it.
    double measure(const std::string& stanza, bool hostile) {
        signIn();
        const int before = client->delivered;
        const auto start = std::chrono::steady_clock::now();
        server->send(stanza);
        const bool done = fnd::RunLoop::main().runUntil(
            [&] { return hostile ? stream->isDisconnected() : client->delivered > before; }, std::chrono::seconds(60));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!done || (hostile && client->delivered != before)) {
            std::fprintf(stderr, "the stanza was not %s\n", hostile ? "refused" : "delivered");
            std::exit(2);
        }
        if (!hostile) stream->disconnect();
        return seconds;
    }
};

std::string withAttributes() {
    std::string s = "<message from='push.zarv.local' id='a'";
    for (int i = 0; i < 60000; ++i) s += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return s + "><body>{}</body></message>";
}

std::string nested() {
    std::string s = "<message from='push.zarv.local' id='d'>";
    for (int i = 0; i < 100000; ++i) s += "<x>";
    for (int i = 0; i < 100000; ++i) s += "</x>";
    return s + "</message>";
}

std::string harmless(size_t size) {
    const std::string head = "<message from='push.zarv.local' id='h'><body>", tail = "</body></message>";
    return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

}  // namespace

int main() {
    Rig rig;
    const std::string attributes = withAttributes(), deep = nested();
    const std::string same = harmless(attributes.size());
    double attributesBest = 1e9, deepBest = 1e9, harmlessBest = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        attributesBest = std::min(attributesBest, rig.measure(attributes, true));
        deepBest = std::min(deepBest, rig.measure(deep, true));
        harmlessBest = std::min(harmlessBest, rig.measure(same, false));
    }
    const bool met = attributesBest <= kTargetSeconds && deepBest <= kTargetSeconds;
    std::printf("%zu-byte message with 60,000 attributes: stream ended in %.1f ms; %zu-byte message nested 100,000 deep: "
                "ended in %.1f ms (target at most %.0f ms each): %s; a harmless message of %zu bytes delivered in %.1f ms\n",
                attributes.size(), attributesBest * 1000, deep.size(), deepBest * 1000, kTargetSeconds * 1000,
                met ? "met" : "NOT MET", same.size(), harmlessBest * 1000);
    return met ? 0 : 1;
}
