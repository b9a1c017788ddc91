#include "Message/MessageInfoOperation.h"

#include <mutex>

#include "foundation/ProcessState.h"

namespace zarv {

namespace {

std::atomic<int>& runs() {
    static std::atomic<int> count{0};
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { count = 0; }); });
    return count;
}

}  // namespace

std::shared_ptr<MessageInfoOperation> MessageInfoOperation::newOperation() {
    return std::make_shared<MessageInfoOperation>();
}

int MessageInfoOperation::runCount() { return runs().load(); }

void MessageInfoOperation::main() { ++runs(); }

}  // namespace zarv
