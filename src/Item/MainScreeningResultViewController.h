#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/Goods.h"
#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Item/TwoTabBar.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace zarv {

class QAVTableView;
class SectionList;
struct TableSection;

// What the server finds for a search text, a tag or both, in two tabs: shown posts ("晒物") and
// goods ("商品"), each with its own count, list and paging. The first page fills both tabs; a
// next page is asked for the tab shown and lands in that tab, whichever tab is shown when it
// arrives. Each tab keeps its rows in the one table: its one section lists the rows of the tab
// shown.
class MainScreeningResultViewController : public QAVBaseViewController,
                                          public QAVTableViewRefreshDelegate {
public:
    // The page source the post pages are told: the search results.
    static constexpr uint64_t kFromSearchPage = 5;
    static constexpr int64_t kPageSize = 10;

    // The results of a tag or a text, opening on the posts tab or on the goods tab.
    static std::shared_ptr<MainScreeningResultViewController> forTag(int64_t tagId, bool postsTab);
    static std::shared_ptr<MainScreeningResultViewController> forText(std::string text, bool postsTab);

    // Set before the push. No text (nullopt) sends no `c`; an empty text is sent as it is.
    const std::optional<std::string>& screeningStr() const { return screeningStr_; }
    void setScreeningStr(std::optional<std::string> text) { screeningStr_ = std::move(text); }
    int64_t tagId() const { return tagId_; }
    void setTagId(int64_t id) { tagId_ = id; }
    // True: the posts tab is shown; false: the goods tab.
    bool showLeft() const { return showLeft_; }
    void setShowLeft(bool left) { showLeft_ = left; }

    void viewDidLoad() override;

    void loadServerMessage();
    void footerRereshing() override;
    bool respondsToFooterRereshing() const override { return true; }
    // The tab buttons' action: tag 1 the posts tab, any other the goods tab.
    // Shows the posts tab, or the goods tab.
    void updataShowMessage(bool posts);
    void updateHeadViewBtnStr();

private:
    void setupHeadView();
    void firstPageArrived(const fnd::Value& data);
    template <class Row>
    Pager<Row> makePager();
    const PagedRows& shown() const { return showLeft_ ? static_cast<const PagedRows&>(posts_) : goods_; }
    PagedRows& shown() { return showLeft_ ? static_cast<PagedRows&>(posts_) : goods_; }
    TableSection postRows();
    void openPost(int64_t row);
    void applyPaging();

    std::optional<std::string> screeningStr_;
    int64_t tagId_ = 0;
    bool showLeft_ = false;
    // The posts and goods found; their first pages come in one answer.
    Pager<Post> posts_;
    Pager<Goods> goods_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> tableViewHeadView_;
    std::shared_ptr<ui::Label> resultLab_;
    TabStrip tabs_;
};

}  // namespace zarv
