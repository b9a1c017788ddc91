#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Core/DraftRecord.h"
#include "Core/Post.h"
#include "Core/Route.h"
#include "Core/Routes.h"
#include "ui/Image.h"

namespace zarv {

// The composers and the send queues (Publish/).
class PublishRoutes {
public:
    using Page = Routes::Page;

    // The signed-in user's drafts.
    Route<Page()> draftsPage{"PublishRoutes.draftsPage"};
    // The composer of a new post with its cover picture, in the special topic themeId (0: none)
    // with a title to start from ("": none); the composer editing the post tid, of its record.
    Route<Page(const ui::ImagePtr& cover, int64_t themeId, const std::string& preTitle)>
        newPostComposer{"PublishRoutes.newPostComposer"};
    Route<Page(int64_t tid, const Post& post)> editPostComposer{"PublishRoutes.editPostComposer"};
    // The composer of a new post, reopened from its backup copy when one is given.
    Route<Page(const std::optional<DraftRecord>& draft)> draftComposer{"PublishRoutes.draftComposer"};
    // The video camera of an entry to the campaign actNumber.
    Route<Page(int64_t actNumber)> campaignVideoShotPage{"PublishRoutes.campaignVideoShotPage"};
    // Queues a campaign photo entry in the post send queue: the campaign, its picture and its
    // text; false when it could not be stored.
    Route<bool(int64_t actid, const ui::ImagePtr& headImg, const std::string& content)>
        sendCampaignEntry{"PublishRoutes.sendCampaignEntry"};
    // The newest backup copy of a new post of the signed-in user (nothing when none). The entry
    // reads the drafts' store and waits for it: taken on the main thread, it may run on any.
    Route<std::vector<DraftRecord>()> loadDraftTopic{"PublishRoutes.loadDraftTopic"};
    // The caches were cleared: the send queues drop what they keep.
    Route<void()> sendQueuesCleared{"PublishRoutes.sendQueuesCleared"};
};

}  // namespace zarv
