/*
 * Shows a theme page: a head with a picture and description, two sections of posts below it, and a
 * back button and a contribution bar floating above the list. The list controller requests pages
 * by themeId_, and the first reply also brings the user's own posts and the theme record.
 * firstPageArrived stores these and updates the bar, the footer and the head from them. The
 * sections fetch their posts through functions, so they follow whatever the latest reply put in
 * place. The contribution bar leads through a cover pick to the post composer.
 */
#include "Home/TopicSpecialViewController.h"

#include <cmath>

#include "Core/User.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorAnalytics.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Core/CircleRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Core/PublishRoutes.h"
#include "Home/TopicSpecialCell.h"
#include "Widgets/CoverPickFlow.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// What the post detail reports as the page it was opened from.
constexpr uint64_t kFromPostSpecial = 7;

}  // namespace

// The total is the first page's.
TopicSpecialViewController::TopicSpecialViewController()
    : list_({.pager = {.rowsKey = "ts", .pageSize = 15, .totalFromNextPages = false},
             .insetTop = 0,  // the bar is hidden: the picture starts at the top
             .rowsSection = 1,  // below the user's own posts
             .failureOnPage = true}) {}

void TopicSpecialViewController::viewDidLoad() {
    // The nib's back button and add element, made before the list asks for its first page and
    // put over the list once it is in.
    const double W = view()->bounds().width(), H = view()->bounds().height();
    backBtn_ = makeKitButton({.frame = {10, 22, 40, 40}, .image = ui::Image::named("返回"), .id = "top.back"});
    // The 45-point height is repeated by the table footer in firstPageArrived, so that the last
    // row can scroll clear of the bar.
    addSpecialView_ = makeKitView({.frame = {0, H - 45, W, 45}, .background = Palette::ink, .id = "topic.addBar"});
    kitLabel(*addSpecialView_, {.frame = {0, 0, W, 45}, .size = 15, .color = ui::Color::white(), .alignment = ui::TextAlignment::Center,
                                .text = "＋ 我也来晒一晒"});
    // Shown once the theme says it takes contributions.
    addSpecialView_->setHidden(true);

    QAVBaseViewController::viewDidLoad();
    // The order is fixed by rowsSection = 1 in the constructor: the user's own posts are section 0
    // and the paged rows section 1. Getters are passed because myLast_ is replaced at each first
    // page.
    list_.load(*this, {postRows([this] { return myLast_; }), postRows([this] { return list_.rows(); })},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    env().network()->topicThemeId(themeId_, start, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    table.setTableHeaderView(tableViewHeadView());
                    // Has to be done before the sections dequeue their first cell of this type.
                    table.registerCell<TopicSpecialCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t code, const fnd::Value& data) { firstPageArrived(code, data); }});
    hideLightBar();
    view()->addSubview(addSpecialView_);
    view()->addSubview(backBtn_);
    // The page holds the button, which holds this action, so the page is bound weakly to avoid a
    // cycle.
    backBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TopicSpecialViewController& self, ui::Control&) {
                            self.backBtnAction();
                        }));
    addSpecialView_->setUserInteractionEnabled(true);
    addSpecialView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TopicSpecialViewController& self, ui::GestureRecognizer&) { self.willSendTopic(); })));
}

void TopicSpecialViewController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    // Paired with the call in viewWillDisappear; each follows its base class call.
    tagMoveViewDidAppear();
}

void TopicSpecialViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    tagMoveViewWillDisappear();
}

// The posts, the theme and the head are renewed whatever the code is. Only an Ok answer changes
// the bar, the composer title and the footer, so after another code they stay as they were.
void TopicSpecialViewController::firstPageArrived(int64_t code, const fnd::Value& data) {
    const auto myLast = arrayForKey(data, "myLast");
    // A reply without an array gives an empty list, so section 0 shows no rows instead of keeping
    // the previous ones.
    myLast_ = RecordList<Post>(myLast.isArray() ? myLast.mutableCopy() : fnd::Value::array());
    themeDic_ = SpecialTheme::ofReply(data);
    if (code == ApiResultCode::Ok) {
        const bool isadd = themeDic_.isAdd();
        // The footer below uses the same flag: 45 points while the bar shows, 10 when it is
        // hidden.
        addSpecialView_->setHidden(!isadd);
        const auto title = themeDic_.defaultTitle();
        // Kept for willSendTopic; a title that is not a string becomes an empty one.
        preTopicTitle_ = title.isString() ? title.stringValue() : std::string();
        // Room under the last row for the add element.
        if (auto& table = list_.table())
            table->setTableFooterView(lineViewForColor(ui::Color::white(), {0, 0, table->bounds().width(), isadd ? 45.0 : 10.0}));
        VOZedorAnalytics::subjectEvent(kTopicSubject, themeDic_.value());
    }
    // Runs after themeDic_ is replaced, since the head takes its picture and description from it.
    updateTableViewHeadView();
}

// Built at first use. Making the head also makes the picture and the label, so both fields are set
// once this has returned.
const std::shared_ptr<ui::View>& TopicSpecialViewController::tableViewHeadView() {
    if (!tableViewHeadView_) {
        tableViewHeadView_ = makeKitView({.frame = {0, 0, view()->bounds().width(), 100}, .background = ui::Color::white()});
        tableViewHeadView_->addSubview(firstImageView());
        tableViewHeadView_->addSubview(tableViewHeadLab());
    }
    return tableViewHeadView_;
}

