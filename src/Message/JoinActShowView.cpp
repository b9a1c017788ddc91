/*
 * Builds one join card as a stack of subviews: a half-transparent strip, the avatar, one line of
 * text and a button over the whole card. The factory stores the page and group before build()
 * runs, and the page is held weakly, so a card still on show doesn't keep its page alive.
 */
#include "Message/JoinActShowView.h"

#include "Category/SafeAccess.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

std::shared_ptr<JoinActShowView> JoinActShowView::joinActViewFor(const fnd::Value& record,
                                                                 const std::shared_ptr<ui::ViewController>& vc, int64_t gid,
                                                                 double width) {
    auto view = std::make_shared<JoinActShowView>();
    view->gid_ = gid;
    view->vc_ = vc;
    view->build(record, width);
    return view;
}

void JoinActShowView::build(const fnd::Value& record, double w) {
    setFrame({0, 0, w, kHeight});
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);
    kitView(*this, {.frame = bounds(), .background = ui::Color::rgba(0, 0, 0, 0.5)});
    headView_ = kitImageView(*this, {.frame = {10, 5, 25, 25}, .cornerRadius = 12.5, .clips = true, .id = "row.avatar"});
    headView_->setImageWithURL(stringValueForKey(record, "head"), ui::Image::named(kPlaceholder));
    contentLabel_ = kitLabel(*this, {.frame = {40, 10, w - 50, 15},
                                     .size = 11,
                                     .color = ui::Color::white(),
                                     .text = stringValueForKey(record, "content")});
    // Added last so that it lies in front of the avatar and text and takes the taps. The weak
    // binding keeps the button from owning the card that owns it.
    button_ = kitButton(*this, {.frame = bounds(), .action = fnd::bindWeak(this, &JoinActShowView::actionSelf)});
}

}  // namespace zarv
