#include "Message/PrivateChatOperation.h"

#include <algorithm>
#include <vector>

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Message/ChatLinkModel.h"
#include "Message/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"

namespace zarv {

namespace {

void onMain(std::function<void()> work) {
    if (fnd::RunLoop::isMainThread()) work();
    else fnd::RunLoop::main().post(std::move(work));
}

void store(const fnd::Value& datas) {
    std::vector<std::shared_ptr<PrivateChatMessageModel>> messages;
    std::vector<int64_t> senders;
    for (const auto& item : datas.items()) {
        auto message = PrivateChatMessageModel::modelWithSeverDic(item);
        if (!message) continue;
        if (std::find(senders.begin(), senders.end(), message->fromUserId()) == senders.end())
            senders.push_back(message->fromUserId());
        messages.push_back(std::move(message));
    }
    auto db = QAVDatabaseUtil::sharedInstance();
    db->addPrivateChatMessageForArray(std::move(messages), [db, senders](const std::optional<std::string>&) {
        for (int64_t sender : senders)
            db->upDateLinkContentForLinkType(kChatLinkTypePrivate, sender, [](const std::optional<std::string>&) {
                fnd::NotificationCenter::defaultCenter().post(kChatLinkUpDateNotification);
            });
    });
}

}  // namespace

std::shared_ptr<PrivateChatOperation> PrivateChatOperation::newOperation() {
    return std::make_shared<PrivateChatOperation>(1, 0);
}

void PrivateChatOperation::main() {
    std::weak_ptr<fnd::OperationQueue> queue = fnd::OperationQueue::currentQueue();
    const int batch = batch_, emptyInARow = emptyInARow_;
    onMain([queue, batch, emptyInARow] {
        QAVNetworkUtil::sharedInstance()->getMsgSuccess(
            [queue, batch, emptyInARow](int64_t, const std::string&, const fnd::Value& data) {
                const fnd::Value datas = safeObjectForKey(data, "datas");
                const bool carried = datas.isArray();
                if (carried) store(datas);
                if (longlongForKey(data, "total") <= 0) return;
                const int empty = carried ? 0 : emptyInARow + 1;
                if (batch >= kMaxBatches || empty >= kMaxEmptyBatches) {
                    fnd::Log::warn("private message pull stopped after " + std::to_string(batch) + " batches");
                    return;
                }
                auto target = queue.lock();
                if (!target) target = fnd::OperationQueue::mainQueue();
                target->addOperation(std::make_shared<PrivateChatOperation>(batch + 1, empty));
            },
            nullptr);
    });
}

}  // namespace zarv
