/*
 * Shows the fixed categories as a scrolling grid of buttons and collects the choices. viewDidLoad
 * lays out the page and then calls loadServerMessage, which fills list_ and has showAllBtn create
 * the buttons. Their taps come back through choose(), which keeps selected_ in order. The next
 * button joins the chosen ids, sends them and closes the page without waiting for a reply.
 */
#include "App/InterestSelectViewController.h"

#include <algorithm>
#include <cmath>

#include "App/AppShell.h"
#include "App/MainTabBarViewController.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/TopicCategory.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"

namespace zarv {

namespace {

// Distance between the left edges of neighbouring buttons: 60 points of button and 52 of gap. The
// row width follows from it as 2 * 112 + 60 = 284, so change them together.
constexpr double kPitchX = 112;
constexpr double kPitchY = 105;
constexpr double kInterestSelectTopInset = 55;
// Three buttons of 60 points at a pitch of 112.
constexpr double kRowWidth = 284;

}  // namespace

std::vector<TopicCategory> InterestSelectViewController::categories() {
    // The order here is the order on screen. The ids are sent to the server and choose() removes
    // by id, so they must stay unique.
    static const std::pair<int64_t, const char*> kCategories[] = {
        {1444969786829, "腕表"}, {1444969786836, "美酒"}, {1447641410584, "工具"}, {1444969786832, "穿搭"},
        {1447641410377, "美食"}, {1444969786838, "运动"}, {1447641411355, "玩物"}, {1444969786833, "家居"},
        {1447641409572, "文具"}, {1447641409571, "厨具"}, {1447641409985, "影音"},
    };
    std::vector<TopicCategory> list;
    for (const auto& [id, name] : kCategories) list.emplace_back(fnd::Value::dict({{"id", id}, {"name", name}}));
    return list;
}

void InterestSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const ui::Rect page = view()->bounds();
    // Must run before the layout below, since the title, the subtitle and the scroll view are all
    // placed from titleTop_.
    if (page.height() < 500) titleTop_ = 80;
    if (auto bar = headNavigationView()) bar->setHidden(true);
    view()->setBackgroundColor(Palette::ink);

    titleLabel_ = kitLabel(*view(), {.frame = {0, titleTop_, page.width(), 24}, .size = 20, .weight = FontWeight::Bold,
                                     .color = ui::Color::white(), .alignment = ui::TextAlignment::Center, .text = "选择你感兴趣的"});
    kitLabel(*view(), {.frame = {0, titleTop_ + 32, page.width(), 16}, .size = 13, .color = ui::Color::white(0.6),
                       .alignment = ui::TextAlignment::Center, .text = "我们将为你推荐更多好物"});

    // The 80 points left at the bottom hold the next button. On a page 667 high with titleTop_ 40,
    // the scroll view runs from 90 to 587 and the button from 602 to 642.
    const double scrollTop = titleTop_ + 50;
    myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, scrollTop, page.width(), page.height() - scrollTop - 80});
    myScrollView_->setAccessibilityIdentifier("page.scroller");
    view()->addSubview(myScrollView_);

    nextBtn_ = kitButton(*view(), {.frame = {(page.width() - 200) / 2, page.height() - 65, 200, 40}, .title = "进入Zarv",
                                   .titleColor = ui::Color::white(), .cornerRadius = 20, .borderWidth = 1,
                                   .borderColor = ui::Color::white(),
                                   .action = fnd::bindWeak(this, &InterestSelectViewController::nextBtnAction), .id = "form.next"});

    selected_.clear();
    loadServerMessage();
}

// Needs myScrollView_, which viewDidLoad creates before calling this.
void InterestSelectViewController::loadServerMessage() {
    list_ = categories();
    showAllBtn();
}

void InterestSelectViewController::showAllBtn() {
    const double W = myScrollView_->bounds().width();
    // Centres the row on a whole point: a width of 375 gives (375 - 284) * 0.5 = 45.5, cut to 45.
    const double margin = std::trunc((W - kRowWidth) * 0.5);
    const size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
        // The remainder gives the column and the integer quotient the row. With margin 45, index 4
        // is column 1, row 1, at x = 112 + 45 = 157 and y = 105 + 55 = 160.
        const ui::Point point{static_cast<double>(i % 3) * kPitchX + margin, static_cast<double>(i / 3) * kPitchY + kInterestSelectTopInset};
        auto button = InterestSelectBtnView::initWithPoint(point, list_[i]);
        button->setTag(static_cast<int64_t>(i));
        // Starts transparent so that the animation below can fade the button in.
        button->setAlpha(0);
        // The controller holds the buttons and they hold this callback, so a strong capture would
        // be a cycle.
        button->setSelectAction(fnd::bindWeak(this, [](InterestSelectViewController& self, bool selected,
                                                       const TopicCategory& category) { self.choose(selected, category); }));
        button->showSelfInView(myScrollView_);
        ui::Animation::animateWithDuration(0.3, fnd::bindWeak(button.get(), [](InterestSelectBtnView& b) { b.setAlpha(1); }));
        buttons_.push_back(button);
    }
    // Rounds up so a partly filled last row can be scrolled to: 11 buttons need 4 rows, giving a
    // height of 4 * 105 + 55 = 475.
    const double rows = std::ceil(static_cast<double>(n) / 3);
    myScrollView_->setContentSize({W, rows * kPitchY + kInterestSelectTopInset});
}

// Appending keeps the order of choice; a category deselected and chosen again moves to the end.
// Deselecting one that is not in the list changes nothing.
void InterestSelectViewController::choose(bool selected, const TopicCategory& category) {
    const int64_t id = category.id();
    if (selected) {
        selected_.push_back(category);
        return;
    }
    selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                   [id](const TopicCategory& c) { return c.id() == id; }),
                    selected_.end());
}

void InterestSelectViewController::nextBtnAction() {
    std::string ids;
    // Each id is followed by a comma and the last comma is removed afterwards, so ids 12 and 34
    // would become "12,34". With nothing chosen the string stays empty and is still sent.
    for (const auto& category : selected_) ids += std::to_string(category.id()) + ",";
    if (ids.size() > 1) ids.pop_back();
    AppShell::tabBar()->setShowInterestSelectViewController(false);
    // No callbacks are passed, so neither success nor failure of the request affects leaving the
    // page.
    env().network()->categoryInterestedCategoryIds(ids, nullptr, nullptr);
    selectOver();
}

// The first-login state is cleared before the page is dismissed.
void InterestSelectViewController::selectOver() {
    QAVLoginUtil::setFirstLoginStateNO();
    dismissViewController(true);
}

}  // namespace zarv
