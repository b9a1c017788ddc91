#include "Home/MainPageTopicsCell.h"

#include <algorithm>

#include "Category/ColorHex.h"
#include "Category/ViewAddition.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

MainPageTopicsCell::MainPageTopicsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainPageTopicsCell> MainPageTopicsCell::create() {
    auto cell = std::make_shared<MainPageTopicsCell>();
    const double W = ui::Screen::main().bounds().width();
    const double H = mainPageTopicsCellHeight();
    cell->setFrame({0, 0, W, H});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->contentView()->setBackgroundColor(ui::Color::white());

    cell->headLine_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, 0.5});
    cell->headLine_->setBackgroundColor(rgb(216, 216, 216));
    cell->contentView()->addSubview(cell->headLine_);
    cell->tView_ = std::make_shared<ui::View>(ui::Rect{0, 0.5, W, 49.5});
    cell->contentView()->addSubview(cell->tView_);
    cell->tLabel_ = std::make_shared<ui::Label>(ui::Rect{W / 2 - 100, 14, 200, 22});
    cell->tLabel_->setAccessibilityIdentifier("tLabel");
    cell->tLabel_->setFont(ui::Font::systemFont(14));
    cell->tLabel_->setTextAlignment(ui::TextAlignment::Center);
    cell->tLabel_->setTextColor(rgb(23, 23, 23));
    cell->tLabel_->setText("大家都在看");
    cell->tView_->addSubview(cell->tLabel_);
    cell->tBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 13 - 60, 10, 60, 30});
    cell->tBtn_->setTitle("换一换");
    cell->tBtn_->setTitleColor(rgb(153, 153, 153));
    cell->tBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->tBtn_->addAction(ui::TouchUpInside,
                           fnd::bindWeak(cell.get(), [](MainPageTopicsCell& self, ui::Control&) { self.showOtherTopic(); }));
    cell->tView_->addSubview(cell->tBtn_);

    cell->myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 50, W, 166});
    cell->myScrollView_->setAccessibilityIdentifier("myScrollView");
    cell->myScrollView_->setBounces(false);
    cell->myScrollView_->setScrollsToTop(false);
    cell->myScrollView_->setShowsHorizontalScrollIndicator(false);
    cell->contentView()->addSubview(cell->myScrollView_);

    cell->footLine_ = lineViewForColor(rgb(238, 238, 238), {0, H - 10, W, 10});
    cell->contentView()->addSubview(cell->footLine_);
    return cell;
}

void MainPageTopicsCell::setupMainPageTopicsCell(const HomeFeedItem& item) {
    setSelectionStyle(SelectionStyle::None);
    if (!item.exists()) return;
    const fnd::Value posts = item.ts().value();
    // A reused cell given the same posts keeps its tiles and where it was scrolled to.
    if (!messageArray_.isNil() && (posts.sharesStorageWith(messageArray_) || posts == messageArray_)) return;
    messageArray_ = posts;
    removeAllSubviews(*myScrollView_);
    const size_t n = posts.isArray() ? posts.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const Post post(posts.at(i));
        auto tile = std::make_shared<ui::View>(ui::Rect{10 + i * kTileStep, 0, 129, 166});
        tile->setTag(static_cast<int64_t>(i));
        tile->setBackgroundColor(ui::Color::white());
        tile->setUserInteractionEnabled(true);
        const auto tag = static_cast<int64_t>(i);
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [tag](MainPageTopicsCell& self, ui::GestureRecognizer&) { self.productTapAction(tag); })));

        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 129, 110});
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setBackgroundColor(ui::Color::black());
        picture->setUserInteractionEnabled(false);
        picture->setImageWithURL(post.picList().at(0).img(), ui::Image::named("默认图500.png"));
        tile->addSubview(picture);

        auto title = std::make_shared<ui::Label>(ui::Rect{2, 119, 127, 13});
        title->setFont(ui::Font::systemFont(13));
        title->setNumberOfLines(2);
        title->setTextAlignment(ui::TextAlignment::Left);
        title->setTextColor(rgb(23, 23, 23));
        title->setBackgroundColor(ui::Color::white());
        title->setText(post.title());
        title->sizeToFit();
        tile->addSubview(title);
        myScrollView_->addSubview(tile);
    }
    myScrollView_->setContentSize({n * kTileStep + 10, 165});
    myScrollView_->setContentOffset({0, 0});
}

void MainPageTopicsCell::productTapAction(int64_t tag) {
    if (!topicAction_ || !messageArray_.isArray() || tag < 0 || static_cast<size_t>(tag) >= messageArray_.size()) return;
    auto action = topicAction_;
    action(Post(messageArray_.at(static_cast<size_t>(tag))));
}

void MainPageTopicsCell::showOtherTopic() {
    const double x = myScrollView_->contentOffset().x;
    double next = static_cast<int64_t>(x / kTileStep) * kTileStep + 2 * kTileStep;
    next = std::min(next, myScrollView_->contentSize().width - myScrollView_->frame().width());
    myScrollView_->setContentOffset({std::max(0.0, next), 0}, true);
}

}  // namespace zarv
