#pragma once

#include <atomic>
#include <memory>

#include "Core/AppEnvironment.h"
#include "foundation/Operation.h"

namespace zarv {

// Asks the server how many private messages wait (`ptpmsgtotal`) and, when some do, queues a
// PrivateChatOperation on the same queue to pull them. A failed request does nothing. It acts in
// the environment it is made with.
class MessageInfoOperation : public fnd::Operation, public Environmental {
public:
    // A new operation, not yet queued.
    static std::shared_ptr<MessageInfoOperation> newOperation(std::shared_ptr<AppEnvironment> environment);
    explicit MessageInfoOperation(std::shared_ptr<AppEnvironment> environment);
    // Runs of any MessageInfoOperation since the process state was last reset.
    static int runCount();

protected:
    void main() override;
};

}  // namespace zarv
