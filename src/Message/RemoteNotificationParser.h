#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace zarv {

class AppEnvironment;

// Handles each payload of the chat push channel: stores a private message (f 1) and tells its
// conversation page, hands like and reply counts (f 2, 3, 200) to the message centre, refreshes
// the conversation list, then alerts under the user's reminder switches: a sound, a vibration and
// an immediate local notification. Class operations only, main thread; each acts in the
// environment it is given.
class RemoteNotificationParser {
public:
    // "GetNewOneMessageWhitPrivate_<sender id>": the received message went to the store. Object:
    // the payload; sender: the PrivateChatMessageModel.
    static std::string newMessageNotificationName(int64_t senderId);

    // payload: the parsed body, nil when it was not JSON. Answers true.
    static bool parseRemoteNotification(AppEnvironment& env, const fnd::Value& payload);
    // What became of a payload: New when it is kept for the first time (a private message the
    // store wrote now, any other payload as soon as it is handled), Repeated for a private message
    // the store held already (the same messageId delivered again), NotKept for a private message
    // the store could not write.
    enum class Kept { NotKept, New, Repeated };
    using KeptCompletion = std::function<void(const std::vector<Kept>& kept)>;
    // Payloads that arrived together, in order: their private messages are stored in one
    // transaction, each conversation they touch is refreshed once after it, and each payload
    // alerts. kept (main thread), one for each payload, follows the transaction, or comes at once
    // without a message.
    static void parseRemoteNotifications(AppEnvironment& env, const std::vector<fnd::Value>& payloads,
                                         KeptCompletion kept);
    static void checkNotificationRingtoneAndDic(AppEnvironment& env, const fnd::Value& payload);
    static void playWhitType(bool sound, bool vibration);
    static void localPush(AppEnvironment& env, const fnd::Value& payload, bool withSound);
    // The local notice's default text for a kind of payload.
    static std::string defaultAlertText(int64_t kind);
    // Do-not-disturb hours: 22:00 to 07:59 local time.
    static bool isQuietHour(int hour);
};

}  // namespace zarv
