/*
 * Builds the foot bar as a struct of shared views, placing some of them by the frames of views
 * made earlier: the comment button by the like holder, the hint by the comment button. The order
 * of the steps therefore matters. The like button gets no action here, and the bar is not added to
 * any page; both are left to the caller.
 */
#include "Post/PostFootBar.h"

#include "Category/ColorHex.h"
#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

PostFootBar PostFootBar::make(double barWidth, double barTop, const std::string& prompt, std::function<void()> replyBoxTapped,
                              std::function<void()> commentTapped) {
    PostFootBar bar;
    bar.view = makeKitView({.frame = {0, barTop, barWidth, kHeight}, .background = Palette::groupBackground});
    kitView(*bar.view, {.frame = {0, 0, barWidth, 0.5}, .background = rgb(178, 178, 178)});

    // At a bar width of 375 the box runs from 10 to 265, the comment button from 275 to 315 and
    // the like holder from 325 to 365.
    bar.replyBox = kitView(*bar.view, {.frame = {10, 7, barWidth - 120, 35}, .background = ui::Color::white(), .cornerRadius = 2,
                                       .clips = true, .id = "post.replyField"});
    // The box is a plain view and not a button, so touches are turned on and a tap recognizer
    // stands in for an action.
    bar.replyBox->setUserInteractionEnabled(true);
    bar.replyBox->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [tapped = std::move(replyBoxTapped)](ui::GestureRecognizer&) {
            // An empty callback is allowed and makes the tap do nothing; calling it unchecked
            // would throw.
            if (tapped) tapped();
        }));
    bar.promptLabel = kitLabel(*bar.replyBox, {.frame = {10, 10, width(*bar.replyBox) - 10, 15}, .size = 15,
                                               .color = rgb(146, 146, 146), .text = prompt, .id = "post.replyPrompt"});

    bar.likeHolder = kitView(*bar.view, {.frame = {barWidth - 50, 7, 40, 35}, .id = "post.likeBar"});
    bar.likeButton = kitButton(*bar.likeHolder, {.frame = bar.likeHolder->bounds(), .image = ui::Image::named("帖子_赞"),
                                                 .cornerRadius = 2, .clips = true, .id = "post.like"});
    bar.likeButton->setImage(ui::Image::named("帖子_赞按下效果"), ui::Highlighted);

    bar.commentButton = kitButton(*bar.view, {.frame = {left(*bar.likeHolder) - 50, top(*bar.likeHolder), 40, 35},
                                              .image = ui::Image::named("帖子_评论"), .cornerRadius = 2, .clips = true,
                                              .action = [tapped = std::move(commentTapped)] {
                                                  if (tapped) tapped();
                                              },
                                              .id = "post.comment"});
    bar.commentButton->setImage(ui::Image::named("帖子_评论"), ui::Highlighted);
    // The centre lies near the button's top right corner: at a bar width of 375 it is (308, 9).
    bar.commentHint =
        QAVReadHintView::readHintViewWithCenterPoint({right(*bar.commentButton) - 7, top(*bar.commentButton) + 2});
    bar.commentHint->setAccessibilityIdentifier("post.replyHint");
    bar.commentHint->setIsCanPoint(false);
    // Added to the bar and not to the button, whose clipping would cut off the part that reaches
    // over its edge.
    bar.view->addSubview(bar.commentHint);
    return bar;
}

}  // namespace zarv
