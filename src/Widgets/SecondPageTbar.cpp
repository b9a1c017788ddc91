/*
 * Lays out a row of title buttons with a sliding underline and reports each choice. The makers
 * first call build(), which puts the underline at index 0, then AddTarBarBtn() for each title;
 * tags and button positions are counted from that order, so other subviews would upset them. A
 * touch goes through TabBtnClick(), which moves the selection and the underline and then tells the
 * delegate. Subclasses can change the look, the button class and the delegate call through the
 * virtual methods.
 */
#include "Widgets/SecondPageTbar.h"

#include "Category/ColorHex.h"
#include "Widgets/TBarButton.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<SecondPageTbar> SecondPageTbar::tabbar() { return makeBar<SecondPageTbar>({}); }

std::shared_ptr<SecondPageTbar> SecondPageTbar::initWithArray(const std::vector<std::string>& titles) {
    return makeBar<SecondPageTbar>(titles);
}

SecondPageTbar::SecondPageTbar(ui::Rect frame) : ui::View(frame) {}

SecondPageTbar::Look SecondPageTbar::look() const {
    return {rgb(237, 87, 43), ui::Color::black(), ui::Font::systemFont(16), 2, 0.25};
}

std::shared_ptr<ui::Button> SecondPageTbar::makeButton() const { return std::make_shared<TBarButton>(); }

bool SecondPageTbar::isBarButton(const ui::View& view) const { return dynamic_cast<const TBarButton*>(&view) != nullptr; }

void SecondPageTbar::tellDelegate(int64_t index) {
    if (auto d = delegate()) d->tabBar(*this, index);
}

void SecondPageTbar::build() {
    if (bottomView()) return;
    auto underline = makeKitView({.background = look().selectedColor});
    insertSubview(underline, 0);
    bottomView_ = underline;
}

void SecondPageTbar::AddTarBarBtn(const std::string& title) {
    const Look l = look();
    auto button = makeButton();
    button->setTitle(title, ui::Normal);
    button->setTitleColor(l.normalColor, ui::Normal);
    button->setTitleColor(l.selectedColor, ui::Selected);
    button->titleLabel()->setFont(l.font);
    // The bar holds the button and the button its action, so the action holds the bar weakly to
    // avoid a cycle.
    button->addAction(ui::TouchDown, fnd::bindWeak(this, [](SecondPageTbar& self, ui::Control& sender) {
                          if (auto* b = dynamic_cast<ui::Button*>(&sender)) self.TabBtnClick(*b);
                      }));
    addSubview(button);
    setNeedsLayout();
    // The count includes the underline and the new button: the first title sees 2 subviews and
    // gets tag 0, the third sees 4 and gets tag 2.
    button->setTag(static_cast<int64_t>(subviews().size()) - 2);
    if (subviews().size() == 2) TabBtnClick(*button);
}

ui::Rect SecondPageTbar::underlineFrame(int64_t index) const {
    const double u = look().underlineHeight;
    return {static_cast<double>(index) * btnW_, btnH_ - u, btnW_, u};
}

void SecondPageTbar::layoutSubviews() {
    const auto& views = subviews();
    if (views.size() < 2) return;  // no titles: nothing to share the width among
    // The underline takes no share: 300 points with three titles means four subviews, so each
    // button is 100 wide and the third, at i = 3, starts at 200.
    btnW_ = bounds().width() / static_cast<double>(views.size() - 1);
    btnH_ = bounds().height();
    for (size_t i = 0; i < views.size(); ++i)
        if (isBarButton(*views[i])) views[i]->setFrame({btnW_ * static_cast<double>(i - 1), 0, btnW_, btnH_});
    // The underline stays under the chosen title.
    auto chosen = lastBtn();
    if (auto underline = bottomView()) underline->setFrame(underlineFrame(chosen ? chosen->tag() : 0));
}

void SecondPageTbar::TabBtnClick(ui::Button& button) {
    // Deselecting comes first so that a second touch on the chosen title leaves it selected.
    if (auto previous = lastBtn()) previous->setSelected(false);
    button.setSelected(true);
    lastBtn_ = std::static_pointer_cast<ui::Button>(button.shared_from_this());
    const int64_t index = button.tag();
    ui::Animation::animateWithDuration(look().animationSeconds, fnd::bindWeak(this, [index](SecondPageTbar& self) {
                                           if (auto underline = self.bottomView()) underline->setFrame(self.underlineFrame(index));
                                       }));
    tellDelegate(index);
}

}  // namespace zarv
