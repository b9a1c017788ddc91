#include "Message/MessageInfoOperation.h"

#include <mutex>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Message/PrivateChatOperation.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"

namespace zarv {

namespace {

struct MessageInfoOperationRuns {
    std::atomic<int> count{0};
};

std::atomic<int>& runs() { return env().messageInfoRuns(); }

// The facade lives on the main thread.
void messageInfoOperationOnMain(std::function<void()> work) {
    if (fnd::RunLoop::isMainThread()) {
        work();
    } else {
        fnd::postMain(std::move(work));
    }
}

}  // namespace

std::atomic<int>& AppEnvironment::messageInfoRuns() { return store<MessageInfoOperationRuns>()->count; }

std::shared_ptr<MessageInfoOperation> MessageInfoOperation::newOperation() {
    return std::make_shared<MessageInfoOperation>();
}

int MessageInfoOperation::runCount() { return runs().load(); }

void MessageInfoOperation::main() {
    ++runs();
    std::weak_ptr<fnd::OperationQueue> queue = fnd::OperationQueue::currentQueue();
    messageInfoOperationOnMain([queue] {
        env().network()->getOfflineMessageSuccess(
            [queue](int64_t, const std::string&, const fnd::Value& data) {
                if (intValueForKey(data, "ptpmsgtotal") <= 0) return;
                auto target = queue.lock();
                if (!target) target = fnd::OperationQueue::mainQueue();
                target->addOperation(PrivateChatOperation::newOperation());
            },
            nullptr);
    });
}

}  // namespace zarv
