#pragma once

#include <memory>

#include "Core/AppEnvironment.h"
#include "foundation/Operation.h"

namespace zarv {

// Pulls one batch of waiting private messages ("ptpmsg/getMsg.json") into the chat store, refreshes
// the senders' conversation rows (each refresh posts ChatLinkUpDateNotification), and while the
// reply reports more waiting (`total` > 0) queues the next batch on the same operation queue.
// A cycle ends when the server reports none left, a fetch fails, after kMaxBatches batches, or
// after kMaxEmptyBatches batches in a row that carried no messages.
//
// One cycle runs at a time, from its first fetch until its last batch is in the store: a pull
// asked for meanwhile (the launch and the message centre each ask when the server reports waiting
// messages) joins it, as it would fetch the same messages again for the store to refuse. Once the
// last reply is read, that reply cannot cover a pull asked for: it runs when the batch is stored.
// It acts in the environment it is made with, whose cycle it joins.
class PrivateChatOperation : public fnd::Operation, public Environmental {
public:
    static constexpr int kMaxBatches = 100;
    static constexpr int kMaxEmptyBatches = 20;

    // A new operation, not yet queued: the first batch of a cycle.
    static std::shared_ptr<PrivateChatOperation> newOperation(std::shared_ptr<AppEnvironment> environment);

    class Cycle;
    PrivateChatOperation(std::shared_ptr<AppEnvironment> environment, int batch, int emptyInARow,
                         std::shared_ptr<Cycle> cycle)
        : Environmental(std::move(environment)), batch_(batch), emptyInARow_(emptyInARow), cycle_(std::move(cycle)) {}

protected:
    void main() override;

private:
    int batch_;
    int emptyInARow_;
    std::shared_ptr<Cycle> cycle_;  // empty for the first batch: it begins one
};

}  // namespace zarv
