// zarv-prosody: the chat server of `make run`. Starts prosody through the harness with the given
// certificate and key (STARTTLS required), queues the demo pushes for the demo user while the app
// is not yet connected, writes the client port to a file and runs until it is stopped (SIGTERM or
// SIGINT).
//   zarv-prosody --dir DIR --certificate PEM --key PEM --token UID:TOKEN... [--push-to UID --push-file FILE]
//                [--port-file FILE] [--component-port-file FILE] [--clock-ahead SECONDS] [--sessions-file FILE]
// --sessions-file names the file of further sessions ("UID TOKEN" a line) that the demo server
// keeps (zarv-demo-server --sessions-file), read at every sign-in.
// FILE holds a JSON array of payloads, each sent as one message body from the push component.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ComponentClient.h"
#include "ProsodyHarness.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace {

volatile sig_atomic_t stopping = 0;

void onSignal(int) { stopping = 1; }

}  // namespace

int main(int argc, char** argv) {
    zarv::prosody::ProsodyHarness::Options options;
    std::string uid;  // whom the demo pushes go to
    std::string pushFile;
    std::string portFile;
    std::string componentPortFile;  // where the demo server learns the push component's port
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--dir") {
            options.dir = value;
        } else if (arg == "--token") {
            auto colon = value.find(':');
            if (colon == std::string::npos) return 2;
            options.tokens[value.substr(0, colon)] = value.substr(colon + 1);
        } else if (arg == "--certificate") {
            options.certificate = value;
        } else if (arg == "--key") {
            options.privateKey = value;
        } else if (arg == "--push-to") {
            uid = value;
        } else if (arg == "--push-file") {
            pushFile = value;
        } else if (arg == "--port-file") {
            portFile = value;
        } else if (arg == "--component-port-file") {
            componentPortFile = value;
        } else if (arg == "--sessions-file") {
            options.sessionsFile = value;
        } else if (arg == "--clock-ahead") {
            // How far ahead of this machine's clock a client's timeTag may be.
            char* end = nullptr;
            const long long seconds = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || seconds < 0) return 2;
            options.clockAhead = seconds;
        } else {
            std::cerr << "usage: zarv-prosody --dir DIR --certificate PEM --key PEM --token UID:TOKEN... [--push-to UID "
                         "--push-file FILE] [--port-file FILE] [--component-port-file FILE] [--clock-ahead SECONDS] [--sessions-file FILE]\n";
            return 2;
        }
    }
    // The app signs in over TLS only.
    if (options.dir.empty() || options.tokens.empty() || options.certificate.empty() || options.privateKey.empty() ||
        (!pushFile.empty() && uid.empty()))
        return 2;
    ::signal(SIGTERM, onSignal);
    ::signal(SIGINT, onSignal);

    zarv::prosody::ProsodyHarness harness(options);
    std::string error;
    if (!harness.start(&error)) {
        std::cerr << "zarv-prosody: " << error << "\n";
        return 1;
    }
    std::cout << "Chat server on 127.0.0.1:" << harness.clientPort() << " (" << options.domain << ")" << std::endl;

    std::shared_ptr<zarv::prosody::ComponentClient> sender;
    if (!pushFile.empty()) {
        std::ifstream in(pushFile);
        std::stringstream text;
        text << in.rdbuf();
        fnd::Value bodies = fnd::Value::fromJSON(text.str());
        auto& loop = fnd::RunLoop::main();
        sender = zarv::prosody::ComponentClient::create(options.componentDomain, options.componentSecret);
        sender->connect(harness.componentPort());
        int n = 0;
        if (bodies.isArray())
            for (auto& body : bodies.items()) sender->sendMessage(uid + "@" + options.domain, "demo-" + std::to_string(++n), body.toJSON());
        // A ping answered by the server means the messages before it were taken (and queued offline).
        xmpp::XmlElement ping("iq");
        ping.setAttribute("from", options.componentDomain);
        ping.setAttribute("to", options.domain);
        ping.setAttribute("type", "get");
        ping.setAttribute("id", "queued");
        ping.addChild(xmpp::XmlElement("ping", "urn:xmpp:ping"));
        sender->send(ping);
        const bool queued = loop.runUntil([&] { return !sender->received().empty() || sender->failed(); }, std::chrono::seconds(10));
        std::cout << (queued && !sender->failed() ? "Queued " : "Could not queue ") << n << " demo pushes for " << uid << std::endl;
        // The component is the demo server's for the rest of the run: it sends the private
        // messages of the demo users and takes the receipts.
        sender.reset();
        loop.runUntilIdle();
    }
    if (!componentPortFile.empty()) std::ofstream(componentPortFile) << harness.componentPort() << "\n";
    if (!portFile.empty()) std::ofstream(portFile) << harness.clientPort() << "\n";
    while (!stopping) ::pause();
    harness.stop();
    return 0;
}
