/*
 * Runs a prosody server as a child process for as long as the harness lives. Starting picks two
 * loopback ports, writes them with the options into a Lua configuration, forks, and polls until
 * both ports accept or the child dies. The child's process id is the shared state: it is positive
 * only while there is a child to stop and reap, and the failure paths and the destructor go
 * through the same stop.
 */
#include "ProsodyHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef ZARV_PROSODY_MODULE_DIR
#error "ZARV_PROSODY_MODULE_DIR must name the folder of mod_auth_zarvtest.lua"
#endif

namespace zarv::prosody {

namespace {

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// socket is closed so that prosody can bind the port itself; 0 means that a call failed.
uint16_t freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Probes by opening a connection and closing it without sending anything.
bool accepts(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A Lua string literal.
std::string lua(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash before it: a"b becomes "a\"b".
        if (c == '\\' || c == '"') out += '\\';
        // A raw line break would end a quoted Lua string with a syntax error, so it is written as
        // backslash and n.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string ProsodyHarness::binary() {
    for (const char* candidate : {"/usr/bin/prosody", "/usr/local/bin/prosody"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return {};
}

ProsodyHarness::ProsodyHarness(Options options) : options_(std::move(options)) {}

ProsodyHarness::~ProsodyHarness() { stop(); }

void ProsodyHarness::writeConfig() const {
    const auto& dir = options_.dir;
    // TLS takes both files; with only one of them the plain configuration is written.
    const bool tls = !options_.certificate.empty() && !options_.privateKey.empty();
    std::ostringstream c;
    c << "-- Written by the test harness; thrown away with its folder.\n"
      << "pidfile = " << lua((dir / "prosody.pid").string()) << "\n"
      << "data_path = " << lua((dir / "data").string()) << "\n"
      << "certificates = " << lua((dir / "certs").string()) << "\n"
      << "plugin_paths = { " << lua(ZARV_PROSODY_MODULE_DIR) << " }\n"
      << "log = { info = " << lua((dir / "prosody.log").string()) << " }\n"
      << "interfaces = { \"127.0.0.1\" }\n"
      << "c2s_interfaces = { \"127.0.0.1\" }\n"
      << "c2s_ports = { " << clientPort_ << " }\n"
      << "c2s_direct_tls_ports = {}\nlegacy_ssl_ports = {}\n"
      << "component_interfaces = { \"127.0.0.1\" }\n"
      << "component_ports = { " << componentPort_ << " }\n"
      << "s2s_ports = {}\nhttp_ports = {}\nhttps_ports = {}\n"
      // The CI runs its jobs as root; this server only ever listens on loopback.
      << "run_as_root = true\n"
      << "modules_enabled = { \"saslauth\"; \"ping\"; \"offline\"; \"disco\"" << (tls ? "; \"tls\"" : "") << " }\n"
      << "modules_disabled = { \"s2s\"; \"posix\"" << (tls ? "" : "; \"tls\"") << " }\n"
      << "authentication = \"zarvtest\"\n"
      << "storage = \"memory\"\n"
      << "c2s_require_encryption = " << (tls ? "true" : "false") << "\n"
      << "allow_unencrypted_plain_auth = " << (tls ? "false" : "true") << "\n"
      << "zarvtest_ahead = " << options_.clockAhead << "\n"
      << "zarvtest_tokens = {\n";
    // One table entry an account, such as ["1001"] = "abc"; for uid 1001 with token abc.
    for (auto& [uid, token] : options_.tokens) c << "  [" << lua(uid) << "] = " << lua(token) << ";\n";
    c << "}\n";
    if (!options_.sessionsFile.empty()) c << "zarvtest_sessions_file = " << lua(options_.sessionsFile.string()) << "\n";
    // Options after a VirtualHost or Component line belong to that host, so the global ones must
    // all be written before this.
    c << "VirtualHost " << lua(options_.domain) << "\n";
    if (tls)
        c << "  ssl = { certificate = " << lua(options_.certificate.string()) << "; key = " << lua(options_.privateKey.string())
          << " }\n";
    // The secret must equal the one given to the ComponentClient, which hashes it into its
    // handshake.
    c << "Component " << lua(options_.componentDomain) << "\n"
      << "  component_secret = " << lua(options_.componentSecret) << "\n";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // start forks.
    std::ofstream(dir / "prosody.cfg.lua") << c.str();
}

bool ProsodyHarness::start(std::string* error) {
    auto failWith = [&](const std::string& why) {
        if (error) *error = why;
        // Returns at once when there is no child, so this also serves failures before the fork.
        stop();
        return false;
    };
    const std::string prosody = binary();
    if (prosody.empty()) return failWith("prosody is not installed");
    // Creates the harness folder too, which writeConfig needs to exist.
    std::filesystem::create_directories(options_.dir / "data");
    std::filesystem::create_directories(options_.dir / "certs");
    // The ports are chosen before writeConfig, which writes them into the file.
    clientPort_ = freePort();
    componentPort_ = freePort();
    while (componentPort_ == clientPort_) componentPort_ = freePort();
    writeConfig();

    const std::string config = (options_.dir / "prosody.cfg.lua").string();
    const std::string output = (options_.dir / "prosody.out").string();
    pid_ = ::fork();
    if (pid_ < 0) return failWith("fork failed");
    // The child sends its output to a file that log() reads, and takes a process group of its own,
    // so a Ctrl-C at the terminal doesn't reach it directly. With -F prosody stays in the
    // foreground, so pid_ is the server itself. If exec fails, _exit leaves without running the
    // parent's exit handlers.
    if (pid_ == 0) {
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        ::setpgid(0, 0);
        ::execl(prosody.c_str(), "prosody", "--config", config.c_str(), "-F", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child; clearing the id keeps stop from signalling a
            // number the system may reuse.
            pid_ = -1;
            return failWith("prosody exited at start:\n" + log());
        }
        // Both ports must answer, since clients and the push component connect separately.
        if (accepts(clientPort_) && accepts(componentPort_)) return true;
        // Waiting for another process to listen: nothing to wait on but its port.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return failWith("prosody did not listen within 10 s:\n" + log());
}

void ProsodyHarness::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Zero means the child still runs; its id (reaped) or -1 (an error) ends the loop. After 5 s
    // SIGKILL is sent, and the blocking wait collects the child.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Makes isRunning false and a second stop, such as the destructor's, do nothing.
    pid_ = -1;
}

std::string ProsodyHarness::log() const {
    std::string text;
    for (const char* name : {"prosody.log", "prosody.out"}) {
        std::ifstream in(options_.dir / name);
        // A fresh stream for each file: a missing or empty one sets the fail bit here, which would
        // otherwise block the text of the next.
        std::stringstream s;
        s << in.rdbuf();
        text += s.str();
    }
    return text;
}

}  // namespace zarv::prosody
