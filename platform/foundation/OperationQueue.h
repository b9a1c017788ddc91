#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Operation.h"

namespace fnd {

class SerialQueue;

// Runs operations one at a time, in the order they were added.
//
// mainQueue() starts each operation on a later turn of the main run loop; a queue from create()
// runs them on a serial background thread of its own. An asynchronous operation holds its queue
// until it calls finish(). A queue stays alive while it has work, even when its creator lets go
// of it.
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static std::shared_ptr<OperationQueue> mainQueue();
    static std::shared_ptr<OperationQueue> create(std::string name = {});
    // The queue running the calling operation; on the main thread outside any operation, the main
    // queue; else null.
    static std::shared_ptr<OperationQueue> currentQueue();

    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const { return name_; }
    bool isMainQueue() const { return main_; }
    int maxConcurrentOperationCount() const { return 1; }

    // An operation that was started already is not queued again.
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperationWithBlock(std::function<void()> block);
    // Operations waiting or running.
    size_t operationCount() const;
    void cancelAllOperations();

private:
    OperationQueue(std::string name, bool main);
    void startNext();
    void run(const std::shared_ptr<Operation>& operation);
    void operationFinished();

    std::string name_;
    bool main_;
    std::unique_ptr<SerialQueue> worker_;  // background queues only
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<Operation>> waiting_;
    std::shared_ptr<Operation> running_;
};

}  // namespace fnd
