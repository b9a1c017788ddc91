/*
 * Passes app data to system features and reads the notification setting. A post is turned into a
 * search item on the calling thread; a detached thread then downloads the thumbnail and replaces
 * the old index entries. Banners go through shared defaults, and the system version decides which
 * calls are used.
 */
#include "Category/VOZedorSystem.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Category/AppSettings.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "foundation/Device.h"
#include "foundation/UserDefaults.h"
#include "net/HttpClient.h"
#include "services/SpotlightIndex.h"
#include "ui/Application.h"

namespace zarv {

namespace {

// atof stops at the second point, so "9.3.5" reads as 9.3, which is enough for comparing major
// versions.
double voZedorSystemSystemVersionNumber() { return std::atof(fnd::Device::systemVersion().c_str()); }

}  // namespace

void VOZedorSystem::addSearchableItem(const fnd::Value& post) {
    if (!post.isDictionary() || voZedorSystemSystemVersionNumber() < 9) return;
    svc::SearchableItem item;
    item.contentType = kSearchContentType;
    item.title = stringValueForKey(post, "title");
    const fnd::Value blocks = safeObjectForKey(post, "imageText");
    bool haveThumbnail = false, haveText = false;
    // Takes the first text block and the first picture block with a usable address, in either
    // order, and stops once it has both. A picture without an address does not count, so a later
    // one can still serve.
    for (size_t i = 0; i < blocks.size() && !(haveThumbnail && haveText); ++i) {
        const fnd::Value block = blocks.at(i);
        const int32_t t = intValueForKey(block, "t");
        if (!haveThumbnail && t == 2) {
            item.thumbnailURL = VOZedor::URLWithString(safeObjectForKey(safeObjectForKey(block, "pic"), "img"));
            haveThumbnail = !item.thumbnailURL.empty();
        } else if (!haveText && t == 1) {
            item.contentDescription = stringValueForKey(block, "c");
            haveText = true;
        }
    }
    const fnd::Value tags = safeObjectForKey(post, "imagetags");
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string name = stringValueForKey(tags.at(i), "name");
        if (!name.empty()) item.keywords.push_back(name);
    }
    for (const char* word : {"Zarv", "zarv", "经典"}) item.keywords.push_back(word);
    item.uniqueIdentifier = std::to_string(longlongForKey(post, "id"));
    item.domainIdentifier = kSearchDomain;

    // The thread owns its copy of the item, as this method returns without waiting; mutable lets
    // it fill in the thumbnail.
    std::thread([item]() mutable {
        if (!item.thumbnailURL.empty()) {
            net::HttpClient client(item.thumbnailURL);
            net::HttpRequest request;
            request.url = item.thumbnailURL;
            request.timeout = 15;
            auto reply = client.fetchSync(request);
            // A failed download is no reason to stop: the item is then indexed without a picture.
            if (reply.ok()) item.thumbnailData = reply.response.body;
        }
        auto& index = svc::SpotlightIndex::defaultIndex();
        // Indexing waits for the deletion to report back. Started side by side, the deletion could
        // take the new item with it, since both use the same domain. The reported text is not
        // looked at.
        index.deleteSearchableItemsWithDomainIdentifiers({kSearchDomain}, [item, &index](const std::string&) {
            index.indexSearchableItems({item}, nullptr);
        });
    }).detach();
}

void VOZedorSystem::addWidgetWithBanners(const fnd::Value& banners) {
    const std::string group = AppSettings::setting("WidgetAppGroup");
    // Without a configured group there is no shared store to write to, so the banners are dropped.
    if (group.empty()) return;
    fnd::UserDefaults::suite(group)->setObject(banners, kWidgetBannersKey);
}

bool VOZedorSystem::isAllowedNotification() {
    auto& app = ui::Application::shared();
    if (voZedorSystemSystemVersionNumber() >= 8) return app.currentUserNotificationSettings().types != ui::UserNotificationTypeNone;
    return app.isRegisteredForRemoteNotifications();
}

}  // namespace zarv
