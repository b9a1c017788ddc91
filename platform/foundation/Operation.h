#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace fnd {

// A unit of work for an OperationQueue. Subclasses override main().
//
// A plain operation is finished when main() returns. An asynchronous one (isAsynchronous()
// answers true) stays executing after main() returns until it calls finish() itself, from any
// thread; its queue starts nothing else meanwhile. An operation cancelled before it starts
// finishes without running main(); cancelling a running one only sets isCancelled(), which main()
// may check. The completion block runs once, on the thread that finishes the operation.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Runs the operation on the calling thread; a second start does nothing.
    void start();
    void cancel();

    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    virtual bool isAsynchronous() const { return false; }

    void setCompletionBlock(std::function<void()> block);

protected:
    virtual void main() {}
    // Marks the operation finished (once), then runs the completion block and lets the queue go
    // on. Plain operations are finished by start(); asynchronous ones call this themselves.
    void finish();

private:
    friend class OperationQueue;
    // Starts the operation with handler to run once it finishes; false (and nothing done) when
    // it was started before.
    bool begin(std::function<void()> finishHandler);

    enum class State { Ready, Executing, Finished };
    mutable std::mutex mutex_;
    State state_ = State::Ready;
    bool cancelled_ = false;
    std::function<void()> completion_;
    std::function<void()> finishHandler_;
};

}  // namespace fnd
