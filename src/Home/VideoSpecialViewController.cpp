/*
 * Shows a picture and description above a list of groups, where a group is a table section holding
 * one text row and then rows of two post cards. viewDidLoad gives list_ its callbacks: the request
 * fetches the reply, and firstPageArrived copies the theme's picture address and description into
 * headViewURL_ and des_, from which setupTableHeadView fills and sizes the table header. The
 * sections come from group(), which reads its posts out of list_ by index whenever the table asks.
 * Taps inside the cards return through the two postViewCell methods, which push the next page.
 */
#include "Home/VideoSpecialViewController.h"

#include <cmath>

#include "Core/SpecialTheme.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Core/Post.h"
#include "Core/PostKindRoute.h"
#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "Core/ShellRoutes.h"
#include "Home/VideoSpecialTextCell.h"
#include "Widgets/PostViewCell.h"
#include "Widgets/FootNavView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The cards' outer margin on this page.
constexpr int32_t kCardMargin = 15;
// What the pages opened from here report as their source.
constexpr uint64_t kFromVideoSpecial = 2;

}  // namespace

// The bottom inset of 63 lets the last row scroll clear of the button that viewDidLoad places 48
// above the bottom edge, with 15 to spare when the list reaches that edge.
VideoSpecialViewController::VideoSpecialViewController()
    : list_({.pager = {.rowsKey = "ts",
                       .pageSize = 20,
                       .emptyState = {.waiting = {"获取相关信息", "正在获取相关"},
                                      .look = EmptyState::Look::Settled,
                                      .empty = {"没有相关内容", ""}}},
             .insetBottom = 63,
             .footer = false,
             .failureOnPage = true}) {}

void VideoSpecialViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // No fixed sections are passed, so the table consists of groups alone. The callbacks capture
    // this without owning it and need the page alive whenever they run.
    list_.load(*this, {}, {.section = [this](int64_t index) { return group(index); }},
               {.request = [this](int64_t, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // Always the first page: the page has no load-more.
                    env().network()->videoThemeId(specialId_, 0, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    if (auto mask = table.maskViewBottom()) mask->setBackgroundColor(Palette::groupBackground);
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                    // The header still has zero height here and clips its content, so the picture
                    // stays unseen until the first reply has been handled.
                    table.setTableHeaderView(tableHeadView());
                },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) {
                    // A head or des that is not a string becomes an empty string. That also wipes
                    // the description kept from an earlier reply, so a refresh cannot leave old
                    // text in the header.
                    const SpecialTheme theme = SpecialTheme::ofReply(data);
                    const auto head = theme.head();
                    headViewURL_ = head.isString() ? head.stringValue() : std::string();
                    const fnd::Value des = theme.des();
                    des_ = des.isString() ? des.stringValue() : std::string();
                    setupTableHeadView();
                }});
    // The nib's back button; hidden, so the page keeps the navigation bar.
    backBtn_ = kitButton(*view(), {.frame = {10, 22, 40, 40}, .image = ui::Image::named("返回"),
                                   .action = fnd::bindWeak(this, &QAVBaseViewController::pop), .id = "top.back"});
    backBtn_->setHidden(true);
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleDark);
        // The bars' dark back arrow, drawn white on the dark bar.
        if (auto arrow = ui::Image::named("设置返回")) bar->setupLeftImage(arrow->tinted(ui::Color::white()));
    }

    const double W = view()->bounds().width(), H = view()->bounds().height();
    // With a view 667 high the button runs from 619 to 660, leaving 7 below it. Its action is
    // bound weakly because the page owns the button, and a strong binding would keep both alive.
    toNewCommunityButton_ = kitButton(*view(), {.frame = {15, H - 48, W - 30, 41}, .title = "查看更多晒物",
                                                // White on the dark bar: a grey title would read as a button that is off.
                                                .titleColor = ui::Color::white(), .size = 14, .background = Palette::ink,
                                                .action = fnd::bindWeak(this, &VideoSpecialViewController::toNewCommunityAction),
                                                .id = "videoTopic.seeMore"});
}

// Built on first use. Calling the two getters here creates the picture and the label, which is why
// later code may use those members directly once this method has run.
const std::shared_ptr<ui::View>& VideoSpecialViewController::tableHeadView() {
    if (!tableHeadView_) {
        tableHeadView_ = makeKitView({.frame = {0, 0, view()->bounds().width(), 0}, .background = ui::Color::white(), .clips = true});
        tableHeadView_->addSubview(tableHeadImageView());
        tableHeadView_->addSubview(tableHeadLab());
        setTop(*tableHeadLab_, bottom(*tableHeadImageView_) + 20);
    }
    return tableHeadView_;
}

// The single-precision ratio lies slightly above 7/15, so a width of 375 gives just over 175 and
// is cut to a height of 175. The label then starts at 195.
const std::shared_ptr<ui::ImageView>& VideoSpecialViewController::tableHeadImageView() {
    if (!tableHeadImageView_) {
        const double W = view()->bounds().width();
        // 7/15 in single precision.
        const double h = std::trunc(W * static_cast<double>(7.0f / 15.0f));
        tableHeadImageView_ = makeKitImageView({.frame = {0, 0, W, h}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                .background = ui::Color::black(), .clips = true});
    }
    return tableHeadImageView_;
}

