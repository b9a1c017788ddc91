#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/PostBlock.h"
#include "Core/QAVBaseViewController.h"
#include "Item/FenxiangCell.h"
#include "Item/GoodsEditorialModel.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/RecordLoad.h"
#include "Widgets/TagMoveTransitionProtocol.h"
#include "foundation/Value.h"

namespace ui {
class MoviePlayerViewController;
}

namespace zarv {

class HeadViewCell;
class QAVTableView;
class SectionList;
class TagImageView;

// The goods editorial page: the head (picture, title, price, store), the editorial body (texts,
// pictures, videos, goods and linked posts), the verified users who lead to the item's related
// posts, two-column recommendations, and a bar to share, keep as a favourite and buy.
//
// The page answers its bar; the users row and the tiles are answered by their sections.
class ShangPinController : public QAVBaseViewController, public TagMoveTransitionProtocol, public FenxiangCelldelegate {
public:
    // Sections of the table.
    enum Section : int64_t { kHeadSection = 0, kBodySection = 1, kUsersSection = 2, kRecommendSection = 3 };
    // Page source of the pages and sheets opened from the body.
    static constexpr uint64_t kFromShangPin = 20;
    static constexpr const char* kUnknownBlockText = PostBodyRows::kUnknownText;

    ShangPinController();
    ~ShangPinController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The goods to show.
    void setTidNum(int64_t v) { tidNum_ = v; }
    // The post the page was opened from (0 for none); handed to the sign-up flow.
    void setTopicID(int64_t v) { topicID_ = v; }
    // YES keeps the plain pop. Asked while NO, the page first lays firstImageView over itself.
    bool normalPOP() const override;
    void setNormalPOP(bool v) { normalPOP_ = v; }
    // The head picture for the page transition, made on first use.
    std::shared_ptr<TagImageView> firstImageView();

    // Table.

    // The bar.
    void fenXiangCell(FenxiangCell&, ui::View& fenXiangView) override;
    void shouCangBtnDidClick(FenxiangCell&, ui::Button& shouCangBtn) override;
    void buyBtnDidClick(FenxiangCell&, ui::Button& buyBtn) override;

    // Null until a video was played.
    const std::shared_ptr<ui::MoviePlayerViewController>& moviePlayer() const { return moviePlayer_; }

private:
    void showGoods(const GoodsEditorialModel& shown);
    // The head, the description's blocks, the verified users, the recommended goods two a row.
    std::shared_ptr<SectionList> makeSections();
    PostBodyRows::Taps bodyTaps();
    void playVideo(const Video& video);
    void collectAnswered(bool added);
    void shareTo(int64_t snsType);
    void buyNow(const fnd::Value& goods);
    // The verified users row: the item's related posts.
    void openVerifiedUsers();
    // A recommendation tile: its goods.
    void openRecommended(const Goods& goods);
    void updateShouCangTitle();

    int64_t tidNum_ = 0;
    int64_t topicID_ = 0;
    bool normalPOP_ = false;

    // The goods shown; the sections read it.
    RecordLoad<GoodsEditorialModel> load_;
    bool collecting_ = false;

    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> tableView_;
    std::shared_ptr<HeadViewCell> headRow_;
    std::shared_ptr<FenxiangCell> fenxiangCell_;
    std::shared_ptr<TagImageView> firstImageView_;
    std::shared_ptr<ui::MoviePlayerViewController> moviePlayer_;
};

}  // namespace zarv
