#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/Image.h"

namespace zarv {

// The post composer, least form: what openers configure before the push (a new post with its
// cover, a theme and a preset title; a draft; a post to edit) and where the composer returns when
// it finishes. Writing and sending come with the full composer.
class SendTopicViewController : public QAVBaseViewController {
public:
    // The drafts list's kind of the generic post list.
    static constexpr int64_t kDraftsListKind = 7;

    void viewDidLoad() override;

    // The post kind (1 for a post).
    int32_t sendType() const { return sendType_; }
    void setSendType(int32_t v) { sendType_ = v; }
    // The post being edited, 0 for a new post.
    int64_t tid() const { return tid_; }
    void setTid(int64_t v) { tid_ = v; }
    const ui::ImagePtr& headImage() const { return headImage_; }
    void setHeadImage(ui::ImagePtr v) { headImage_ = std::move(v); }
    // The special topic the post goes into when above 0.
    int64_t themeId() const { return themeId_; }
    void setThemeId(int64_t v) { themeId_ = v; }
    const std::string& preTopicTitle() const { return preTopicTitle_; }
    void setPreTopicTitle(std::string v) { preTopicTitle_ = std::move(v); }
    // A draft record as the drafts store reads it.
    const fnd::Value& draftTopicMessage() const { return draftTopicMessage_; }
    void setDraftTopicMessage(const fnd::Value& v) { draftTopicMessage_ = v; }
    // A post record (`imageText`, `tabid`, `tabname`, `title`, `id`) to edit.
    const fnd::Value& editTopicMessage() const { return editTopicMessage_; }
    void setEditTopicMessage(const fnd::Value& v) { editTopicMessage_ = v; }

    // Leaves the composer: back to the topmost post detail, post special topic, community or
    // drafts page of the stack, else to the root.
    void finishComposing();

private:
    int32_t sendType_ = 0;
    int64_t tid_ = 0;
    ui::ImagePtr headImage_;
    int64_t themeId_ = 0;
    std::string preTopicTitle_;
    fnd::Value draftTopicMessage_;
    fnd::Value editTopicMessage_;
};

}  // namespace zarv
