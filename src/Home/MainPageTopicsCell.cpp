/*
 * Shows a row of post tiles that scrolls sideways, with a button that moves it on. A fill stores
 * the posts and builds a tile for each, tagged with the post's index; a tap brings that index back
 * and looks the post up in the stored list. Tiles and list therefore have to be replaced together.
 */
#include "Home/MainPageTopicsCell.h"

#include <algorithm>

#include "Category/ColorHex.h"
#include "Category/ViewAddition.h"
#include "Home/HomeTileStrip.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

MainPageTopicsCell::MainPageTopicsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainPageTopicsCell> MainPageTopicsCell::create() {
    // The parts add up to this height: 0.5 for the top line, 49.5 for the title bar, 166 for the
    // strip, then a gap of 10 and a band of 10 make 236.
    const double H = mainPageTopicsCellHeight();
    auto cell = makeScreenWideCell<MainPageTopicsCell>(H);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->contentView()->setBackgroundColor(ui::Color::white());

    auto& content = *cell->contentView();
    cell->headLine_ = kitView(content, {.frame = {0, 0, W, 0.5}, .background = rgb(216, 216, 216)});
    cell->tView_ = kitView(content, {.frame = {0, 0.5, W, 49.5}});
    cell->tLabel_ = kitLabel(*cell->tView_, {.frame = {W / 2 - 100, 14, 200, 22}, .size = 14, .color = Palette::ink,
                                             .alignment = ui::TextAlignment::Center, .text = "大家都在看", .id = "row.caption"});
    cell->tBtn_ = kitButton(*cell->tView_, {.frame = {W - 13 - 60, 10, 60, 30}, .title = "换一换", .titleColor = Palette::secondary,
                                            .size = 13, .action = fnd::bindWeak(cell.get(), &MainPageTopicsCell::showOtherTopic)});

    cell->myScrollView_ = HomeTileStrip::make(*cell->contentView(), {0, 50, W, 166});
    cell->myScrollView_->setBounces(false);

    cell->footLine_ = lineViewForColor(Palette::pale, {0, H - 10, W, 10});
    cell->contentView()->addSubview(cell->footLine_);
    return cell;
}

void MainPageTopicsCell::setupMainPageTopicsCell(const HomeFeedItem& item) {
    setSelectionStyle(SelectionStyle::None);
    if (!item.exists()) return;
    const RecordList<Post> posts = item.ts();
    // A reused cell given the same posts keeps its tiles and where it was scrolled to.
    const fnd::Value& shown = messageArray_.value();
    // The storage test comes first because it can settle the matter without comparing contents. A
    // nil list means nothing has been filled in yet, so the tiles are built.
    if (!shown.isNil() && (posts.value().sharesStorageWith(shown) || posts.value() == shown)) return;
    messageArray_ = posts;
    removeAllSubviews(*myScrollView_);
    const size_t n = posts.size();
    for (size_t i = 0; i < n; ++i) {
        const Post post = posts.at(i);
        // The index serves as the tag that productTapAction() reads. Tiles are 129 wide and start
        // 139 apart, at 10, 149, 288 and so on, which leaves gaps of 10.
        auto tile = HomeTileStrip::addTile(*myScrollView_,
                                           {.frame = {10 + i * kTileStep, 0, 129, 166}, .background = ui::Color::white()},
                                           static_cast<int64_t>(i), fnd::bindWeak(this, &MainPageTopicsCell::productTapAction));

        kitImageView(*tile, {.frame = {0, 0, 129, 110}, .contentMode = ui::ContentMode::ScaleAspectFill,
                             .background = ui::Color::black(), .clips = true})
            ->setImageWithURL(post.picList().at(0).img(), ui::Image::named("默认图500.png"));
        kitLabel(*tile, {.frame = {2, 119, 127, 13}, .size = 13, .color = Palette::ink, .lines = 2, .text = post.title(),
                         .background = ui::Color::white()})
            ->sizeToFit();
    }
    // Leaves a margin of 10 after the last tile: with 5 posts it ends at 10 + 4 * 139 + 129 = 695
    // and the content is 705 wide. The height stays under the strip's 166, so there is nothing to
    // scroll vertically.
    myScrollView_->setContentSize({n * kTileStep + 10, 165});
    myScrollView_->setContentOffset({0, 0});
}

void MainPageTopicsCell::productTapAction(int64_t tag) {
    if (!topicAction_ || tag < 0 || static_cast<size_t>(tag) >= messageArray_.size()) return;
    // Calls a copy, so that a handler that sets a new topic action does not destroy the function
    // while it is running.
    auto action = topicAction_;
    action(messageArray_.at(static_cast<size_t>(tag)));
}

void MainPageTopicsCell::showOtherTopic() {
    const double x = myScrollView_->contentOffset().x;
    // Rounds down to a whole tile, then goes two further: from 150 it aims at 139 + 278 = 417.
    // With 5 posts in a strip 320 wide the limit is 705 - 320 = 385, so it stops there, and
    // further taps stay at the end.
    double next = static_cast<int64_t>(x / kTileStep) * kTileStep + 2 * kTileStep;
    next = std::min(next, myScrollView_->contentSize().width - myScrollView_->frame().width());
    // If the tiles are narrower than the strip, the limit above is negative; one post at width 320
    // gives 149 - 320 = -171, which is raised to 0.
    myScrollView_->setContentOffset({std::max(0.0, next), 0}, true);
}

}  // namespace zarv
