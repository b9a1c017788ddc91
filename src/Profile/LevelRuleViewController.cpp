/*
 * Loads one user's level record and lays it out as a single scrolling column. viewDidLoad starts
 * the load, and a record that arrives goes to setupDengjiViewsWithMessage, which clears the
 * content view and builds it again. The add methods hand a running y from one to the next, so
 * their call order is the order on screen. Badges are the one late part: a badge gets its final
 * frame when its picture arrives, and the rows around it do not move.
 */
#include "Profile/LevelRuleViewController.h"

#include <cmath>
#include <cstdio>

#include "Category/ViewAddition.h"
#include "Core/AppEnvironment.h"
#include "Core/BindWeakBoth.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/LevelGuide.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/UserDefaults.h"
#include "ui/Label.h"

namespace zarv {

namespace {

const ui::Color kLevelRuleBand = rgb(241, 239, 239);

// The page's text: 15 points on white.
LabelOptions levelRuleText(ui::Rect frame, std::string text) {
    return {.frame = frame, .size = 15, .color = Palette::ink, .text = std::move(text), .background = ui::Color::white()};
}

// The rows stand on whole points.
double levelRuleStep(double y, double dy) { return std::floor(y + dy); }

}  // namespace

void LevelRuleViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("");
    const ui::Rect page = view()->bounds();
    contentView_ = std::make_shared<ui::View>(ui::Rect{0, 65, page.width(), page.height() - 65});
    view()->insertSubviewBelow(contentView_, headNavigationView());
    // Attached before start(), so the display handler is in place before the load can deliver a
    // record. It is bound weakly, so the load does not keep the page alive.
    load_.attach(*this, {.show = fnd::bindWeak(this, &LevelRuleViewController::setupDengjiViewsWithMessage)});
    auto call = load_.start();
    env().network()->zarvMyLevelRuleWithToUid(touid_, call.replies([](const fnd::Value& data) { return LevelGuide(data); }),
                                              call.failure());
}

// Returns the badge in a provisional frame, and the caller adds it to the page. The height h comes
// from the URL and the width from the picture's proportions: with h = 15, a 56 x 30 picture
// becomes 28 x 15. The x given by the caller is kept.
std::shared_ptr<ui::ImageView> LevelRuleViewController::badge(const std::string& url, ui::Rect frame, ui::ContentMode mode,
                                                              const std::shared_ptr<ui::View>& besides, double extraLift) {
    auto view = makeKitImageView({.frame = frame, .contentMode = mode, .background = ui::Color::white()});
    const double h = VOZedor::levelPicHeightWithPicURL(fnd::Value(url));
    view->setImageWithURL(
        url, nullptr,
        bindWeakBoth(view.get(), besides, [h, extraLift](ui::ImageView& v, ui::View& near, ui::ImagePtr image,
                                                         const std::string&, const std::string& asked) {
            // Only the picture last asked for this badge sets it.
            if (asked != v.imageURL()) return;
            // A failed load hides the badge. The height test also keeps the width calculation
            // below from dividing by zero.
            if (!image || image->size().height <= 0) {
                v.setHidden(true);
                return;
            }
            ui::Rect f = v.frame();
            f.size = {h * image->size().width / image->size().height, h};
            // Centres the badge on its neighbour, and a badge taller than 15 is raised by
            // extraLift. Beside a label at y = 22 with height 18, h = 15 gives 22 + 9 - 7.5 =
            // 23.5, while h = 20 with a lift of 1 gives 20.
            f.origin.y = near.frame().y() + near.frame().height() / 2 - h / 2 - (h > 15 ? extraLift : 0);
            v.setFrame(f);
            v.setHidden(false);
        }));
    return view;
}

void LevelRuleViewController::setupDengjiViewsWithMessage(const LevelGuide& message) {
    const double W = contentView_->bounds().width();
    // The old views go first, so a second record does not stack its rows on the first one's. The
    // scroll view is new as well, so the page starts at the top again.
    removeAllSubviews(*contentView_);
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, contentView_->frame().height()});
    scrollView_->setAccessibilityIdentifier("page.scroll");
    scrollView_->setBackgroundColor(ui::Color::white());
    contentView_->addSubview(scrollView_);
    double y = addScoreRow(message, 22);
    y = addTitle("升级指南", addBand(y));
    y = addLevelRows(message.levels(), y);
    y = addTitle("如何获得Zarv分?", addBand(y));
    y = addRuleRows(message.rules(), y);
    // addRuleRows draws a line above each row only, so this one closes the last row.
    addHairline(y);
    y = addNotes(message.notes(), levelRuleStep(y, 16));
    // Set last, because the height is known only after the notes are measured.
    scrollView_->setContentSize({W, y + 15});
}

