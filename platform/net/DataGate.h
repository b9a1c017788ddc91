#pragma once

#include <functional>
#include <mutex>

namespace net {

// A gate on the body of a transfer whose bytes a receiver reads as they arrive. While it is
// closed the transfer takes nothing more off its connection (the sender stops once the
// connection's buffers are full); once it opens, the bytes held back come on, in order. The
// receiver closes and opens it from any thread, either before or while the bytes come.
class DataGate {
public:
    void close();
    void open();
    bool isClosed() const;
    // A transfer came to the closed gate with more bytes and waits there.
    bool isHolding() const;

    // For the transfer, on its thread: true while the gate is closed, and then `resume` is called
    // (on the thread that opens it) once it opens; false when it is open.
    bool holdBack(std::function<void()> resume);

private:
    mutable std::mutex mutex_;
    bool closed_ = false;
    std::function<void()> resume_;
};

}  // namespace net