// The label starts with no height; setupTableHeadView sizes it when there is a text.
const std::shared_ptr<ui::Label>& VideoSpecialViewController::tableHeadLab() {
    if (!tableHeadLab_) {
        tableHeadLab_ = makeKitLabel({.frame = {15, 0, view()->bounds().width() - 30, 0}, .size = 15, .color = Palette::ink, .lines = 0,
                                      .background = ui::Color::white()});
    }
    return tableHeadLab_;
}

// Can run again after each refresh, so both branches set the label's text, its hidden state and
// the header's height. The picture's room is kept even without an address: at a width of 375 the
// header is 175 high without a description, and 235 with one that takes 40.
void VideoSpecialViewController::setupTableHeadView() {
    const double W = view()->bounds().width();
    auto& head = tableHeadView();
    if (!headViewURL_.empty()) tableHeadImageView_->setImageWithURL(headViewURL_, ui::Image::named("默认图500.png"));
    if (!des_.empty()) {
        // sizeToFit may have narrowed the label to an earlier, shorter text. The full width must
        // be restored first, or a longer text would wrap in that narrow column.
        setWidth(*tableHeadLab_, W - 30);
        tableHeadLab_->setText(des_);
        tableHeadLab_->sizeToFit();
        tableHeadLab_->setHidden(false);
        setHeight(*head, bottom(*tableHeadLab_));
    } else {
        tableHeadLab_->setText("");
        tableHeadLab_->setHidden(true);
        setHeight(*head, bottom(*tableHeadImageView_));
    }
    // The header is set again after its height changed, so that the table places its rows below
    // the new height.
    if (auto& table = list_.table()) table->setTableHeaderView(head);
}

// The callbacks keep the index and not the group itself, so they read whatever list_ holds at that
// moment, including after a refresh.
TableSection VideoSpecialViewController::group(int64_t index) {
    // Every group after the first is set off from the one before.
    const bool later = index != 0;
    // Rounds up so that an odd last post gets a row of its own: 5 posts give 3 card rows and 4
    // rows in all, while no posts leave just the text row.
    const auto pairs = [this, index] { return (static_cast<int64_t>(list_.row(index).posts().size()) + 1) / 2; };
    return {.rows = [pairs] { return 1 + pairs(); },
            .height = [this, index, later, pairs](int64_t row, double width) -> double {
                if (row == 0) return VideoSpecialTextCell::videoSpecialTextCellHeight(list_.row(index), later, width);
                const auto h = static_cast<int32_t>(PostViewCell::setPostCellHeightMargin(kCardMargin, width));
                // The last card row is 20 taller, which leaves space at the end of the group. A
                // group without posts gets none, as row 0 has already returned.
                return row == pairs() ? h + 20 : h;
            },
            .cell = [this, index, later](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0) {
                    auto cell = table.dequeue<VideoSpecialTextCell>(path);
                    cell->setupVideoSpecialTextCell(list_.row(index), later);
                    return cell;
                }
                auto cell = table.dequeue<PostViewCell>(path);
                const RecordList<Post> posts = list_.row(index).posts();
                // Row 1 takes posts 0 and 1, row 2 takes 2 and 3. With 5 posts, row 3 asks for 4
                // and 5, so an odd count relies on at() accepting an index equal to the size.
                cell->setPostCellWithDict1(posts.at(static_cast<size_t>(2 * path.row - 2)), posts.at(static_cast<size_t>(2 * path.row - 1)));
                cell->updateMargin(kCardMargin);
                cell->setDelegate(fnd::weakSelfAs<PostViewCellDelegate>(this));
                cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                // The cast gives the four entries one common pointer type, which the braced list
                // needs.
                for (const auto& v : {std::static_pointer_cast<ui::View>(cell), cell->contentView(), cell->fatherView1(), cell->fatherView2()})
                    v->setBackgroundColor(ui::Color::white());
                for (const auto& card : {cell->fatherView1(), cell->fatherView2()}) {
                    card->setBorderWidth(0.5);
                    card->setBorderColor(Palette::hairline);
                }
                return cell;
            },
            .registerCells = [](ui::TableView& table) {
                table.registerCell<VideoSpecialTextCell>();
                table.registerCell<PostViewCell>();
            }};
}

// Only the video post type is told apart here; other type numbers all pass false to the route.
void VideoSpecialViewController::postViewCell(PostViewCell&, ui::View&, int64_t topicNum, int32_t typeNum,
                                              const std::string& urlStr) {
    push(PostKindRoute::page(topicNum, typeNum == Post::kVideoPostType, urlStr, kFromVideoSpecial));
}

void VideoSpecialViewController::postViewCell(PostViewCell&, ui::View&, int64_t uid) {
    push(env().profileRoutes().userPage(uid));
}

// The page leaves its navigation stack before the tab changes, so it is not left open behind the
// selected tab.
void VideoSpecialViewController::toNewCommunityAction() {
    pop();
    env().shellRoutes().selectTab(1);
}

}  // namespace zarv
