#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Campaign entries: joining a campaign with a photo (or video) and a text; the campaign's home:
// its entries oldest first in the pages asked, and the signed-in user's own newest entry apart
// (as `me`, left out of the list); an entry's page: the entry with its writer and counts, whether
// the viewer liked it, and its replies, oldest first, in the pages asked. A user likes an entry
// and takes the like back, replies to it (or to one of its replies) and deletes a reply of their
// own; the counts the pages show are those of the state. An entry the state does not hold is
// refused. A tour sign-up's settings (`tour/getTourInfo.json`): the card number it asks for and
// its departure places, for goods the state holds a sign-up of (the seed's `tours`); other goods
// are refused. A tour sign-up (`tour/join.json`) is taken for those goods only, and only in the
// name of a number the user checked with its code (SignInArea::phoneChecked).
class CampaignArea {
public:
    CampaignArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);

private:
    Reply join(Call& call);
    Reply home(Call& call);
    Reply entry(Call& call);
    Reply like(Call& call);
    Reply addReply(Call& call);
    Reply removeReply(Call& call);
    Reply tourInfo(Call& call);
    Reply tourSignUp(Call& call);
    // The sign-up settings of a tour goods; ApiError 404 for goods without a sign-up.
    static nlohmann::json tourOf(StateDatabase& db, int64_t goodsId);

    // An entry as the campaign's list and the entry's page show it: its text, picture or video,
    // writer, and its reply and like counts; nothing for an entry the state does not hold.
    std::optional<nlohmann::json> entryRecord(StateDatabase& db, int64_t joinid);
    static bool entryExists(StateDatabase& db, int64_t joinid);

    StateContext& context_;
    Records& records_;
};

}  // namespace demo