const std::shared_ptr<TagImageView>& TopicSpecialViewController::firstImageView() {
    if (!firstImageView_) {
        const double W = view()->bounds().width();
        // The head's layout reads this height back from the view, so the ratio is written only
        // here.
        firstImageView_ = TagImageView::create({0, 0, W, W * static_cast<double>(0.75625f)});
        firstImageView_->setBackgroundColor(ui::Color::black());
    }
    return firstImageView_;
}

// The top of 0 and height of 10 are provisional; updateTableViewHeadView places the label once
// there is a text.
const std::shared_ptr<ui::Label>& TopicSpecialViewController::tableViewHeadLab() {
    if (!tableViewHeadLab_) {
        tableViewHeadLab_ = makeKitLabel({.frame = {30, 0, view()->bounds().width() - 60, 10}, .size = 14, .color = Palette::slate, .lines = 0,
                                          .background = ui::Color::white()});
    }
    return tableViewHeadLab_;
}

void TopicSpecialViewController::updateTableViewHeadView() {
    const double W = view()->bounds().width();
    // Called first because the code below uses firstImageView_ and tableViewHeadLab_ directly, and
    // this call makes sure they exist.
    auto& head = tableViewHeadView();
    const double pictureHeight = height(*firstImageView_);
    const double b = std::trunc(pictureHeight + 7);
    // Without a theme record the earlier text and picture stay, and the head is only laid out
    // again.
    if (!themeDic_.value().isNilOrNull()) {
        const fnd::Value des = themeDic_.des();
        // An empty optional means no description. An empty string is still a value, so it takes
        // the branch with the label.
        headStr_ = des.isString() ? std::optional<std::string>(des.stringValue()) : std::nullopt;
        firstImageView_->setImageURLStr(themeDic_.headText());
    }
    if (headStr_) {
        const int32_t width = static_cast<int32_t>(W - 60);
        const double h = VOZedor::labSizeWithStr(fnd::Value(*headStr_), tableViewHeadLab_->font(), width, 6, 0).height;
        ui::AttributedText text(*headStr_);
        // Same rule as in the rows: a text measured under 30 counts as one line and gets no
        // spacing.
        text.addLineSpacing(text.wholeRange(), h < 30 ? 0 : 6);
        tableViewHeadLab_->setAttributedText(text);
        tableViewHeadLab_->setFrame({30, pictureHeight + 30, static_cast<double>(width), 0});
        tableViewHeadLab_->sizeToFit();
        // Puts back the full width after sizeToFit, so that justified lines have the whole column
        // to fill.
        setWidth(*tableViewHeadLab_, width);
        tableViewHeadLab_->setTextAlignment(ui::TextAlignment::Justified);
        tableViewHeadLab_->setHidden(false);
        // For a picture 300 high and a label 50 high, b is 307 and the head 397. The label runs
        // from 330 to 380, which leaves 17 below it.
        setHeight(*head, std::trunc(b + height(*tableViewHeadLab_) + 40));
    } else {
        tableViewHeadLab_->setHidden(true);
        // With no description the head ends about 7 points below the picture.
        setHeight(*head, b);
    }
    // The head is handed to the table again after its height has changed, so the rows start below
    // the new height. Before the table exists only the view is updated.
    if (auto& table = list_.table()) table->setTableHeaderView(head);
}

// Builds one section over a list that is fetched anew at each call. The closures own copies of the
// getter, and the row count and the lookups use the same source, so indexes match as long as the
// table is reloaded when the list changes.
TableSection TopicSpecialViewController::postRows(std::function<RecordList<Post>()> posts) {
    auto at = [posts](int64_t row) { return posts().at(static_cast<size_t>(row)); };
    return {.rows = [posts] { return static_cast<int64_t>(posts().size()); },
            .height = [at](int64_t row, double width) { return TopicSpecialCell::topicSpecialCellHeight(at(row), width); },
            .cell = [this, at](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TopicSpecialCell>(path);
                cell->setupTopicSpecialCell(at(path.row));
                // Set at every fill, replacing whatever callbacks a reused cell carried. The cell
                // can outlast a visit to the row, so the page is bound weakly.
                cell->setFromLabAction(fnd::bindWeak(this, [](TopicSpecialViewController& self, const ZoomSummary& community) {
                    // The route may give no page, in which case the tap leads nowhere.
                    if (auto page = self.env().circleRoutes().circlePage(community)) self.push(page);
                }));
                cell->setUserHeadImageViewAction(fnd::bindWeak(this, [](TopicSpecialViewController& self, const User& user) {
                    if (auto page = self.env().profileRoutes().userPage(user.uid())) self.push(page);
                }));
                return cell;
            },
            .select = [this, at](ui::TableView&, ui::IndexPath path) {
                push(env().postRoutes().postPageOf(at(path.row), kFromPostSpecial, false));
            }};
}

void TopicSpecialViewController::backBtnAction() {
    pop();
}

void TopicSpecialViewController::willSendTopic() {
    if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
    // The flow hands back two images and only the cropped one goes to the composer. The theme id
    // and default title are read when the pick ends, so they reflect the latest first page.
    CoverPickFlow::start(navigationController(), "选择封面图",
                         fnd::bindWeak(this, [](TopicSpecialViewController& self, ui::ImagePtr, ui::ImagePtr cropped) {
                             auto composer = self.env().publishRoutes().newPostComposer(cropped, self.themeId_,
                                                         self.preTopicTitle_);
                             // Nothing is pushed when the route gives no composer.
                             if (composer) self.push(composer);
                         }));
}

}  // namespace zarv
