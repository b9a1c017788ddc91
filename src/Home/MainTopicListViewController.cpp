/*
 * Runs a paged list of feed rows through list_ and, for a category, puts a header above them that
 * depends on the first page's reply. The mode flag, category id and title have to be set before
 * viewDidLoad, which fixes the failure option and starts the load. A category's first page
 * replaces the stored levels and theme, then rebuilds the header from them, so a tap on the header
 * reads the same data it was drawn from. Taps on rows and header lead to a pushed page or to the
 * banner runner.
 */
#include "Home/MainTopicListViewController.h"

#include <cmath>

#include "Core/HomeFeedItem.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/BannerJumpRunner.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Category/ViewAddition.h"
#include "Home/HomeFeedSection.h"
#include "Home/MainLevelContentViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/ZhuantiController.h"
#include "Core/VOZedorProduct.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The page-source code of a post opened from a home category.
constexpr uint64_t kFromHomeCategory = 1;
// The picker's height is kPickerHead, then each tile row followed by kTileGap, then kPickerFoot,
// which includes the 10-point band at the very bottom. Two rows of 110-point tiles give 38 + 2 *
// 112 + 22 = 284.
constexpr double kPickerHead = 38;
constexpr double kTileGap = 2;
constexpr double kPickerFoot = 22;

// Aspect fill lets the picture overflow its frame, so clipping is what keeps it inside its tile or
// circle. A url that isn't a string is passed on as empty text, together with the placeholder.
std::shared_ptr<ui::ImageView> fillingPicture(const ui::Rect& frame, const fnd::Value& url, const char* placeholder) {
    auto picture = makeKitImageView({.frame = frame, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    picture->setImageWithURL(url.isString() ? url.stringValue() : std::string(), ui::Image::named(placeholder));
    return picture;
}

}  // namespace

// The first page's total stands until the next refresh.
MainTopicListViewController::MainTopicListViewController()
    : list_({.pager = {.totalFromNextPages = false}, .progressText = "努力获取中"}) {}

// The cast drops the fraction: 75 on a 414-point list is 82.8 and becomes 82.
int64_t MainTopicListViewController::proportionCalculation(int64_t length, double width) {
    return static_cast<int64_t>(static_cast<float>(length) / 375.0f * static_cast<float>(width));
}

// Unlike proportionCalculation, this keeps the fraction: a 414-point list gives tiles of about
// 121.4 points.
double MainTopicListViewController::levelTileHeight(double width) {
    return static_cast<double>(static_cast<float>(width) * 0.29333332f);
}

void MainTopicListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // A category's page says when its category cannot be loaded.
    list_.options().failureOnPage = !isMiss_;
    // The failure option above is set before this call because loading starts here. The section
    // and hooks are handed over together, so they must not rely on a table that exists earlier.
    list_.load(*this, {feed()},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    // The mode is read at each request, for first and later pages alike. hcid_
                    // matters only when isMiss_ is false.
                    auto net = env().network();
                    if (isMiss_) net->topicListbyMissStart(start, size, std::move(success), std::move(failed));
                    else net->topicListbyhcidStart(start, size, hcid_, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) { setupTable(table); },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) { firstPageArrived(data); },
                .nextPageWillAppend = [this](const RecordList<HomeFeedItem>&) {
                    // A picture row's height depends on the row after it: the last old row is measured again.
                    if (!list_.empty()) list_.table()->forgetRowHeight({0, list_.count() - 1});
                }});
}

void MainTopicListViewController::setupTable(QAVTableView& table) {
    // The page's own set-up comes before the first request, which follows this hook.
    setupLightBar(titleStr_);
    // Only a category is reported as a choice. The event carries titleStr_ as it stands now, so a
    // title set later would not reach it.
    if (!isMiss_) {
        const std::string title = titleStr_;
        VOZedorAnalytics::analyticsEventId("typeMainSelect", [&](const fnd::Value& attributes) { attributes.set("分类选择", title); });
    }
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table.setTableFooterView(lineViewForColor(ui::Color::clear(), {}));
}

