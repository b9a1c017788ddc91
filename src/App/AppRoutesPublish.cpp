/*
 * Fills the publishing routes. The three composer routes share SendTopicViewController and differ
 * in what they set on it: a new post, an existing post or a saved draft. The remaining service
 * routes fetch the current environment at call time and pass the work to its draft store or send
 * queues.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Core/AppEnvironment.h"
#include "Core/PublishRoutes.h"
#include "Publish/DraftManager.h"
#include "Publish/DraftViewController.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendTopicViewController.h"
#include "Publish/SendVideoManager.h"
#include "Publish/VideoShotMainViewController.h"

namespace zarv {

// The drafts, the post composers, the campaign camera and the send queues' services.
void AppRoutes::fillPublish(PublishRoutes& routes) {
    routes.draftsPage = []() -> Routes::Page { return std::make_shared<DraftViewController>(); };
    // A new post has tid 0, whereas editPostComposer passes the existing post's id with the same
    // send type. An empty preTitle is not set, so the composer keeps its own initial title.
    routes.newPostComposer = [](const ui::ImagePtr& cover, int64_t themeId, const std::string& preTitle) -> Routes::Page {
        auto composer = std::make_shared<SendTopicViewController>();
        composer->setSendType(1);
        composer->setTid(0);
        composer->setHeadImage(cover);
        composer->setThemeId(themeId);
        if (!preTitle.empty()) composer->setPreTopicTitle(preTitle);
        return composer;
    };
    routes.editPostComposer = [](int64_t tid, const Post& post) -> Routes::Page {
        auto composer = std::make_shared<SendTopicViewController>();
        composer->setTid(tid);
        composer->setSendType(1);
        composer->setEditTopicMessage(post);
        return composer;
    };
    // Without a draft the composer is returned as constructed, with no send type or tid set here.
    routes.draftComposer = [](const std::optional<DraftRecord>& draft) -> Routes::Page {
        auto composer = std::make_shared<SendTopicViewController>();
        if (draft) composer->setDraftTopicMessage(*draft);
        return composer;
    };
    routes.campaignVideoShotPage = newPageWith<VideoShotMainViewController>(&VideoShotMainViewController::setIsSendActNumber);
    routes.sendCampaignEntry = [](int64_t actid, const ui::ImagePtr& headImg, const std::string& content) {
        return currentEnvironment().topicSender()->addSendActid(actid, headImg, content);
    };
    routes.loadDraftTopic = [] { return currentEnvironment().drafts()->loadDraftTopic(); };
    // Topics and videos wait in separate queues, so both must be emptied; clearing one would leave
    // the other's entries behind.
    routes.sendQueuesCleared = [] {
        currentEnvironment().topicSender()->deleteTopicAllMessage();
        currentEnvironment().videoSender()->deleteTopicAllMessage();
    };
}

}  // namespace zarv
