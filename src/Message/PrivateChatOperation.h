#pragma once

#include <memory>

#include "foundation/Operation.h"

namespace zarv {

// Pulls one batch of waiting private messages ("ptpmsg/getMsg.json") into the chat store, refreshes
// the senders' conversation rows (each refresh posts ChatLinkUpDateNotification), and while the
// reply reports more waiting (`total` > 0) queues the next batch on the same operation queue.
// A cycle ends when the server reports none left, a fetch fails, after kMaxBatches batches, or
// after kMaxEmptyBatches batches in a row that carried no messages.
class PrivateChatOperation : public fnd::Operation {
public:
    static constexpr int kMaxBatches = 100;
    static constexpr int kMaxEmptyBatches = 20;

    // A new operation, not yet queued: the first batch of a cycle.
    static std::shared_ptr<PrivateChatOperation> newOperation();

    PrivateChatOperation(int batch, int emptyInARow) : batch_(batch), emptyInARow_(emptyInARow) {}

protected:
    void main() override;

private:
    int batch_;
    int emptyInARow_;
};

}  // namespace zarv
