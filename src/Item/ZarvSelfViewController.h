#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/ItemPageReply.h"
#include "Core/QAVBaseViewController.h"
#include "Item/ItemPageHeader.h"
#include "Item/TwoTabBar.h"
#include "Widgets/OptimisticToggle.h"
#include "Widgets/Pager.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/RecordLoad.h"
#include "Widgets/TableSection.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;
class SectionList;

// The page of one featured item: its picture with the hooked and verified counts, the hook
// toggle ("中Zarv" / "已中Zarv"), the row of the circle it belongs to, and two tabs, the related
// posts and the related goods, each followed by up to two related-word groups with a title row
// and a more button when a group holds more than it shows. Openers set the item id (and the
// name when they know it) before the push; the page loads once and pages the shown tab.
class ZarvSelfViewController : public QAVBaseViewController, public QAVTableViewRefreshDelegate {
public:
    // The head is this high on the posts tab of an item with a circle, else the circle row is cut off.
    static constexpr double kHeadHeightWithCircle = 248;
    static constexpr double kHeadHeight = 191;
    // The page source code the item page hands the post page.
    static constexpr uint64_t kFromItemPage = 6;

    // The records (posts or goods) and the word of one related-word group, and the server's count
    // of its records.
    template <class Row>
    struct WordGroup {
        RecordList<Row> array;
        Tag word;
        int64_t total = 0;
    };

    ZarvSelfViewController();
    ~ZarvSelfViewController() override;

    // The item to show; its name, when the opener knows it, is the title until the reply names it.
    int64_t articleId() const { return articleId_; }
    void setArticleId(int64_t v) { articleId_ = v; }
    const std::string& articleName() const { return articleName_; }
    void setArticleName(std::string name) { articleName_ = std::move(name); }

    void viewDidLoad() override;

    // The next page of the shown tab.
    void footerRereshing() override;
    bool respondsToFooterRereshing() const override { return true; }

    // The tab buttons' action (tag 1: posts).
    // Shows the posts tab, or the goods tab.
    void updataShowMessage(bool posts);

    // State, for the owner's checks.
    int32_t flag() const { return load_.shown().flag; }
    bool showLeft() const { return showLeft_; }
    // Group 0 or 1 of the posts (otherT…) or goods (otherP…) tab.
    const WordGroup<Post>& postGroup(size_t i) const { return otherT_.at(i); }
    bool attentionInFlight() const { return attention_.busy(); }

private:
    // The hook button's action.
    void attentionAction(ui::Button& sender);

    void buildHead();
    void buildHeadTabBar();
    void buildCommunityRow();
    void loadFirstPage();
    // A first page taken, whatever it holds: the lists and groups that come with the item, then
    // the item (without it the title and the head stay as they were, and the hook button follows
    // the page's flag).
    void takeLists(int64_t code, const fnd::Value& data, const ItemPageHeader& next);
    void showItem(const ItemPageHeader& header);
    template <class Row>
    Pager<Row> makePager();
    void nextPageArrived(const fnd::Value& data);
    // Fills a tab's groups from `othert` or `otherp`; on the first load a missing or short list
    // empties the groups it does not fill.
    template <class Row>
    static void readGroups(std::array<WordGroup<Row>, 2>& groups, const RecordList<ItemPageGroup>& list, bool firstLoad);
    void setupAttention();
    void showAttention(bool hooked, OptimisticToggle::Change why);
    void updateHeadViewBtnStr();
    void fillHead();
    void fillCommunity();
    void communityTapped();
    void applyFooterRule();
    void updateHeadHeight();
    void reloadTable();
    // The shown tab's main list.
    const PagedRows& shownList() const { return showLeft_ ? static_cast<const PagedRows&>(posts_) : goods_; }
    PagedRows& shownList() { return showLeft_ ? static_cast<PagedRows&>(posts_) : goods_; }
    // The table: the shown tab's main list, then a section for each of its groups that holds
    // records, in the groups' order (a second group with records shows even under an empty first).
    void makeSections();
    int64_t groupsShown() const;
    TableSection groupSection(size_t place);
    // The rows of a tab's main list (no place) or of the records of the group shown at a place.
    TableSection postRows(std::optional<size_t> place);
    TableSection goodsRows(std::optional<size_t> place);
    void openWordPosts(const Tag& word);
    void openWordGoods(const Tag& word, bool lastOfGroup);

    int64_t articleId_ = 0;
    std::string articleName_;
    // The item shown above the lists, and its hooked state.
    RecordLoad<ItemPageHeader> load_;
    bool showLeft_ = true;
    // The article's posts and goods; their first pages come with the article.
    Pager<Post> posts_;
    Pager<Goods> goods_;
    std::array<WordGroup<Post>, 2> otherT_;
    std::array<WordGroup<Goods>, 2> otherP_;
    OptimisticToggle attention_;

    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> tableView_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> zarvCountLabel_, rzCountLabel_;
    std::shared_ptr<ui::Button> attentionBtn_;
    std::shared_ptr<ui::View> communityView_;
    std::shared_ptr<ui::ImageView> communityImageView_;
    std::shared_ptr<ui::Label> communityLabel_;
    TabStrip tabs_;
};

}  // namespace zarv
