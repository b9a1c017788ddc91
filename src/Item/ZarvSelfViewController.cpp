#include "Item/ZarvSelfViewController.h"

#include <type_traits>

#include "Core/BindWeakBoth.h"
#include "Core/Item.h"
#include "Core/Post.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Tag.h"
#include "Core/User.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ZoomTopicCell.h"
#include "Core/AppEnvironment.h"
#include "Core/CircleRoutes.h"
#include "Core/HomeRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/LiebiaoCell.h"
#include "Widgets/Palette.h"
#include "Item/TeJieViewController.h"
#include "Item/TextSplitCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The list kind of the generic post list that shows the posts of one item word.
constexpr int64_t kTopicListOfArticleWord = 5;
constexpr double kGoodsRowHeight = 127;
constexpr double kGoodsRowWithMoreHeight = 167;
// Where the tab bar and the circle row sit in the head.
constexpr double kTabBarTop = 142;
constexpr double kZarvSelfTabBarHeight = 49;
constexpr double kCommunityRowHeight = 57;

// What a group's last row leaves out (0 when it shows everything or the row is not its last).
uint64_t moreCount(int64_t total, size_t size, bool lastRow) {
    if (!lastRow) return 0;
    const auto shown = static_cast<int64_t>(size);
    return total > shown ? static_cast<uint64_t>(total - shown) : 0;
}

}  // namespace

ZarvSelfViewController::ZarvSelfViewController() = default;
ZarvSelfViewController::~ZarvSelfViewController() = default;

void ZarvSelfViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto bar = setupLightBar(articleName_.empty() ? "物品" : articleName_);

    buildHead();
    showLeft_ = true;
    tabs_.select(0);

    const ui::Rect bounds = view()->bounds();
    tableView_ = QAVTableView::allocQAVTableView();
    tableView_->setAccessibilityIdentifier("page.table");
    tableView_->setFrame({0, 65, bounds.width(), bounds.height() - 65});
    tableView_->setRefreshDelegate(this);
    tableView_->setBackgroundColor(greyLevel(237));
    tableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView_->removeHeaderView();
    registerCells<ZoomTopicCell, LiebiaoCell, TextSplitCell>(*tableView_);
    tableView_->setTableHeaderView(headView_);
    view()->insertSubviewBelow(tableView_, bar);

    posts_ = makePager<Post>();
    goods_ = makePager<Goods>();
    setupAttention();
    loadFirstPage();
}

void ZarvSelfViewController::buildHead() {
    const double W = view()->bounds().width();
    headView_ = makeKitView({.frame = {0, 0, W, kHeadHeight},
                             .background = ui::Color::white(),
                             .clips = true,
                             .id = "page.head"});
    headImageView_ = kitImageView(*headView_, {.frame = {12, 12, 110, 110},
                                               .image = ui::Image::named("默认图500.png"),
                                               .contentMode = ui::ContentMode::ScaleAspectFill,
                                               .cornerRadius = 4,
                                               .clips = true,
                                               .id = "row.avatar"});
    zarvCountLabel_ = kitLabel(*headView_, {.frame = {137, 26, W - 149, 20},
                                            .size = 15,
                                            .color = Palette::ink,
                                            .id = "hooked.count"});
    rzCountLabel_ = kitLabel(*headView_, {.frame = {137, 52, W - 149, 18},
                                          .size = 13,
                                          .color = Palette::secondary,
                                          .id = "circle.verifiedCount"});

    attentionBtn_ = kitButton(*headView_, {.frame = {137, 86, 90, 30}, .size = 14, .id = "hooked.follow"});
    attentionBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZarvSelfViewController& self, ui::Control& c) {
                                 self.attentionAction(static_cast<ui::Button&>(c));
                             }));
    attention_.setHooks(
        {.show = fnd::bindWeak(this, &ZarvSelfViewController::showAttention),
         .send = fnd::bindWeak(this, [](ZarvSelfViewController& self, bool hook, NetworkResultBlock done, NetworkResultBlock failed) {
             self.env().network()->attentionArticleid(self.articleId_, hook ? 1 : 2,
                                                                  self.communityDic_.id(), std::move(done),
                                                                  std::move(failed));
         })});

    kitView(*headView_, {.frame = {0, kTabBarTop - 8, W, 8}, .background = greyLevel(237)});
    buildHeadTabBar();
    buildCommunityRow();
}

