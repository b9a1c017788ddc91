#pragma once

#include <atomic>
#include <memory>

#include "foundation/Operation.h"

namespace zarv {

// Fetches the private messages that arrived while the user was away. For now it only counts its
// runs; the offline-message calls come with the chat subsystem.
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
