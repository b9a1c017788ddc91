#include "Message/MessageInfoOperation.h"

#include <mutex>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Message/PrivateChatOperation.h"
#include "foundation/OperationQueue.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace zarv {

namespace {

// The runs since the process state was last reset: the class's own count, kept for the life of
// the process like the hook that clears it.
std::atomic<int>& runs() {
    static std::atomic<int>* count = [] {
        auto* made = new std::atomic<int>(0);
        fnd::ProcessState::addResetHook([made] { made->store(0); });
        return made;
    }();
    return *count;
}

// The facade lives on the main thread.
void messageInfoOperationOnMain(std::function<void()> work) {
    if (fnd::RunLoop::isMainThread()) {
        work();
    } else {
        fnd::postMain(std::move(work));
    }
}

}  // namespace

std::shared_ptr<MessageInfoOperation> MessageInfoOperation::newOperation(std::shared_ptr<AppEnvironment> environment) {
    return std::make_shared<MessageInfoOperation>(std::move(environment));
}

MessageInfoOperation::MessageInfoOperation(std::shared_ptr<AppEnvironment> environment)
    : Environmental(std::move(environment)) {}

int MessageInfoOperation::runCount() { return runs().load(); }

void MessageInfoOperation::main() {
    ++runs();
    std::weak_ptr<fnd::OperationQueue> queue = fnd::OperationQueue::currentQueue();
    messageInfoOperationOnMain([queue, environment = environment()] {
        environment->network()->getOfflineMessageSuccess(
            [queue, owner = std::weak_ptr(environment)](int64_t, const std::string&, const fnd::Value& data) {
                if (intValueForKey(data, "ptpmsgtotal") <= 0) return;
                auto environment = owner.lock();
                if (!environment) return;
                auto target = queue.lock();
                if (!target) target = fnd::OperationQueue::mainQueue();
                target->addOperation(PrivateChatOperation::newOperation(environment));
            },
            nullptr);
    });
}

}  // namespace zarv