// Each label is sized to its text before the next part takes its x from it: a score text ending at
// 120 puts the second label at 145. With that label 18 high, a row at y = 22 returns 22 + 18 + 22
// = 62.
double LevelRuleViewController::addScoreRow(const LevelGuide& message, double y) {
    const double W = scrollView_->bounds().width();
    const bool self = touid_ == env().selfUid();
    char line[128];
    std::snprintf(line, sizeof line, "%s的Zarv分: %d", self ? "我" : "TA", message.score());
    auto score = kitLabel(*scrollView_, levelRuleText({15, y, W, 15}, line));
    score->sizeToFit();
    auto current = kitLabel(*scrollView_, levelRuleText({score->frame().maxX() + 25, y, W, 15}, "目前等级"));
    current->sizeToFit();
    scrollView_->addSubview(badge(message.levelPictureURL(), {current->frame().maxX() + 8, y, 28, 15},
                                  ui::ContentMode::ScaleAspectFit, current, 1));
    return levelRuleStep(y, current->frame().height() + 22);
}

// The band takes 10 points and is followed by a gap of 22, so a band at 62 puts the title at 94.
double LevelRuleViewController::addBand(double y) {
    kitView(*scrollView_, {.frame = {0, y, scrollView_->bounds().width(), 10}, .background = kLevelRuleBand});
    return levelRuleStep(levelRuleStep(y, 10), 22);
}

double LevelRuleViewController::addTitle(const char* text, double y) {
    auto options = levelRuleText({0, y, scrollView_->bounds().width(), 17}, text);
    options.weight = FontWeight::Bold;
    options.alignment = ui::TextAlignment::Center;
    kitLabel(*scrollView_, options);
    return levelRuleStep(y, 17 + 22);
}

void LevelRuleViewController::addHairline(double y) {
    kitView(*scrollView_, {.frame = {0, y, scrollView_->bounds().width(), 0.5}, .background = Palette::hairline});
}

// Names end 35 points left of the page's middle and badges start 35 right of it: at W = 375 that
// is 152.5 and 222.5. The x is worked out after sizeToFit because it depends on the fitted width.
// An empty list returns y unchanged.
double LevelRuleViewController::addLevelRows(const RecordList<LevelGuideEntry>& levels, double y) {
    const double W = scrollView_->bounds().width();
    for (const LevelGuideEntry level : levels) {
        addHairline(y);
        auto options = levelRuleText({0, y + 18, W, 15}, level.content());
        options.alignment = ui::TextAlignment::Right;
        auto name = makeKitLabel(options);
        name->sizeToFit();
        ui::Rect f = name->frame();
        f.origin.x = W / 2 - 35 - f.width();
        name->setFrame(f);
        scrollView_->addSubview(name);
        scrollView_->addSubview(badge(level.levelPictureURL(), {f.maxX() + 70, y + 18, 50, 15},
                                      ui::ContentMode::ScaleAspectFill, name, 0));
        y = levelRuleStep(y, 50);
    }
    return y;
}

double LevelRuleViewController::addRuleRows(const RecordList<LevelGuideEntry>& rules, double y) {
    const double W = scrollView_->bounds().width();
    for (const LevelGuideEntry rule : rules) {
        addHairline(y);
        auto row = std::make_shared<ui::View>(ui::Rect{0, y + 18, W, 25});
        kitLabel(*row, levelRuleText({15, 0, W, 15}, rule.content()));
        // Ends at W - 15, mirroring the left inset. Added after the rule's text, so its white
        // background covers any text that runs this far.
        auto points = levelRuleText({W - 115, 0, 100, 15}, rule.score());
        points.alignment = ui::TextAlignment::Right;
        kitLabel(*row, points);
        scrollView_->addSubview(row);
        y = levelRuleStep(y, 50);
    }
    return y;
}

double LevelRuleViewController::addNotes(const std::vector<std::string>& notes, double y) {
    const double W = scrollView_->bounds().width();
    for (const std::string& note : notes) {
        auto options = levelRuleText({15, y, W - 20, 15}, note);
        options.size = 13;
        options.color = Palette::secondary;
        options.lines = 0;
        auto label = kitLabel(*scrollView_, options);
        // The wrapped height decides where the next note goes: a note 32 high at y = 400 puts the
        // next one at 442.
        label->sizeToFit();
        y = levelRuleStep(y, label->frame().height() + 10);
    }
    return y;
}

}  // namespace zarv
