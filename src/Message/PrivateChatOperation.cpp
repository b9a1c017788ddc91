#include "Message/PrivateChatOperation.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Message/ChatLinkModel.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"

namespace zarv {

// The pull cycle that runs now, if any (PrivateChatOperation::Cycle::begin).
struct PrivateChatPulls {
    PrivateChatOperation::Cycle* running = nullptr;
};

std::shared_ptr<PrivateChatPulls> AppEnvironment::privateChatPulls() { return store<PrivateChatPulls>(); }

// The running cycle: whatever still belongs to it (the fetch's callbacks, the store's completion,
// the next batch) holds it. It ends when its last batch is stored, when a fetch fails, or at the
// latest when nothing holds it any more (a fetch that never answers). Main thread only.
class PrivateChatOperation::Cycle {
public:
    // A new cycle, or nothing while one runs. A pull asked for once the running cycle has read its
    // last reply (its batch is only being stored) may be for messages that reply did not carry: it
    // runs when the cycle ends.
    static std::shared_ptr<Cycle> begin(AppEnvironment& env) {
        auto pulls = env.privateChatPulls();
        if (Cycle* cycle = pulls->running) {
            if (cycle->lastReplyRead_) cycle->pullAgain_ = true;
            return nullptr;
        }
        auto cycle = std::make_shared<Cycle>(env.weak_from_this(), pulls);
        pulls->running = cycle.get();
        return cycle;
    }
    Cycle(std::weak_ptr<AppEnvironment> owner, std::shared_ptr<PrivateChatPulls> pulls)
        : owner_(std::move(owner)), pulls_(std::move(pulls)) {}
    ~Cycle() {
        if (pulls_->running == this) pulls_->running = nullptr;
    }
    void lastReplyRead() { lastReplyRead_ = true; }
    void end() {
        if (pulls_->running != this) return;
        pulls_->running = nullptr;
        if (!pullAgain_) return;
        if (auto env = owner_.lock()) fnd::OperationQueue::mainQueue()->addOperation(PrivateChatOperation::newOperation(env));
    }

private:
    // The environment whose pull this is (weakly: the requests it waits for are its facade's).
    std::weak_ptr<AppEnvironment> owner_;
    std::shared_ptr<PrivateChatPulls> pulls_;
    bool lastReplyRead_ = false;
    bool pullAgain_ = false;
};

namespace {

void privateChatOperationOnMain(std::function<void()> work) {
    if (fnd::RunLoop::isMainThread()) work();
    else fnd::RunLoop::main().post(std::move(work));
}

// Stores a batch; done runs once the messages are in the store (or refused).
void store(AppEnvironment& env, const fnd::Value& datas, std::function<void()> done) {
    std::vector<std::shared_ptr<PrivateChatMessageModel>> messages;
    std::vector<int64_t> senders;
    for (const auto& item : datas.items()) {
        auto message = PrivateChatMessageModel::modelWithSeverDic(item);
        if (!message) continue;
        if (std::find(senders.begin(), senders.end(), message->fromUserId()) == senders.end())
            senders.push_back(message->fromUserId());
        messages.push_back(std::move(message));
    }
    auto db = env.chatStore();
    // A message pulled again (pushed before, or a batch pulled twice) is stored once and is no failure.
    db->addReceivedPrivateChatMessages(std::move(messages), [db, owner = env.weak_from_this(), senders,
                                                             done = std::move(done)](const std::vector<QAVDatabaseUtil::Received>&) {
        done();
        for (int64_t sender : senders)
            db->upDateLinkContentForLinkType(kChatLinkTypePrivate, sender, [owner](const std::optional<std::string>&) {
                if (auto env = owner.lock()) env->notifications().post(kChatLinkUpDateNotification);
            });
    });
}

}  // namespace

std::shared_ptr<PrivateChatOperation> PrivateChatOperation::newOperation(std::shared_ptr<AppEnvironment> environment) {
    return std::make_shared<PrivateChatOperation>(std::move(environment), 1, 0, nullptr);
}

void PrivateChatOperation::main() {
    std::weak_ptr<fnd::OperationQueue> queue = fnd::OperationQueue::currentQueue();
    const int batch = batch_, emptyInARow = emptyInARow_;
    privateChatOperationOnMain([queue, environment = environment(), batch, emptyInARow, cycle = cycle_]() mutable {
        if (!cycle) cycle = Cycle::begin(*environment);
        if (!cycle) return;  // joins the cycle that runs
        environment->network()->getMsgSuccess(
            [queue, owner = std::weak_ptr(environment), batch, emptyInARow, cycle](int64_t, const std::string&,
                                                                                  const fnd::Value& data) {
                auto environment = owner.lock();
                if (!environment) return;
                const fnd::Value datas = safeObjectForKey(data, "datas");
                const bool carried = datas.isArray();
                bool more = longlongForKey(data, "total") > 0;
                const int empty = carried ? 0 : emptyInARow + 1;
                if (more && (batch >= kMaxBatches || empty >= kMaxEmptyBatches)) {
                    fnd::Log::warn("private message pull stopped after " + std::to_string(batch) + " batches");
                    more = false;
                }
                if (!more) cycle->lastReplyRead();
                if (carried) store(*environment, datas, [cycle, more] {
                    if (!more) cycle->end();
                });
                else if (!more) cycle->end();
                if (!more) return;
                auto target = queue.lock();
                if (!target) target = fnd::OperationQueue::mainQueue();
                target->addOperation(std::make_shared<PrivateChatOperation>(environment, batch + 1, empty, cycle));
            },
            [cycle](int64_t, const std::string&, const fnd::Value&) { cycle->end(); });
    });
}

}  // namespace zarv
