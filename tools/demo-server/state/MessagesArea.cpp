#include "MessagesArea.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "MediaUses.h"
#include "StateRouter.h"
#include "WriteBudget.h"

namespace demo {

using json = nlohmann::json;

namespace {
// The run's messages are numbered from kFirstMessageId up to the data's (990000 and on); once that
// range is used up they go on above every id the table holds, so sending never runs out of ids.
constexpr int64_t kFirstMessageId = 880101, kDataMessageIds = 990000;
constexpr int64_t kText = 1;  // the type of a message that says nothing else
constexpr int64_t kPicture = 2, kVoice = 3;

// The attachment of a picture or voice note sent by its media id, as its receiver and its sender
// read it: the picture's addresses, the voice note's address; anything else as it came.
std::string attachmentOf(int64_t type, const std::string& sent) {
    const bool mediaId = !sent.empty() && sent.size() < 19 && std::all_of(sent.begin(), sent.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!mediaId || (type != kPicture && type != kVoice)) return sent;
    const std::string url = Records::mediaUrl(std::stoll(sent));
    return type == kPicture ? json{{"big", url}, {"small", url}}.dump() : json{{"url", url}}.dump();
}
}  // namespace

void MessagesArea::install(StateRouter& router) {
    router.add("ptpmsg/sendMsg.json", [this](Call& c) { return send(c); });
    router.add("ptpmsg/getMsg.json", [this](Call& c) { return fetch(c); });
    router.add("ptpmsg/getOfflineMessage.json", [this](Call& c) { return waiting(c); });
}

Reply MessagesArea::send(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t touid = call.id("touid");
    const int64_t type = call.integerOr("type", kText);
    if (type < 0) throw ApiError::badParameter();
    const std::string content = call.textOr("content", "", TextKind::message);
    const std::string sent = call.textOr("excontent", "", TextKind::messageAttachment);
    const std::string extra = attachmentOf(type, sent);
    if (extra != sent) MediaUses::use(call, std::stoll(sent));
    if (content.empty() && extra.empty()) throw ApiError::badParameter();
    if (touid == viewer) throw ApiError(400, "不能给自己发私信");
    WriteBudget::spend(call);
    int64_t id = std::max(kFirstMessageId, db.integer("SELECT MAX(id) + 1 FROM messages WHERE id >= ? AND id < ?", {kFirstMessageId, kDataMessageIds})
                                               .value_or(kFirstMessageId));
    if (id >= kDataMessageIds) id = db.integer("SELECT MAX(id) + 1 FROM messages").value_or(kDataMessageIds);
    const int64_t now = call.now();
    db.run("INSERT INTO messages(id, uid, touid, tp, c, exc, time) VALUES(?, ?, ?, ?, ?, ?, ?)", {id, viewer, touid, type, content, extra, now});
    if (context_.chatPush && records_.userExists(touid)) {
        json payload = {{"f", 1}, {"c", content}, {"msgid", id}, {"ct", now}, {"tp", type}, {"uid", viewer}, {"touid", touid}};
        if (!extra.empty()) payload["exc"] = extra;
        // Handed over: the chat server delivers it, now or when the receiver comes online; else it
        // waits to be fetched.
        if (context_.chatPush(touid, payload.dump())) db.run("UPDATE messages SET fetched = 1 WHERE id = ?", {id});
    }
    return ok({{"msgid", id}, {"ct", now}, {"exc", type == kText ? std::string() : extra}});
}

Reply MessagesArea::fetch(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    json datas = json::array();
    db.each("SELECT id, uid, touid, tp, c, exc, time FROM messages WHERE touid = ? AND fetched = 0 ORDER BY time, id", {viewer},
            [&](const StateDatabase::Row& row) {
                json m = {{"msgid", row.integer(0)}, {"uid", row.integer(1)}, {"touid", row.integer(2)},
                          {"tp", row.integer(3)},    {"c", row.text(4)},      {"ct", row.integer(6)}};
                if (!row.text(5).empty()) m["exc"] = row.text(5);
                datas.push_back(m);
            });
    db.run("UPDATE messages SET fetched = 1 WHERE touid = ? AND fetched = 0", {viewer});
    return ok({{"datas", datas}, {"total", 0}});
}

Reply MessagesArea::waiting(Call& call) {
    const int64_t viewer = call.viewer();
    return ok({{"ptpmsgtotal", call.db().integer("SELECT COUNT(*) FROM messages WHERE touid = ? AND fetched = 0", {viewer}).value_or(0)}});
}

}  // namespace demo
