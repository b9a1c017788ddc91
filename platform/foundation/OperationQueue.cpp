/*
 * Feeds operations one by one to the main run loop or to a worker thread. Adding an operation and
 * finishing one both end in startNext(), which posts a task only when nothing is running; the task
 * calls run(), and the operation's finish handler leads back through operationFinished() to
 * startNext(). The mutex guards waiting_ and running_ and is released before an operation runs.
 */
#include "foundation/OperationQueue.h"

#include <thread>

#include "foundation/Log.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"

namespace fnd {

namespace {

// The queue whose run() is active on this thread, read by currentQueue(). An asynchronous
// operation that goes on in another thread does not see it there.
thread_local OperationQueue* tlsCurrent = nullptr;

class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}

protected:
    void main() override {
        if (block_) block_();
    }

private:
    std::function<void()> block_;
};

struct MainSlot {
    std::mutex mutex;
    std::shared_ptr<OperationQueue> queue;
};

MainSlot& operationQueueMainSlot() {
    static MainSlot* slot = [] {
        auto* created = new MainSlot;
        ProcessState::addResetHook([created] {
            // Outlives the lock below, so the queue is destroyed with the slot's mutex free.
            std::shared_ptr<OperationQueue> dropped;
            std::lock_guard lock(created->mutex);
            dropped.swap(created->queue);
        });
        return created;
    }();
    return *slot;
}

}  // namespace

OperationQueue::OperationQueue(std::string name, bool main) : name_(std::move(name)), main_(main) {
    if (!main_) worker_ = std::make_unique<SerialQueue>(name_.empty() ? "operation-queue" : name_);
}

OperationQueue::~OperationQueue() {
    // The last reference can go on the worker thread itself (a finished operation's task held
    // it). A thread cannot join itself, so another thread ends the worker.
    if (worker_ && worker_->isCurrent()) {
        std::thread([worker = std::shared_ptr<SerialQueue>(std::move(worker_))] {}).detach();
    }
}

std::shared_ptr<OperationQueue> OperationQueue::mainQueue() {
    auto& slot = operationQueueMainSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.queue) slot.queue.reset(new OperationQueue("main", true));
    return slot.queue;
}

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
    return std::shared_ptr<OperationQueue>(new OperationQueue(std::move(name), false));
}

std::shared_ptr<OperationQueue> OperationQueue::currentQueue() {
    if (tlsCurrent) return tlsCurrent->shared_from_this();
    if (RunLoop::isMainThread()) return mainQueue();
    return nullptr;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    if (operation->isExecuting() || operation->isFinished()) {
        Log::warn("operation queue " + name_ + ": an operation that was started already is not queued");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(operation));
    }
    startNext();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + (running_ ? 1 : 0);
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(mutex_);
    // Cancelled operations keep their place until their turn, when begin() finishes them without
    // main(). The operation's mutex is taken under the queue's here; finish() calls its handler
    // with the operation's mutex released, so the two orders do not clash.
    for (auto& op : waiting_) op->cancel();
    if (running_) running_->cancel();
}

void OperationQueue::startNext() {
    std::shared_ptr<Operation> next;
    {
        std::lock_guard lock(mutex_);
        if (running_ || waiting_.empty()) return;
        // Claimed under the lock: of two threads arriving together, the second sees running_ set
        // and leaves.
        next = running_ = waiting_.front();
        waiting_.pop_front();
    }
    // The task holds the queue, so a queue with work outlives its creator's reference.
    auto task = [self = shared_from_this(), next] { self->run(next); };
    if (main_) RunLoop::main().post(std::move(task));
    else worker_->async(std::move(task));
}

void OperationQueue::run(const std::shared_ptr<Operation>& operation) {
    // Saved and put back rather than cleared, so a run nested in another operation on this thread
    // leaves the outer queue current.
    OperationQueue* outer = tlsCurrent;
    tlsCurrent = this;
    bool started = operation->begin([self = shared_from_this()] { self->operationFinished(); });
    tlsCurrent = outer;
    // Started elsewhere meanwhile: its finish is not ours to wait for.
    if (!started) operationFinished();
}

void OperationQueue::operationFinished() {
    {
        std::lock_guard lock(mutex_);
        // Has to come before startNext(), which does nothing while running_ is set. The caller
        // still holds the operation, so it is not destroyed under the lock.
        running_.reset();
    }
    startNext();
}

}  // namespace fnd
