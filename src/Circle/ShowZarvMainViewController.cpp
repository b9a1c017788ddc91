/*
 * Shows a campaign's head, the user's own entry and the paged entries in one table, and leads on
 * to an entry's page, the share sheet or joining. header_ is the shared state: it holds what the
 * opener passed in until the first page of results replaces it, and the head view, the own entry's
 * section, the video or photo choice and sharing read from it. list_ drives the paging and calls
 * back for requests, table setup and the first page. The campaign's number has to be set before
 * the list asks for data, since the requests carry it.
 */
#include "Circle/ShowZarvMainViewController.h"

#include <cmath>

#include "Core/QAVLoginUtil.h"
#include "Core/ActReply.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Circle/ShowZarvDetalViewController.h"
#include "Circle/ShowZarvMainCell.h"
#include "Circle/ShowZarvSendViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/PublishRoutes.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/CoverPickFlow.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/QAVTableView.h"
#include "ui/AttributedText.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The user's own entry, then the entries.
constexpr int64_t kEntriesSection = 1;

}  // namespace

ShowZarvMainViewController::ShowZarvMainViewController()
    : list_({// A next page updates neither the total, the campaign nor the own entry.
             .pager = {.totalFromNextPages = false, .emptyState = {.waiting = {"无相关信息", ""}}},
             // The picture starts at the top: the page has its own buttons over it.
             .insetTop = 0,
             .rowsSection = kEntriesSection,
             .sections = {.deselectsOnTap = true},
             .failureOnPage = true}) {}

// The whole header is replaced here, including isVideo, so a kind set earlier through
// setIsVideoShow() does not survive this call.
void ShowZarvMainViewController::setActDic(const ActSummary& act) {
    header_ = CampaignHomeHeader::fromCampaign(act);
    actNumber_ = act.id();
}

// The head view and its parts are built first because the list's setupTable callback hands the
// head to the table. The three floating buttons are added after the list has been loaded into the
// page.
void ShowZarvMainViewController::viewDidLoad() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, 100}, .background = ui::Color::white(), .id = "list.head"});
    tableViewHeadIV_ = kitImageView(*tableViewHeadView_, {.frame = {0, 0, W, 0}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                          .clips = true});
    tableViewLab_ = kitLabel(*tableViewHeadView_, {.frame = {15, 0, W - 30, 0}, .size = 16, .color = Palette::slate, .lines = 0,
                                                   .id = "list.caption"});

    QAVBaseViewController::viewDidLoad();
    // The own entry's section has one possible row, row 0, and nothing when the header holds no
    // own entry. Its heights are not cached, as the entry can change whenever header_ is replaced.
    TableSection own = entries(
        [this](int64_t row) -> std::optional<ActJoinSummary> {
            if (row == 0 && header_.ownEntry.exists()) return header_.ownEntry;
            return std::nullopt;
        },
        false);
    // The own section counts its rows from the header. The second section sets no count here,
    // being the one named as rowsSection in the list's options.
    own.rows = [this] { return header_.ownEntryRows(); };
    TableSection joined = entries(
        [this](int64_t row) -> std::optional<ActJoinSummary> {
            // The row is checked against the entries held now, so an index past them yields no
            // entry instead of reading outside the list.
            if (row < 0 || row >= list_.count()) return std::nullopt;
            return list_.row(row);
        },
        true);
    list_.load(*this, {std::move(own), std::move(joined)},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    requestPage(start, size, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                    table.setTableHeaderView(tableViewHeadView_);
                },
                .firstPageArrived = [this](int64_t, const fnd::Value& data) { firstPageArrived(data); }});
    if (auto bar = headNavigationView()) bar->setHidden(true);
    // With the bar hidden, the table takes the page's full height and the picture reaches the top
    // edge.
    list_.table()->setFrame({0, 0, W, H});

    backBtn_ = kitButton(*view(), {.frame = {10, 22, 35, 35}, .image = ui::Image::named("返回"),
                                   .action = fnd::bindWeak(this, &ShowZarvMainViewController::btnLeft)});
    shareBtn_ = kitButton(*view(), {.frame = {W - 45, 22, 35, 35}, .image = ui::Image::named("晒物_分享"),
                                    .action = fnd::bindWeak(this, &ShowZarvMainViewController::btnRight), .id = "campaign.share"});
    joinView_ = kitImageView(*view(), {.frame = {(W - 89) / 2, H - 30 - 89, 89, 89}, .image = ui::Image::named("晒物_参加"),
                                       .id = "campaign.join"});
    // The image view has to accept touches for the tap recognizer to fire.
    joinView_->setUserInteractionEnabled(true);
    joinView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShowZarvMainViewController& self, ui::GestureRecognizer&) { self.sendShowZarv(); })));
    // The head is laid out at once from whatever the opener supplied, and again when the first
    // page arrives.
    setupHeadViewUI();
}