// The two tabs: posts and goods.
void ZarvSelfViewController::buildHeadTabBar() {
    const double W = headView_->bounds().width();
    auto tabBar = kitView(*headView_, {.frame = {0, kTabBarTop, W, kZarvSelfTabBarHeight},
                                       .background = ui::Color::white()});
    buildTwoTabBar(tabs_, *tabBar, {.title = Palette::secondary, .chosenTitle = Palette::plum, .barWidth = 60},
                   fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t tab) { self.updataShowMessage(tab == 0); }));
    updateHeadViewBtnStr();
}

// The item's circle, under the tabs.
void ZarvSelfViewController::buildCommunityRow() {
    const double W = headView_->bounds().width();
    communityView_ = kitView(*headView_, {.frame = {0, kHeadHeight, W, kCommunityRowHeight},
                                          .background = ui::Color::white(),
                                          .id = "hooked.circles"});
    kitView(*communityView_, {.frame = {0, 0, W, 0.5}, .background = rgb(221, 221, 221)});
    communityImageView_ = kitImageView(*communityView_, {.frame = {12, 13.5, 30, 30},
                                                         .contentMode = ui::ContentMode::ScaleAspectFill});
    communityLabel_ = kitLabel(*communityView_, {.frame = {52, 18, W - 100, 21},
                                                 .size = 14,
                                                 .color = Palette::ink,
                                                 .id = "circle.label"});
    kitImageView(*communityView_, {.frame = {W - 22, 21.5, 8, 14},
                                   .image = ui::Image::named("右箭头进入"),
                                   .contentMode = ui::ContentMode::ScaleAspectFit});
    communityView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ZarvSelfViewController& self, ui::GestureRecognizer&) { self.communityTapped(); })));
}

// Loading.

void ZarvSelfViewController::loadFirstPage() {
    env().network()->articlePageid(
        articleId_, 0, 0,
        fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.firstPageArrived(data);
        }),
        {});
}

void ZarvSelfViewController::firstPageArrived(const fnd::Value& data) {
    // The cached copy and then the server's page each replace everything; a load-more in flight
    // no longer fits.
    const ItemPageReply page(data);
    flag_ = page.flag();
    attention_.reset(flag_ == 2);
    articleDic_ = page.item();
    if (articleDic_.exists()) headNavigationView()->setTitle(articleDic_.name());
    communityDic_ = page.community().exists() ? page.community() : ZoomSummary();
    posts_.seed(page.postRows(), page.postTotal());
    goods_.seed(page.goodsRows(), page.goodsTotal());
    tableView_->changeTotal(posts_.total(), posts_.rows().size());
    readGroups(otherT_, page.postGroups(), true);
    readGroups(otherP_, page.goodsGroups(), true);
    updateHeadViewBtnStr();
    fillHead();
    fillCommunity();
    reloadTable();
}

template <class Row>
Pager<Row> ZarvSelfViewController::makePager() {
    constexpr bool posts = std::is_same_v<Row, Post>;
    PagedRows::Events events;
    // Only the asked tab's list grows: the reply's other list is that tab's first page again.
    events.appended = fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t, int64_t, const fnd::Value& data) {
        self.nextPageArrived(data);
    });
    events.footerEnded = fnd::bindWeak(this, [](ZarvSelfViewController& self) { self.tableView_->footerEndRefreshing(); });
    return Pager<Row>(weak_from_this(), {.rowsKey = posts ? "thm" : "phm", .totalKey = posts ? "totalt" : "totalp"},
                 fnd::bindWeak(this, [](ZarvSelfViewController& self, int64_t start, int64_t, NetworkResultBlock success,
                                             NetworkResultBlock failed) {
                     self.env().network()->articlePageid(self.articleId_, std::is_same_v<Row, Post> ? 1 : 2, start, std::move(success),
                                                                     std::move(failed));
                 }),
                 std::move(events));
}

