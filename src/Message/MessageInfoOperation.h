#pragma once

#include <atomic>
#include <memory>

#include "foundation/Operation.h"

namespace zarv {

// Fetches the private messages that arrived while the user was away: asks the server how many
// are waiting (`ptpmsgtotal`) and, when some are, queues an operation on the same queue that
// fetches them. The messages' storing comes with the chat store's receiving side.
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