// Stacks the picture, a gap of 35, the description and another gap of 35, then fits the head's
// height to them. At a width of 300 the picture is about 154 high; a description 40 high then runs
// from 189 to 229, and the head becomes 264 high. It can be run repeatedly, since the frames are
// set afresh on each call.
void ShowZarvMainViewController::setupHeadViewUI() {
    const double W = tableViewHeadView_->bounds().width();
    const double pictureHeight = W * static_cast<double>(0.51333332f);
    tableViewHeadIV_->setFrame({0, 0, W, pictureHeight});
    const ActSummary& act = header_.act;
    // A page opened with just a number has no campaign record yet, so no picture is requested
    // until one arrives.
    if (!act.value().isNilOrNull()) {
        tableViewHeadIV_->setImageWithURL(
            VOZedor::checkURLStrWhit(act.head()), ui::Image::named("默认图500.png"),
            fnd::bindWeak(this, [](ShowZarvMainViewController& self, ui::ImagePtr image, const std::string&, const std::string&) {
                // A load that brings no picture leaves the earlier share picture in place.
                if (image) self.shareImage_ = image;
            }));
    }
    tableViewLab_->setFrame({15, pictureHeight + 35, W - 30, 0});
    const fnd::Value des = act.des();
    // A description that is not a string leaves the label's present text alone; the label is still
    // measured below.
    if (des.isString()) {
        ui::AttributedText text(des.stringValue());
        text.addLineSpacing(text.wholeRange(), 5);
        tableViewLab_->setAttributedText(text);
    }
    tableViewLab_->sizeToFit();
    // sizeToFit() may have narrowed the label to its text, so the full width is restored while the
    // fitted height is kept.
    setWidth(*tableViewLab_, W - 30);
    setHeight(*tableViewHeadView_, tableViewLab_->frame().maxY() + 35);
    // The head is handed over again so that the table takes up its new height. This is skipped
    // while the list has no table.
    if (const auto& table = list_.table()) table->setTableHeaderView(tableViewHeadView_);
}

void ShowZarvMainViewController::requestPage(int64_t start, int64_t size, NetworkResultBlock success,
                                             NetworkResultBlock failed) {
    env().network()->actHomeActid(actNumber_, start, size, std::move(success), std::move(failed));
}

// The header is replaced as a whole, not merged, so the own entry, kind and share details now come
// from the page's data. The head has to be laid out again because the description may have a
// different height.
void ShowZarvMainViewController::firstPageArrived(const fnd::Value& data) {
    header_ = CampaignHomeHeader::fromPage(ActReply(data));
    setupHeadViewUI();
}

// Both sections are built here and differ in where entryAt looks. Height, cell and tap each ask
// entryAt afresh, so they follow the current data. When it returns nothing, the row gets height 0,
// a blank cell and no reaction to a tap. The callbacks hold a plain `this`, so the sections must
// not outlive the page.
TableSection ShowZarvMainViewController::entries(std::function<std::optional<ActJoinSummary>(int64_t row)> entryAt,
                                                 bool cachesHeights) {
    return {.height = [entryAt](int64_t row, double width) -> double {
                const auto entry = entryAt(row);
                return entry ? ShowZarvMainCell::showZarvMainCell_Height(*entry, width) : 0;
            },
            .cachesHeights = cachesHeights,
            .cell = [this, entryAt](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const auto entry = entryAt(path.row);
                if (!entry) return std::make_shared<ui::TableViewCell>();
                auto cell = table.dequeue<ShowZarvMainCell>(path);
                // The kind belongs to the campaign, so one flag decides between video cover and
                // photo for all its rows.
                cell->setupShowZarvMainCell(*entry, header_.isVideo);
                return cell;
            },
            .select = [this, entryAt](ui::TableView&, ui::IndexPath path) {
                if (const auto entry = entryAt(path.row)) openEntry(*entry);
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<ShowZarvMainCell>(); }};
}

// The entry's page is given the summary and the id before it is pushed, so it has something to
// show while it loads the full entry. A photo campaign passes an empty video address.
void ShowZarvMainViewController::openEntry(const ActJoinSummary& entry) {
    auto page = std::make_shared<ShowZarvDetalViewController>();
    page->setPassTopicMessage(entry);
    page->setJoinNumbel(entry.id());
    page->setIsVideoShow(header_.isVideo);
    page->setVideoURL(header_.isVideo ? VOZedor::checkURLStrWhit(entry.videoURL()) : std::string());
    push(page);
}

void ShowZarvMainViewController::btnLeft() {
    pop();
}

void ShowZarvMainViewController::btnRight() {
    QAVSheetView::showShareSheet(fnd::bindWeak(this, &ShowZarvMainViewController::shareTo));
}

// The picture is the one kept by setupHeadViewUI() and is null until it has loaded. Campaign 12 is
// passed with the tag "act_12".
void ShowZarvMainViewController::shareTo(int64_t snsType) {
    env().sns()->shareWebPage(snsType, header_.shareTitle, "", header_.shareURL, shareImage_,
                                               "act_" + std::to_string(actNumber_));
}

// The login check comes before either way of joining. A video campaign goes straight to the
// recording page; a photo campaign needs the navigation controller, because the pick flow runs on
// it and the composer is pushed there later.
void ShowZarvMainViewController::sendShowZarv() {
    if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
    if (header_.isVideo) return push(env().publishRoutes().campaignVideoShotPage(actNumber_));
    auto nav = navigationController();
    if (!nav) return;
    CoverPickFlow::start(nav, "",
                         fnd::bindWeak(this, nav.get(),
                                       [](ShowZarvMainViewController& self, ui::NavigationController& nav, ui::ImagePtr,
                                          ui::ImagePtr cropped) {
                                           // The composer gets its number, title and picture
                                           // before the push, since it reads the title and picture
                                           // once, when its views are set up. The uncropped
                                           // picture is ignored.
                                           auto composer = std::make_shared<ShowZarvSendViewController>();
                                           composer->setActid(self.actNumber_);
                                           composer->setTitleStr(self.header_.act.title());
                                           composer->setHeadImage(cropped);
                                           nav.pushViewController(composer, true);
                                       }));
}

}  // namespace zarv