// Missed posts have no header, so their reply is not searched for levels or a theme.
void MainTopicListViewController::firstPageArrived(const fnd::Value& data) {
    if (isMiss_) return;
    const fnd::Value levels = arrayForKey(data, "grading");
    // A missing or mistyped list becomes an empty one, so a refresh without levels also clears the
    // old ones instead of leaving stale tiles.
    levelArray_ = RecordList<GradingLevelRecord>(levels.isArray() ? levels : fnd::Value::array());
    const fnd::Value theme = safeObjectForKey(data, "ptheme");
    ptheme_ = theme.isDictionary() ? SpecialTheme(theme) : SpecialTheme();
    updateTableHeadView();
}

// The list header.

void MainTopicListViewController::updateTableHeadView() {
    // The header is sized from the table's bounds, so nothing can be built before the table
    // exists.
    const auto& table = list_.table();
    if (!table) return;
    // The theme wins when a reply holds both a theme and levels. With neither, the null header
    // removes one left from an earlier load.
    if (ptheme_.exists()) table->setTableHeaderView(setupDataTableViewHeadView(ptheme_));
    else if (levelArray_.size() > 0) table->setTableHeaderView(setupLevelView());
    else table->setTableHeaderView(nullptr);
}

// The banner has 10 points of white above and below it. On a 375-point list it is 75 high and the
// whole header 95.
ui::ViewPtr MainTopicListViewController::setupDataTableViewHeadView(const SpecialTheme& theme) {
    const double w = list_.table()->bounds().width();
    const double bannerHeight = static_cast<double>(proportionCalculation(75, w));
    auto head = makeKitView({.frame = {0, 0, w, bannerHeight + 20}, .background = ui::Color::white()});
    head->addSubview(fillingPicture({0, 10, w, bannerHeight}, theme.head(), "默认图500.png"));

    const double side = static_cast<double>(proportionCalculation(40, w));
    // The circles run from right to left. At width 375 the first spans x 275 to 315, and each
    // further one starts 47 points to the left: 40 for its side and 7 for the gap.
    double right = w - static_cast<double>(proportionCalculation(60, w));
    const fnd::Value pics = theme.pics();
    if (pics.isArray()) {
        for (const auto& url : pics.items()) {
            auto ring = makeKitView({.frame = {right - side, (bannerHeight + 20 - side) / 2, side, side},
                                     .background = ui::Color::white(), .cornerRadius = side / 2, .clips = true});
            // The circles take no touches, so a tap on one still reaches the recognizer on the
            // whole header.
            ring->setUserInteractionEnabled(false);
            // The 1-point inset leaves the white ring visible around the picture, whose radius
            // shrinks to match.
            auto picture = fillingPicture({1, 1, side - 2, side - 2}, url, "默认图100.png");
            picture->setCornerRadius((side - 2) / 2);
            ring->addSubview(picture);
            head->addSubview(ring);
            right -= side + 7;
        }
    }
    head->setUserInteractionEnabled(true);
    // The page owns the table and so this header; a weak binding keeps the recognizer from holding
    // the page in a cycle.
    head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainTopicListViewController& self, ui::GestureRecognizer&) { self.gotoPtheme(); })));
    return head;
}

// Lays the tiles two to a row, with an odd first level across the full width, and sets the final
// height only once the rows are counted. The starting frame is just the title's strip.
ui::ViewPtr MainTopicListViewController::setupLevelView() {
    const double w = list_.table()->bounds().width();
    const double m = levelTileHeight(w);
    auto picker = makeKitView({.frame = {0, 0, w, kPickerHead}, .background = ui::Color::white()});
    kitLabel(*picker, {.frame = {15, 13, 100, 13}, .size = 13, .color = Palette::charcoal, .text = "解Zarv传送门"});

    const auto n = static_cast<int64_t>(levelArray_.size());
    double height = kPickerHead;
    int64_t first = 0;
    // Taking the odd tile out first leaves an even rest, so the last row is never half empty.
    // Three levels give one wide tile and one pair.
    if (n % 2 == 1) {
        picker->addSubview(getLevelSelectView(levelArray_.at(0), {0, kPickerHead, w, m}, 0));
        height += m + kTileGap;
        first = 1;
    }
    const int64_t rest = n - first;
    for (int64_t i = 0; i < rest; ++i) {
        // The column is i % 2 and the row i / 2. At width 375 the pair spans 0 to 186.5 and 188.5
        // to 375, leaving a 2-point gap. Here height is still the top of the paired rows, so it
        // must not grow inside the loop.
        const ui::Rect frame{static_cast<double>(i % 2) * (w / 2 + 1), height + static_cast<double>(i / 2) * (m + kTileGap), w / 2 - 1, m};
        picker->addSubview(getLevelSelectView(levelArray_.at(static_cast<size_t>(i + first)), frame, i + first));
    }
    height += (m + kTileGap) * static_cast<double>(rest / 2);
    height += kPickerFoot;
    picker->setFrame({0, 0, w, height});

    // The band lies in the last 10 points of the foot, so it needs the final height. Its two
    // half-point lines mark its top and bottom edges.
    auto band = kitView(*picker, {.frame = {0, height - 10, w, 10}, .background = Palette::groupBackground});
    band->addSubview(lineViewForColor(Palette::divider, {0, 0, w, 0.5}));
    band->addSubview(lineViewForColor(Palette::divider, {0, 9.5, w, 0.5}));
    return picker;
}

