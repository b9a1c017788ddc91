#pragma once

#include <httplib.h>

namespace demo {

// The HTTP library's server with a loop of its own over each accepted connection:
// - between two requests the answering thread waits on the connection itself, and takes the next
//   request the moment it arrives (the library's own wait looks in steps, and sleeps between
//   them);
// - an answer's headers go out in one write with the first piece of its body;
// - the connection closes after an answer whose handler asked for it (closeAfterThisAnswer), after
//   keep_alive_max_count requests, when no request comes within the keep-alive timeout, or when
//   the server stops (DemoServer::stop shuts the connections down).
class ConnectionServer : public httplib::Server {
public:
    // Called from a handler: its connection closes once the answer is out.
    static void closeAfterThisAnswer();

private:
    bool process_and_close_socket(socket_t sock) override;
};

}  // namespace demo
