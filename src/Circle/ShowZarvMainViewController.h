#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Circle/CampaignHomeHeader.h"
#include "Core/ActJoinSummary.h"
#include "Core/ActSummary.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv {

// The home of one show-off campaign: its picture and description, the signed-in user's own entry
// in a section of its own, then the campaign's entries ten a page, with back and share over the
// picture and the join button floating at the bottom. A photo campaign is joined with a cropped
// photo and a text, a video campaign through the recording page.
class ShowZarvMainViewController : public QAVBaseViewController {
public:
    ShowZarvMainViewController();

    void viewDidLoad() override;

    // The campaign to show.
    void setActNumber(int64_t v) { actNumber_ = v; }
    // A campaign record (`id`, `title`, `head`, `des`, `type`): the id and kind come from it.
    void setActDic(const ActSummary& act);
    bool isVideoShow() const { return header_.isVideo; }
    void setIsVideoShow(bool v) { header_.isVideo = v; }

    void btnLeft() override;
    // Share: the share sheet, then the chosen channel.
    void btnRight() override;
    void shareTo(int64_t snsType);

    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
    const ListController<ActJoinSummary>& list() const { return list_; }

protected:
    // Asks for the campaign and a page of its entries from `start`.
    virtual void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed);

private:
    // Join: a photo (picker, crop, composer) or a video (recording page).
    void sendShowZarv();

    void firstPageArrived(const fnd::Value& data);
    void setupHeadViewUI();
    // Rows of entries, each read by its row (none past the entries held); a tap opens the entry.
    TableSection entries(std::function<std::optional<ActJoinSummary>(int64_t row)> entryAt, bool cachesHeights);
    void openEntry(const ActJoinSummary& entry);

    ListController<ActJoinSummary> list_;
    int64_t actNumber_ = 0;
    // The campaign shown above the entries.
    CampaignHomeHeader header_;
    ui::ImagePtr shareImage_;
    std::shared_ptr<ui::Button> backBtn_, shareBtn_;
    std::shared_ptr<ui::ImageView> joinView_;
    std::shared_ptr<ui::View> tableViewHeadView_;
    std::shared_ptr<ui::ImageView> tableViewHeadIV_;
    std::shared_ptr<ui::Label> tableViewLab_;
};

}  // namespace zarv
