#pragma once

#include "foundation/Value.h"

namespace zarv {

// What the app hands the system outside it: the Spotlight item of the post last read, the
// banners the Today widget shows, and whether notifications are allowed.
class VOZedorSystem {
public:
    static constexpr const char* kSearchDomain = "Topic";
    static constexpr const char* kSearchContentType = "zarv.Topic.test";
    static constexpr const char* kWidgetBannersKey = "Banners";

    // Replaces the app's Spotlight items with one for this post. Returns at once; the thumbnail
    // download and the index work run on a background queue.
    static void addSearchableItem(const fnd::Value& post);
    // Stores the list for the widget in the app group's defaults.
    static void addWidgetWithBanners(const fnd::Value& banners);
    // The user allows notifications of some kind.
    static bool isAllowedNotification();
};

}  // namespace zarv