void ZarvSelfViewController::footerRereshing() { shownList().loadMore(); }

void ZarvSelfViewController::nextPageArrived(const fnd::Value& data) {
    // Either list's page carries both totals.
    const ItemPageReply page(data);
    posts_.setTotal(page.postTotal());
    goods_.setTotal(page.goodsTotal());
    applyFooterRule();
    readGroups(otherT_, page.postGroups(), false);
    readGroups(otherP_, page.goodsGroups(), false);
    updateHeadViewBtnStr();
    reloadTable();
}

template <class Row>
void ZarvSelfViewController::readGroups(std::array<WordGroup<Row>, 2>& groups, const RecordList<ItemPageGroup>& list,
                                        bool firstLoad) {
    constexpr bool posts = std::is_same_v<Row, Post>;
    const size_t count = list.size();
    if (count == 0 && !firstLoad) return;
    for (size_t i = 0; i < 2; ++i) {
        if (i < count) {
            const ItemPageGroup entry = list.at(i);
            if constexpr (posts) {
                groups[i].array = entry.postRows();
                groups[i].total = entry.postTotal();
            } else {
                groups[i].array = entry.goodsRows();
                groups[i].total = entry.goodsTotal();
            }
            groups[i].word = entry.word();
        } else if (firstLoad) {
            // The cached page may have had a group that the server's page no longer has.
            groups[i].array = {};
        }
    }
}

void ZarvSelfViewController::applyFooterRule() {
    tableView_->changeTotal(shownList().total(), shownList().count());
}

// The head.

void ZarvSelfViewController::fillHead() {
    if (articleDic_.exists()) {
        const Item& item = articleDic_;
        headImageView_->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        zarvCountLabel_->setText("中Zarv " + std::to_string(item.attention()));
        rzCountLabel_->setText("认证 " + std::to_string(item.verifiedCount()));
    }
    setupAttention();
}

void ZarvSelfViewController::fillCommunity() {
    if (!communityDic_.exists()) return;
    const ZoomSummary& community = communityDic_;
    communityImageView_->setImageWithURL(community.head(), ui::Image::named("默认图100.png"));
    communityImageView_->setCornerRadius(15);
    communityImageView_->setClipsToBounds(true);
    communityLabel_->setText(community.nick());
    reloadTable();
}

void ZarvSelfViewController::communityTapped() {
    if (!communityDic_.exists()) return;
    push(AppEnvironment::current().circleRoutes().circlePage(communityDic_));
}

void ZarvSelfViewController::setupAttention() {
    auto& btn = *attentionBtn_;
    btn.setBorderWidth(0.5);
    btn.setBorderColor(Palette::ink);
    btn.setCornerRadius(2);
    btn.setClipsToBounds(true);
    // Until the first reply tells the hook state there is nothing to toggle.
    btn.setEnabled(flag_ != 0);
    if (flag_ == 1) {
        btn.setTitle("中Zarv", ui::Normal);
        btn.setTitleColor(Palette::ink, ui::Normal);
        btn.setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()), ui::Normal);
        btn.setTitle("中Zarv", ui::Highlighted);
        btn.setTitleColor(ui::Color::white(), ui::Highlighted);
        btn.setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::ink), ui::Highlighted);
    } else {
        for (uint32_t state : {static_cast<uint32_t>(ui::Normal), static_cast<uint32_t>(ui::Highlighted)}) {
            btn.setTitle("已中Zarv", state);
            btn.setTitleColor(ui::Color::white(), state);
            btn.setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::ink), state);
        }
    }
}

void ZarvSelfViewController::attentionAction(ui::Button&) {
    // The first reply has not told the state yet, or the last toggle has not been answered.
    if (flag_ == 0 || attention_.busy()) return;
    if (!QAVLoginUtil::getLoginState()) return;
    attention_.toggle();
}

