#include "CampaignArea.h"

#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "Call.h"
#include "StateRouter.h"

namespace demo {

using json = nlohmann::json;

namespace {
constexpr int64_t kFirstEntryId = 90001;
}  // namespace

void CampaignArea::install(StateRouter& router) {
    router.add("act/join.json", [this](Call& c) { return join(c); });
    router.add("act/home.json", [this](Call& c) { return home(c); });
    router.add("act/joininfo.json", [this](Call& c) { return entry(c); });
}

Reply CampaignArea::join(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t actid = call.id("actid");
    const int64_t mid = call.integerOr("mid", 0);
    // The app names the video `video`.
    const int64_t video = call.integerOr("video", call.integerOr("videoid", 0));
    if (mid <= 0 && video <= 0) throw ApiError::badParameter();
    const int64_t id = std::max(kFirstEntryId, db.integer("SELECT MAX(id) + 1 FROM entries").value_or(kFirstEntryId));
    db.run("INSERT INTO entries(id, actid, uid, mid, videoid, c, time) VALUES(?, ?, ?, ?, ?, ?, ?)",
           {id, actid, viewer, mid, video, call.textOr("c", ""), call.now()});
    Reply reply = ok({{"joinid", id}, {"id", id}}, "参与成功");
    return context_.publishDelay.count() > 0 ? reply.delayed(context_.publishDelay) : reply;
}

Reply CampaignArea::home(Call& call) {
    json envelope = call.fileEnvelope();
    const int64_t viewer = call.viewerOrNobody();
    if (viewer <= 0 || !call.has("actid")) return Reply::json(envelope);
    call.db().each("SELECT id, mid, c FROM entries WHERE actid = ? AND uid = ? ORDER BY time DESC, id DESC LIMIT 1",
                   {call.id("actid"), viewer}, [&](const StateDatabase::Row& row) {
                       const json pic = records_.pictureOrSquare(row.integer(1));
                       envelope["attachment"]["me"] = {{"id", row.integer(0)}, {"joinid", row.integer(0)}, {"mid", row.integer(1)},
                                                       {"c", row.text(2)},      {"pic", pic["img"]},
                                                       {"user", records_.user(viewer)}, {"reply", 0}, {"praise", 0}};
                   });
    return Reply::json(envelope);
}

Reply CampaignArea::entry(Call& call) {
    auto& db = call.db();
    const int64_t joinid = call.id("joinid");
    const int64_t start = call.start();
    const int64_t size = call.size(10);
    call.viewerOrNobody();
    json envelope = call.fileEnvelope();
    json& page = envelope["attachment"];
    bool found = false;
    db.each("SELECT actid, uid, mid, videoid, c, praise_base FROM entries WHERE id = ?", {joinid}, [&](const StateDatabase::Row& row) {
        found = true;
        const int64_t replies = db.integer("SELECT COUNT(*) FROM entry_replies WHERE joinid = ? AND deleted = 0", {joinid}).value_or(0);
        json info = {{"id", joinid}, {"c", row.text(4)}, {"user", records_.user(row.integer(1))}, {"reply", replies},
                     {"praise", row.integer(5)}};
        if (row.integer(2) > 0) info["pic"] = records_.pictureOrSquare(row.integer(2))["img"];
        if (row.integer(3) > 0) {
            json video = {{"url", Records::mediaUrl(row.integer(3))}};
            if (row.integer(2) > 0) video["pic"] = records_.pictureOrSquare(row.integer(2));
            info["video"] = video;
        }
        page["info"] = info;
        page["replytotal"] = replies;
        page["share"] = "https://share.zarv.invalid/act/" + std::to_string(row.integer(0)) + "/" + std::to_string(joinid);
    });
    if (!found) throw ApiError::notFound("参与不存在");
    // Nobody has liked an entry in the state.
    page["praise"] = 0;
    json list = json::array();
    db.each("SELECT id, uid, pid, c, time FROM entry_replies WHERE joinid = ? AND deleted = 0 ORDER BY time, id LIMIT ? OFFSET ?",
            {joinid, size, start}, [&](const StateDatabase::Row& row) {
                json reply = {{"id", row.integer(0)}, {"c", row.text(3)}, {"ct", row.integer(4)}, {"user", records_.user(row.integer(1))},
                              {"pid", row.integer(2)}};
                list.push_back(std::move(reply));
            });
    // The reply each answers, by its writer.
    for (auto& reply : list)
        if (reply["pid"].get<int64_t>() > 0)
            db.each("SELECT uid, c FROM entry_replies WHERE id = ?", {reply["pid"].get<int64_t>()}, [&](const StateDatabase::Row& row) {
                reply["tc"] = row.text(1);
                reply["touser"] = records_.user(row.integer(0));
            });
    page["reply"] = list;
    return Reply::json(envelope);
}

}  // namespace demo