// The tag is the level's index in levelArray_, not its place among the pairs. The tap captures the
// same value, so it finds the right level after an odd first tile too.
ui::ViewPtr MainTopicListViewController::getLevelSelectView(const GradingLevelRecord& level, const ui::Rect& frame, int64_t tag) {
    auto tile = makeKitView({.frame = frame, .clips = true});
    tile->setTag(tag);
    tile->setUserInteractionEnabled(true);
    // Subviews are placed in the tile's own coordinates, so the origin goes back to zero.
    const ui::Rect inside{0, 0, frame.width(), frame.height()};
    tile->addSubview(fillingPicture(inside, level.head(), "默认图500.png"));
    kitLabel(*tile, {.frame = inside, .size = 20, .weight = FontWeight::Bold, .color = ui::Color::white(),
                     .alignment = ui::TextAlignment::Center, .text = level.name()});
    tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [tag](MainTopicListViewController& self, ui::GestureRecognizer&) { self.levelSelectViewAction(tag); })));
    return tile;
}

// The theme is read at the tap, not captured when the banner was drawn, so its presence is checked
// again.
void MainTopicListViewController::gotoPtheme() {
    if (!ptheme_.exists()) return;
    auto special = std::make_shared<ZhuantiController>();
    special->setThemeidNum(ptheme_.id());
    push(special);
}

void MainTopicListViewController::levelSelectViewAction(int64_t tag) {
    // A negative tag would turn into a huge index when cast to size_t, so it gets an empty level
    // instead.
    const GradingLevelRecord level = tag < 0 ? GradingLevelRecord() : levelArray_.at(static_cast<size_t>(tag));
    auto list = std::make_shared<MainLevelContentViewController>();
    list->setTitleStr(titleStr_);
    list->setGradingDic(level);
    push(list);
}

// The rows.

TableSection MainTopicListViewController::feed() {
    // The section is handed to list_, which this page owns. Weak bindings keep its row actions
    // from holding the page in a cycle.
    return homeFeedSection(list_.pager(), *this,
                           {.shows = [](HomeFeedKind kind) {
                                return kind == HomeFeedKind::Post || kind == HomeFeedKind::Advert || kind == HomeFeedKind::Goods;
                            },
                            .openPost = fnd::bindWeak(this, [](MainTopicListViewController& self, const Post& post,
                                                               const std::shared_ptr<ui::TableViewCell>&) {
                                self.push(self.env().postRoutes().postPageOf(post, kFromHomeCategory, true));
                            }),
                            .openAdvert = fnd::bindWeak(this, &MainTopicListViewController::runBannerRouter),
                            .openGoods = fnd::bindWeak(this, [](MainTopicListViewController& self, const Goods& goods) {
                                VOZedorProduct::productJumpTargetMessage(goods.value(), self.shared_from_this(),
                                                                         fnd::bindWeak(&self, &MainTopicListViewController::push));
                            }),
                            .openArticle = fnd::bindWeak(this, &MainTopicListViewController::openArticle)});
}

// The record is unpacked here because the runner takes type, item and share separately; this page
// is passed as the one to push from.
void MainTopicListViewController::runBannerRouter(const HomeBannerRecord& ad) {
    BannerJumpRunner::run(*this, ad.type(), ad.item(), ad.share(), BannerJumpRunner::PushOn::Page);
}

void MainTopicListViewController::openArticle(const fnd::Value& article) {
    push(std::make_shared<TopicListViewController>(2, longlongForKey(article, "id"), fnd::Value()));
}

}  // namespace zarv
