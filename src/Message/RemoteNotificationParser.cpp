/*
 * Turns push payloads into stored messages, refreshed counts and alerts. parseRemoteNotifications
 * sorts the payloads by kind: private messages are gathered and stored together, praise and reply
 * notices update the message centre, and other kinds are logged. After the insert is requested it
 * asks for the touched conversations to be refreshed, then runs the alert check on each payload.
 * Store callbacks may come after the environment is gone, so they hold it weakly.
 */
#include "Message/RemoteNotificationParser.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Core/AppEnvironment.h"
#include "Core/ChatPushPayload.h"
#include "Core/MessageRoutes.h"
#include "Core/QAVLoginUtil.h"
#include "Message/ChatLinkModel.h"
#include "Message/MessagePageMainViewController.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/Locale.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "media/SystemSoundService.h"
#include "ui/Application.h"

namespace zarv {

namespace {

// The format must hold exactly one %lld, which the cast matches on platforms where int64_t is a
// plain long. The longest key used here needs 26 characters plus at most 20 for the number, well
// within the buffer.
bool switchOn(AppEnvironment& env, const char* format, int64_t uid) {
    char key[96];
    std::snprintf(key, sizeof key, format, static_cast<long long>(uid));
    return env.defaults()->boolForKey(key);
}

// Stores the payloads' private messages in one transaction and tells each sender's page; kept
// follows with what each payload kept (payloadOf: the payload of each message).
void storeParsedPushMessages(AppEnvironment& env, QAVDatabaseUtil& store, const std::vector<fnd::Value>& payloads,
                             const std::vector<std::shared_ptr<PrivateChatMessageModel>>& messages,
                             const std::vector<size_t>& payloadOf, RemoteNotificationParser::KeptCompletion kept) {
    using Kept = RemoteNotificationParser::Kept;
    using Received = QAVDatabaseUtil::Received;
    // Nothing of a payload without a message is stored: it is kept once handled.
    std::vector<Kept> keptFlags(payloads.size(), Kept::New);
    // A payload with a message counts as not kept until the store answers. With payloads praise,
    // message, unknown, payloadOf is {1} and the flags start as New, NotKept, New; received[0]
    // later settles flag 1.
    for (size_t index : payloadOf) keptFlags[index] = Kept::NotKept;
    if (messages.empty()) {
        // Here the completion runs before the function returns; with messages it runs later, from
        // the store's callback.
        if (kept) kept(keptFlags);
    } else {
        // The messages and payloads are captured by value because the caller's vectors may be gone
        // when the answer comes. received must match messages in length and order. If the
        // environment is gone the posts are skipped, but the completion still gets its flags.
        store.addReceivedPrivateChatMessages(
            messages, [owner = env.weak_from_this(), messages, payloadOf, payloads, keptFlags,
                       kept](const std::vector<Received>& received) mutable {
                auto env = owner.lock();
                for (size_t j = 0; j < messages.size(); ++j) {
                    keptFlags[payloadOf[j]] = received[j] == Received::Written        ? Kept::New
                                              : received[j] == Received::StoredBefore ? Kept::Repeated
                                                                                      : Kept::NotKept;
                    // Told whether or not the insert succeeded: a second delivery is still news to the page.
                    if (env)
                        env->notifications().post(
                            RemoteNotificationParser::newMessageNotificationName(messages[j]->fromUserId()),
                            payloads[payloadOf[j]], {}, messages[j]);
                }
                if (kept) kept(keptFlags);
            });
    }
}

}  // namespace

// The name carries the sender, so a page hears only of its own conversation: sender 42 gives
// "GetNewOneMessageWhitPrivate_42". Observers have to build the name the same way.
std::string RemoteNotificationParser::newMessageNotificationName(int64_t senderId) {
    return "GetNewOneMessageWhitPrivate_" + std::to_string(senderId);
}

// Stands in when a payload brings no alert text of its own; a kind outside 1 to 8 gets the general
// line.
std::string RemoteNotificationParser::defaultAlertText(int64_t kind) {
    switch (kind) {
        case 1: return "有人给你发了一条新消息";
        case 2: return "有人觉得你的帖子够Zarv";
        case 3: return "你收到新的帖子回复";
        case 4: return "这么Zarv的帖子你怎能不看？！";
        case 5: return "Zarv！Zarv！Zarv！Zarv！Zarv！特价Zarv！";
        case 6: return "全是好东西呀！真的要剁了！";
        case 7: return "Zarv性都太大了,你可想好了,慎入呀！";
        case 8: return "Zarv编有重要的事情要告诉你";
        default: return "收到一条新消息";
    }
}

// The range wraps past midnight, hence "or" rather than "and": 22, 23 and 0 to 7 are quiet, 8 is
// not.
bool RemoteNotificationParser::isQuietHour(int hour) { return hour >= 22 || hour < 8; }

bool RemoteNotificationParser::parseRemoteNotification(AppEnvironment& env, const fnd::Value& payload) {
    parseRemoteNotifications(env, {payload}, nullptr);
    return true;
}

void RemoteNotificationParser::parseRemoteNotifications(AppEnvironment& env, const std::vector<fnd::Value>& payloads,
                                                        KeptCompletion kept) {
    auto store = env.chatStore();
    // The message centre's counts follow the notices of likes and replies.
    auto centre = [&env] { return std::dynamic_pointer_cast<MessagePageMainViewController>(env.messageRoutes().messageCentre()); };
    std::vector<std::shared_ptr<PrivateChatMessageModel>> messages;
    std::vector<size_t> payloadOf;  // the payload of each message
    // The conversations to refresh, each once, in the order they came up. Only a message has a
    // conversation row to refresh: counts, other notices and a body that was not JSON refresh none.
    std::vector<std::pair<int32_t, int64_t>> conversations;
    // Several messages from one sender lead to a single refresh: senders 42, 7, 42 leave two
    // entries, 42 and then 7. The search is linear, which also keeps the order of arrival.
    auto touch = [&](int32_t linkType, int64_t linkToId) {
        if (std::find(conversations.begin(), conversations.end(), std::pair{linkType, linkToId}) == conversations.end())
            conversations.emplace_back(linkType, linkToId);
    };
    for (size_t i = 0; i < payloads.size(); ++i) {
        const ChatPushPayload payload(payloads[i]);
        const ChatPushKind kind = payload.kind();
        fnd::Log::info("push payload: kind " + std::to_string(payload.f()));
        if (kind == ChatPushKind::PrivateMessage) {
            if (auto message = PrivateChatMessageModel::modelWithSeverDic(payload.value())) {
                // A group-created message belongs to one fixed row, whoever sent it; other
                // messages refresh the sender's row.
                if (message->messageType() == kChatMessageTypeGroupCreated) touch(kChatLinkTypeGroupCreated, 5);
                else touch(kChatLinkTypePrivate, message->fromUserId());
                // The message is moved away here, so its fields must be read before this line.
                // messages and payloadOf grow together, which keeps their indexes matched. A
                // private payload that yields no model adds to neither and is therefore reported
                // as New.
                messages.push_back(std::move(message));
                payloadOf.push_back(i);
                continue;
            }
        } else if (kind == ChatPushKind::Praise) {
            // The count is passed on only when the routes hold a message centre of the expected
            // class; otherwise the cast gives null and the notice changes no count.
            if (auto shown = centre()) shown->loadUnReadCountNewTpraise(payload.nr());
        } else if (kind == ChatPushKind::Reply || kind == ChatPushKind::ReplyQuiet) {
            if (auto shown = centre()) shown->loadUnReadCountNewTpreply(payload.nr());
        } else {
            fnd::Log::info("未知推送");
        }
    }

    storeParsedPushMessages(env, *store, payloads, messages, payloadOf, std::move(kept));
    // Queued behind the insert: each refresh sees the new messages.
    for (const auto& [linkType, linkToId] : conversations) {
        store->upDateLinkContentForLinkType(linkType, linkToId, [owner = env.weak_from_this()](const std::optional<std::string>&) {
            if (auto env = owner.lock()) env->notifications().post(kChatLinkUpDateNotification);
        });
    }
    // Runs for payloads of all kinds, including unknown ones, and does not wait for the store's
    // answer.
    for (const auto& payload : payloads) checkNotificationRingtoneAndDic(env, payload);
}

void RemoteNotificationParser::checkNotificationRingtoneAndDic(AppEnvironment& env, const fnd::Value& payload) {
    const int64_t uid = env.selfUid();
    // This switch ends the alert entirely, with no sound, vibration or local notice. The messages
    // have been handed to the store by then and are not affected.
    if (switchOn(env, "NotAcceptMessage_%lld", uid)) return;
    const bool noSound = switchOn(env, "NotAcceptMessageSound_%lld", uid);
    const bool noVibration = switchOn(env, "NotAcceptMessageVibration_%lld", uid);
    bool quiet = false;
    if (switchOn(env, "kInterferenceFreeTime_%lld", uid)) {
        const auto now = std::chrono::duration<double>(env.now().time_since_epoch()).count();
        // The hour matters only when the account has turned the quiet time on. At 23 o'clock sound
        // and vibration are then both held back, while the notice is still scheduled, without a
        // sound.
        quiet = isQuietHour(fnd::Locale::components(now).hour);
    }
    const ChatPushKind kind = ChatPushPayload(payload).kind();
    // A ReplyQuiet payload is left out, so it raises the reply count above but plays nothing here.
    const bool alerting = kind == ChatPushKind::PrivateMessage || kind == ChatPushKind::Praise ||
                          kind == ChatPushKind::Reply || kind == ChatPushKind::EditorNotice;
    playWhitType(alerting && !noSound && !quiet, alerting && !noVibration && !quiet);
    // The notice's sound follows the sound switch and the quiet time only, not the kind of
    // payload.
    localPush(env, payload, !noSound && !quiet);
}

void RemoteNotificationParser::playWhitType(bool sound, bool vibration) {
    auto sounds = media::SystemSoundService::shared();
    if (sound) sounds->playSystemSound(media::SystemSoundService::kNewMail);
    if (vibration) sounds->playSystemSound(media::SystemSoundService::kVibrate);
}

void RemoteNotificationParser::localPush(AppEnvironment& env, const fnd::Value& payload, bool withSound) {
    ui::LocalNotification notice;
    // A fire date of now makes the notice due at once.
    notice.fireDate = env.now();
    const ChatPushPayload push(payload);
    notice.alertBody = push.hasAc() ? push.ac() : defaultAlertText(push.f());
    // The whole payload travels with the notice, so whoever handles the notice can read the same
    // fields as from the push.
    notice.userInfo = payload;
    if (withSound) notice.soundName = "new-mail.caf";
    ui::Application::shared().scheduleLocalNotification(notice);
}

}  // namespace zarv
