#pragma once

#include <atomic>
#include <memory>

#include "foundation/Operation.h"

namespace zarv {

// Asks the server how many private messages wait (`ptpmsgtotal`) and, when some do, queues a
// PrivateChatOperation on the same queue to pull them. A failed request does nothing.
class MessageInfoOperation : public fnd::Operation {
public:
    // A new operation, not yet queued.
    static std::shared_ptr<MessageInfoOperation> newOperation();
    // Runs of any MessageInfoOperation since the process state was last reset.
    static int runCount();

protected:
    void main() override;
};

}  // namespace zarv
