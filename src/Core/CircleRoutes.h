#pragma once

#include <cstdint>
#include "Core/ActSummary.h"
#include "Core/Route.h"
#include "Core/Routes.h"
#include "Core/ZoomSummary.h"

namespace zarv {

// The circle pages (Circle/): a circle and a campaign.
class CircleRoutes {
public:
    using Page = Routes::Page;

    // The circle page of a circle record.
    Route<Page(const ZoomSummary& circle)> circlePage{"CircleRoutes.circlePage"};
    // The campaign page of a campaign record.
    Route<Page(const ActSummary& act)> campaignPage{"CircleRoutes.campaignPage"};
};

}  // namespace zarv