void ZarvSelfViewController::showAttention(bool hooked, OptimisticToggle::Change why) {
    // The first reply's flag stays as it came (0 until it tells the state); the head draws it.
    if (why == OptimisticToggle::Change::Reset) return;
    flag_ = hooked ? 2 : 1;
    if (why == OptimisticToggle::Change::Revert) {
        // The server kept the old state: so does the button.
        setupAttention();
        return;
    }
    ui::Animation::animateWithDuration(
        0.1,
        fnd::bindWeak(attentionBtn_.get(), [](ui::Button& b) { b.setTransform(ui::AffineTransform::scale(0.9, 0.9)); }),
        bindWeakBoth(this, attentionBtn_, [](ZarvSelfViewController& self, ui::Button& btn, bool) {
            self.setupAttention();
            ui::Animation::animateWithDuration(
                0.3, 0, 0.8, 0.8, 0,
                fnd::bindWeak(&btn, [](ui::Button& b) { b.setTransform(ui::AffineTransform::identity()); }));
        }));
}

// The tab bar.

void ZarvSelfViewController::updateHeadViewBtnStr() {
    tabs_.button(0)->setTitle("帖子 · " + std::to_string(posts_.total()), ui::Normal);
    tabs_.button(1)->setTitle("商品 · " + std::to_string(goods_.total()), ui::Normal);
}

void ZarvSelfViewController::updataShowMessage(bool posts) {
    showLeft_ = posts;
    tabs_.select(posts ? 0 : 1);
    applyFooterRule();
    reloadTable();
}

// The table.

size_t ZarvSelfViewController::groupSize(int64_t section) const {
    const auto i = static_cast<size_t>(section - 1);
    return showLeft_ ? otherT_.at(i).array.size() : otherP_.at(i).array.size();
}

const Tag& ZarvSelfViewController::groupWord(int64_t section) const {
    const auto i = static_cast<size_t>(section - 1);
    return showLeft_ ? otherT_.at(i).word : otherP_.at(i).word;
}

int64_t ZarvSelfViewController::groupTotal(int64_t section) const {
    const auto i = static_cast<size_t>(section - 1);
    return showLeft_ ? otherT_.at(i).total : otherP_.at(i).total;
}

Post ZarvSelfViewController::postAt(int64_t section, int64_t row) const {
    if (section == 0) return posts_.row(row);
    return otherT_.at(static_cast<size_t>(section - 1)).array.at(static_cast<size_t>(row - 1));
}

Goods ZarvSelfViewController::goodsAt(int64_t section, int64_t row) const {
    if (section == 0) return goods_.row(row);
    return otherP_.at(static_cast<size_t>(section - 1)).array.at(static_cast<size_t>(row - 1));
}

void ZarvSelfViewController::updateHeadHeight() {
    // The circle row shows on the posts tab only.
    const double height = showLeft_ && communityDic_.exists() ? kHeadHeightWithCircle : kHeadHeight;
    if (headView_->frame().height() == height) return;
    ui::Rect f = headView_->frame();
    f.size.height = height;
    headView_->setFrame(f);
    tableView_->setTableHeaderView(headView_);
}

void ZarvSelfViewController::reloadTable() {
    // The head's height is settled before the table lays its rows out under it.
    updateHeadHeight();
    tableView_->reloadData();
}

int64_t ZarvSelfViewController::numberOfSections(ui::TableView&) {
    updateHeadHeight();
    int64_t sections = 1;
    for (int64_t section : {1, 2}) sections += groupSize(section) > 0 ? 1 : 0;
    return sections;
}

int64_t ZarvSelfViewController::numberOfRows(ui::TableView&, int64_t section) {
    if (section == 0) return shownList().count();
    const size_t count = groupSize(section);
    return count == 0 ? 0 : static_cast<int64_t>(count) + 1;
}

