#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace zarv::prosody {

// Runs the Debian `prosody` binary for tests and the demo: writes a throwaway configuration (and
// the test-only authentication module) into a folder, starts the server in the foreground on free
// ports of 127.0.0.1 (clients and the push component) and stops it by its process id.
//
// Two configurations: with a certificate and key, STARTTLS is required (the configuration of the
// demo and the tests: the app signs in over TLS only); without, the stream stays plain and PLAIN
// is allowed over it (for showing that the app leaves such a server). Accounts are numeric; a password is accepted when it is the
// first 20 hex digits of MD5(uid + token + timeTag) for one of the account's tokens (given, or in the sessions file) and the timeTag the
// client sent, when that time is of the last 300 seconds or at most `clockAhead` seconds ahead of
// the server's clock. The component `componentDomain` is the push sender.
class ProsodyHarness {
public:
    struct Options {
        std::filesystem::path dir;
        std::string domain = "zarv.local";
        std::string componentDomain = "push.zarv.local";
        std::string componentSecret = "zarv-push-secret";
        std::map<std::string, std::string> tokens;  // uid → token
        // A file of further sessions, a line "UID TOKEN" each, read at every sign-in (the demo
        // server writes it: every sign-in there is a session of its own); empty: none.
        std::filesystem::path sessionsFile;
        std::filesystem::path certificate;
        std::filesystem::path privateKey;
        // How far ahead of this machine's clock a client's timeTag may be: a client on a virtual
        // clock that jumps over idle time (the demo's simulator) runs ahead.
        int64_t clockAhead = 5;
    };

    // The prosody binary, or empty when it is not installed.
    static std::string binary();

    explicit ProsodyHarness(Options options);
    ~ProsodyHarness();
    ProsodyHarness(const ProsodyHarness&) = delete;
    ProsodyHarness& operator=(const ProsodyHarness&) = delete;

    // Starts the server and waits (10 s at most) until both ports take connections; false with
    // the reason (and the server's log) otherwise.
    bool start(std::string* error = nullptr);
    void stop();
    bool isRunning() const { return pid_ > 0; }

    uint16_t clientPort() const { return clientPort_; }
    uint16_t componentPort() const { return componentPort_; }
    const Options& options() const { return options_; }
    std::string log() const;

private:
    void writeConfig() const;

    Options options_;
    pid_t pid_ = -1;
    uint16_t clientPort_ = 0;
    uint16_t componentPort_ = 0;
};

}  // namespace zarv::prosody
