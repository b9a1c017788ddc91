// A process that runs the chat channel on a sandbox home, for the test that kills it with SIGKILL
// while a burst of pushes arrives and then compares the receipts the server got with the rows
// stored.
//
//   push_burst_child HOME BUNDLE UID TOKEN
//
// BUNDLE's Version.plist names the API server that gives the launch information; its
// AppSettings.plist the chat domain, the push senders and the chat server's certificate authority.
// The channel signs in as UID with TOKEN and runs until it is killed, or ends with status 3 after
// 120 s.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Message/XMPPActionController.h"
#include "foundation/Bundle.h"
#include "foundation/Keychain.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

using namespace zarv;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: push_burst_child HOME BUNDLE UID TOKEN\n");
        return 2;
    }
    const std::string home = argv[1];
    // A line per push would drown the test's output.
    setenv("ZARV_LOG_LEVEL", "warn", 1);
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
    fnd::Sandbox::setHome(home);
    fnd::Keychain::setDirectory(home + "-keychain");
    fnd::Bundle::setResourcePath(argv[2]);
    fnd::UserDefaults::standard()->setInteger(std::strtoll(argv[3], nullptr, 10), "selfuid");
    QAVLoginUtil::setSelfToken(argv[4]);
    AppEnvironment::current().chat()->changeUser();
    fnd::RunLoop::main().runUntil([] { return false; }, std::chrono::seconds(120));
    return 3;
}