std::shared_ptr<ui::TableViewCell> ZarvSelfViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    const int64_t section = indexPath.section, row = indexPath.row;
    if (section > 0 && row == 0) {
        auto cell = table.dequeue<TextSplitCell>(indexPath);
        const std::string word = groupWord(section).name();
        cell->setupTextSplitCell(word + (showLeft_ ? "的相关帖子" : "的相关商品"));
        return cell;
    }
    const bool inGroup = section > 0;
    const bool lastOfGroup = inGroup && static_cast<size_t>(row) == groupSize(section);
    const uint64_t more = inGroup ? moreCount(groupTotal(section), groupSize(section), lastOfGroup) : 0;

    if (showLeft_) {
        auto cell = table.dequeue<ZoomTopicCell>(indexPath);
        const bool bottomLine = inGroup ? !lastOfGroup : row != posts_.total() - 1;
        cell->setupZoomTopicCell(postAt(section, row), false, bottomLine, more);
        cell->setUserHeadImageViewAction(fnd::bindWeak(this, [](ZarvSelfViewController& self, const User& user) {
            self.push(AppEnvironment::current().profileRoutes().userPage(user.uid()));
        }));
        const Tag word = inGroup ? groupWord(section) : Tag();
        cell->setActionMoreBtn(fnd::bindWeak(this, [word](ZarvSelfViewController& self, ZoomTopicCell&) {
            self.openWordPosts(word);
        }));
        return cell;
    }
    auto cell = table.dequeue<LiebiaoCell>(indexPath);
    cell->setUpLiebiaoCellWithDict(goodsAt(section, row), more);
    cell->setActionMoreBtn(fnd::bindWeak(this, [section, lastOfGroup](ZarvSelfViewController& self, LiebiaoCell&) {
        self.openWordGoods(section, lastOfGroup);
    }));
    return cell;
}

double ZarvSelfViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    const int64_t section = indexPath.section, row = indexPath.row;
    if (section > 0 && row == 0) return TextSplitCell::textSplitCellHeight();
    const bool inGroup = section > 0;
    const bool lastOfGroup = inGroup && static_cast<size_t>(row) == groupSize(section);
    if (showLeft_) {
        const bool bottomLine = inGroup ? !lastOfGroup : row != posts_.total() - 1;
        const uint64_t more = inGroup ? moreCount(groupTotal(section), groupSize(section), lastOfGroup) : 0;
        return ZoomTopicCell::zoomTopicCellHeight(postAt(section, row), false, bottomLine, more, table.bounds().width());
    }
    if (lastOfGroup && groupTotal(section) != static_cast<int64_t>(groupSize(section)))
        return kGoodsRowWithMoreHeight;
    return kGoodsRowHeight;
}

void ZarvSelfViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    const int64_t section = indexPath.section, row = indexPath.row;
    if (section > 0 && row == 0) return;
    if (showLeft_) {
        push(AppEnvironment::current().postRoutes().postPage(postAt(section, row).id(), kFromItemPage, false));
        return;
    }
    // The goods router takes the record whole.
    VOZedorProduct::productJumpTargetMessage(goodsAt(section, row).value(), shared_from_this(), fnd::bindWeak(this, &ZarvSelfViewController::push));
}

void ZarvSelfViewController::openWordPosts(const Tag& word) {
    // The list is handed the word whole, with the item added to a copy.
    const fnd::Value copy = word.exists() ? word.value().mutableCopy() : fnd::Value::dictionary();
    safeSetObject(copy, articleId_, "articleid");
    push(AppEnvironment::current().homeRoutes().postListPage(kTopicListOfArticleWord, 0, PostListAttribute(copy)));
}

void ZarvSelfViewController::openWordGoods(int64_t section, bool lastOfGroup) {
    const Tag word = section > 0 ? otherP_.at(static_cast<size_t>(section - 1)).word : Tag();
    auto page = std::make_shared<TeJieViewController>();
    page->setWordid(lastOfGroup ? word.id() : 0);
    page->setArticleid(articleId_);
    page->setTitleStr(word.name() + "的相关商品");
    page->setIsShangPin(true);
    push(page);
}

}  // namespace zarv
