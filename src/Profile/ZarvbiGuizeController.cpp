/*
 * Fetches the coin rules when the view loads and draws them as numbered labels below the
 * navigation bar. The answer fills `rules_`, and `setupZarvbiViews` then rebuilds the labels from
 * it.
 */
#include "Profile/ZarvbiGuizeController.h"

#include "Category/ViewAddition.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Widgets/LabelOptions.h"
#include "ui/Image.h"

namespace zarv {

void ZarvbiGuizeController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const ui::Rect page = view()->bounds();
    contentView_ = std::make_shared<ui::View>(ui::Rect{0, 65, page.width(), page.height() - 65});
    // Placed below the bar in the view order, so the bar stays in front.
    view()->insertSubviewBelow(contentView_, headNavigationView());
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleDark);
        bar->setTitle("Zarv币攻略");
        bar->setupLeftImage(ui::Image::named("设置返回"));
    }
    env().network()->zarvMyZarvbiGuizeWithSuccess(
        fnd::bindWeak(this, [](ZarvbiGuizeController& self, int64_t, const std::string&, const fnd::Value& data) {
            // Clearing first means that an answer that is not an array leaves no rules and no
            // labels.
            self.rules_.clear();
            if (data.isArray())
                for (const auto& rule : data.items()) self.rules_.push_back(rule.isString() ? rule.stringValue() : std::string());
            self.setupZarvbiViews();
        }),
        nullptr);
}

void ZarvbiGuizeController::setupZarvbiViews() {
    // Labels are added anew on each run, so the old ones must go first or they would show through.
    removeAllSubviews(*contentView_);
    const double W = contentView_->bounds().width();
    size_t n = 0;
    for (const auto& rule : rules_) {
        // Counted up before use, so the first rule is number 1 at y = 80 + 40 = 120 and the second
        // is number 2 at 160.
        ++n;
        kitLabel(*contentView_, {.frame = {20, 80 + 40.0 * static_cast<double>(n), W - 20, 40}, .size = 15, .lines = 0,
                                 .text = std::to_string(n) + " : " + rule});
    }
}

}  // namespace zarv
