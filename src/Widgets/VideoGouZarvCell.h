#pragma once

#include <cstdint>
#include <memory>

#include "Core/PraiseInfo.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The hooked-users row: how many users are hooked on the post and a strip of their avatars.
class VideoGouZarvCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VideoGouZarvCell";

    static std::shared_ptr<VideoGouZarvCell> create();
    VideoGouZarvCell();

    void setVideoGouZarvCellWithDict(const PraiseInfo& praise, int64_t replyNum);
    static double setVideoGouZarvCellHeight() { return 58; }
    // Lays the avatars of users out over strip (width W − 65, 30-point slots), or the grey
    // "nobody yet" text when there are none. Used by the author rows too.
    static void layoutHookedStrip(ui::View& strip, const RecordList<User>& users, bool emptyText);

    std::shared_ptr<ui::Label> gouZarvNum() const { return gouZarvNum_.lock(); }
    std::shared_ptr<ui::View> gouZarvView() const { return gouZarvView_.lock(); }

private:
    std::weak_ptr<ui::Label> gouZarvNum_;
    std::weak_ptr<ui::View> gouZarvView_;
};

}  // namespace zarv
