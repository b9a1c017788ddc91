#pragma once

#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Campaign entries: joining a campaign with a photo (or video) and a text, the campaign's home
// showing the signed-in user's own entry, and an entry's page: the entry with its writer and counts,
// and its replies, oldest first, in the pages asked (an entry the state does not hold is refused).
class CampaignArea {
public:
    CampaignArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);

private:
    Reply join(Call& call);
    Reply home(Call& call);
    Reply entry(Call& call);

    StateContext& context_;
    Records& records_;
};

}  // namespace demo
