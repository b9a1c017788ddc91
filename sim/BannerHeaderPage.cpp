/*
 * Builds a table whose header holds an image carousel, then fills both from a single network
 * reply. viewDidLoad makes the views and wires the page in as their data source before it sends
 * the request, because homeLoaded uses them without a check. homeLoaded refills items_ and posts_,
 * and each reload makes its view ask the page again. A failed request changes nothing, so the page
 * keeps its empty table and carousel.
 */
#include "Core/AppEnvironment.h"
#include "BannerHeaderPage.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace sim {

void BannerHeaderPage::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    headNavigationView()->setTitle("首页");
    const ui::Rect screen = ui::Screen::main().bounds();
    const double top = zarv::HeadNavigationView::barHeight();
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width(), screen.height() - top});
    // The banners' pictures are 750 x 567 pixels.
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), screen.width() * 567 / 750});
    carousel_ = zarv::LoopSlideView::initWithFrame(header->bounds());
    // The cast needs the page to be owned by a shared_ptr already. The views get weak pointers, so
    // page and views don't keep each other alive.
    auto self = std::static_pointer_cast<BannerHeaderPage>(shared_from_this());
    carousel_->setDatasource(std::weak_ptr<zarv::LoopSlideViewDataource>(self));
    carousel_->setDelegate(std::weak_ptr<zarv::LoopSlideViewDelegate>(self));
    carousel_->setContinuous(true);
    carousel_->setAutoPlayTimeInterval(9);
    header->addSubview(carousel_);
    table_->setTableHeaderView(header);
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setRowHeight(64);
    view()->insertSubview(table_, 0);
    env().network()->zarvHomeStart(0, 10, 0, fnd::bindWeak(this, &BannerHeaderPage::homeLoaded),
                                   [](int64_t, const std::string&, const fnd::Value&) {});
}

void BannerHeaderPage::homeLoaded(int64_t, const std::string&, const fnd::Value& data) {
    items_.clear();
    const fnd::Value ads = zarv::arrayForKey(data, "ads");
    for (const auto& ad : ads.items()) {
        // An ad without a picture address is dropped here, so the carousel's count and the n in
        // placeHolderImageOfBannerView cover only banners that can be shown.
        const std::string address = zarv::stringValueForKey(zarv::safeObjectForKey(ad, "pic"), "img");
        if (!address.empty()) items_.emplace_back(address);
    }
    carousel_->reloadDataWithCompleteBlock({});
    posts_.clear();
    const fnd::Value rows = zarv::arrayForKey(data, "datas");
    for (const auto& row : rows.items()) {
        const fnd::Value topic = zarv::safeObjectForKey(row, "topic");
        // Untitled topics never become rows: numberOfRows and cellForRow both read posts_, so they
        // stay in step.
        if (!zarv::stringValueForKey(topic, "title").empty()) posts_.push_back(topic);
    }
    table_->reloadData();
}

std::shared_ptr<ui::TableViewCell> BannerHeaderPage::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
    const fnd::Value& post = posts_.at(static_cast<size_t>(indexPath.row));
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle);
    cell->textLabel()->setText(zarv::stringValueForKey(post, "title"));
    const std::string circle = zarv::stringValueForKey(zarv::safeObjectForKey(post, "community"), "name");
    const std::string author = zarv::stringValueForKey(zarv::safeObjectForKey(post, "user"), "nick");
    cell->detailTextLabel()->setText(circle.empty() ? author : author + " · " + circle);
    return cell;
}

std::optional<ui::ImagePtr> BannerHeaderPage::placeHolderImageOfBannerView(zarv::LoopSlideView& view, size_t slot) {
    // A plain shade per banner (slot 0 holds the copy of the last one), so a switch shows even
    // before the pictures arrive.
    if (items_.empty()) return std::nullopt;
    const size_t n = items_.size();
    // With n = 3, slot 0 gives item 2, slots 1 to 3 give items 0 to 2, and slot 4 wraps to item 0.
    const size_t item = (slot + n - 1) % n;
    static const ui::Color shades[] = {ui::Color::hex(0xd9d4cc), ui::Color::hex(0xc9d3dc), ui::Color::hex(0xd6cdd8)};
    return ui::Image::solid(shades[item % 3], view.bounds().size, 2);
}

}  // namespace sim
