#include "Profile/LevelRuleViewController.h"

#include <cmath>
#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "foundation/UserDefaults.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

const ui::Color kText = ui::Color::white(23 / 255.0);
const ui::Color kLevelRuleBand = ui::Color::rgba(241 / 255.0, 239 / 255.0, 239 / 255.0);
const ui::Color kHairline = ui::Color::white(226 / 255.0);

std::shared_ptr<ui::Label> textLabel(ui::Rect frame, const std::string& text, const ui::Font& font, ui::Color colour) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::white());
    label->setText(text);
    return label;
}

}  // namespace

void LevelRuleViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setTitle("");
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    contentView_ = std::make_shared<ui::View>(ui::Rect{0, 65, screen.width(), screen.height() - 65});
    view()->insertSubviewBelow(contentView_, headNavigationView());
    QAVNetworkUtil::sharedInstance()->zarvMyLevelRuleWithToUid(
        touid_,
        fnd::bindWeak(this, [](LevelRuleViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.setupDengjiViewsWithMessage(data);
        }),
        nullptr);
}

void LevelRuleViewController::btnLeft() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

std::shared_ptr<ui::ImageView> LevelRuleViewController::badge(const std::string& url, ui::Rect frame, ui::ContentMode mode,
                                                              const std::shared_ptr<ui::View>& besides, double extraLift) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setContentMode(mode);
    view->setBackgroundColor(ui::Color::white());
    const double h = VOZedor::levelPicHeightWithPicURL(fnd::Value(url));
    std::weak_ptr<ui::ImageView> weakView = view;
    std::weak_ptr<ui::View> weakBesides = besides;
    view->setImageWithURL(url, nullptr, [weakView, weakBesides, h, extraLift](ui::ImagePtr image, const std::string&, const std::string& asked) {
        auto v = weakView.lock();
        auto near = weakBesides.lock();
        // Only the picture last asked for this badge sets it.
        if (!v || !near || asked != v->imageURL()) return;
        if (!image || image->size().height <= 0) {
            v->setHidden(true);
            return;
        }
        ui::Rect f = v->frame();
        f.size = {h * image->size().width / image->size().height, h};
        f.origin.y = near->frame().y() + near->frame().height() / 2 - h / 2 - (h > 15 ? extraLift : 0);
        v->setFrame(f);
        v->setHidden(false);
    });
    return view;
}

void LevelRuleViewController::setupDengjiViewsWithMessage(const fnd::Value& message) {
    const double W = ui::Screen::main().bounds().width();
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(contentView_->subviews())) sub->removeFromSuperview();
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, W, contentView_->frame().height()});
    scrollView_->setBackgroundColor(ui::Color::white());
    contentView_->addSubview(scrollView_);
    double y = 22;
    auto add = [&](double dy) { y = std::floor(y + dy); };

    const bool self = touid_ == AppEnvironment::current().selfUid();
    char line[128];
    std::snprintf(line, sizeof line, "%s的Zarv分: %d", self ? "我" : "TA", intValueForKey(message, "score"));
    auto score = textLabel({15, y, W, 15}, line, ui::Font::systemFont(15), kText);
    score->setNumberOfLines(1);
    score->sizeToFit();
    scrollView_->addSubview(score);
    auto current = textLabel({score->frame().maxX() + 25, y, W, 15}, "目前等级", ui::Font::systemFont(15), kText);
    current->sizeToFit();
    scrollView_->addSubview(current);
    scrollView_->addSubview(badge(stringValueForKey(message, "levelpic"), {current->frame().maxX() + 8, y, 28, 15},
                                  ui::ContentMode::ScaleAspectFit, current, 1));
    add(current->frame().height() + 22);

    auto band = [&] {
        auto v = std::make_shared<ui::View>(ui::Rect{0, y, W, 10});
        v->setBackgroundColor(kLevelRuleBand);
        scrollView_->addSubview(v);
        add(10);
        add(22);
    };
    auto title = [&](const char* text) {
        auto label = textLabel({0, y, W, 17}, text, ui::Font::boldSystemFont(15), kText);
        label->setTextAlignment(ui::TextAlignment::Center);
        scrollView_->addSubview(label);
        add(17 + 22);
    };
    auto hairline = [&] {
        auto v = std::make_shared<ui::View>(ui::Rect{0, y, W, 0.5});
        v->setBackgroundColor(kHairline);
        scrollView_->addSubview(v);
    };

    band();
    title("升级指南");
    const fnd::Value levels = safeObjectForKey(message, "level");
    for (const auto& level : levels.items()) {
        hairline();
        auto name = textLabel({0, y + 18, W, 15}, stringValueForKey(level, "c"), ui::Font::systemFont(15), kText);
        name->setTextAlignment(ui::TextAlignment::Right);
        name->sizeToFit();
        ui::Rect f = name->frame();
        f.origin.x = W / 2 - 35 - f.width();
        name->setFrame(f);
        scrollView_->addSubview(name);
        scrollView_->addSubview(badge(stringValueForKey(level, "levelpic"), {f.maxX() + 70, y + 18, 50, 15},
                                      ui::ContentMode::ScaleAspectFill, name, 0));
        add(50);
    }
    band();
    title("如何获得Zarv分?");
    const fnd::Value rules = safeObjectForKey(message, "rules");
    for (const auto& rule : rules.items()) {
        hairline();
        auto row = std::make_shared<ui::View>(ui::Rect{0, y + 18, W, 25});
        row->addSubview(textLabel({15, 0, W, 15}, stringValueForKey(rule, "c"), ui::Font::systemFont(15), kText));
        auto points = textLabel({W - 115, 0, 100, 15}, stringValueForKey(rule, "score"), ui::Font::systemFont(15), kText);
        points->setTextAlignment(ui::TextAlignment::Right);
        row->addSubview(points);
        scrollView_->addSubview(row);
        add(50);
    }
    hairline();
    add(16);
    const fnd::Value notes = safeObjectForKey(message, "ps");
    for (const auto& note : notes.items()) {
        auto label = textLabel({15, y, W - 20, 15}, note.isString() ? note.stringValue() : std::string(),
                               ui::Font::systemFont(13), ui::Color::white(153 / 255.0));
        label->setNumberOfLines(0);
        label->sizeToFit();
        scrollView_->addSubview(label);
        add(label->frame().height() + 10);
    }
    scrollView_->setContentSize({W, y + 15});
}

}  // namespace zarv
