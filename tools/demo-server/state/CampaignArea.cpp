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
}

Reply CampaignArea::join(Call& call) {
    auto& db = call.db();
    const int64_t viewer = call.viewer();
    const int64_t actid = call.id("actid");
    const int64_t mid = call.integerOr("mid", 0);
    const int64_t video = call.integerOr("videoid", 0);
    if (mid <= 0 && video <= 0) throw ApiError::badParameter();
    const int64_t id = std::max(kFirstEntryId, db.integer("SELECT MAX(id) + 1 FROM entries").value_or(kFirstEntryId));
    db.run("INSERT INTO entries VALUES(?, ?, ?, ?, ?, ?, ?)", {id, actid, viewer, mid, video, call.textOr("c", ""), call.now()});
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

}  // namespace demo
