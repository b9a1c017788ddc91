#include "Post/PostFootBar.h"

#include "Category/ColorHex.h"
#include "Category/ViewFrame.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

PostFootBar PostFootBar::make(double barWidth, double barTop, const std::string& prompt, std::function<void()> replyBoxTapped,
                              std::function<void()> commentTapped) {
    PostFootBar bar;
    bar.view = std::make_shared<ui::View>(ui::Rect{0, barTop, barWidth, kHeight});
    bar.view->setBackgroundColor(rgb(240, 239, 239));
    auto rule = std::make_shared<ui::View>(ui::Rect{0, 0, barWidth, 0.5});
    rule->setBackgroundColor(rgb(178, 178, 178));
    bar.view->addSubview(rule);

    bar.replyBox = std::make_shared<ui::View>(ui::Rect{10, 7, barWidth - 120, 35});
    bar.replyBox->setAccessibilityIdentifier("footTextView");
    bar.replyBox->setBackgroundColor(ui::Color::white());
    bar.replyBox->setCornerRadius(2);
    bar.replyBox->setClipsToBounds(true);
    bar.replyBox->setUserInteractionEnabled(true);
    bar.replyBox->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [tapped = std::move(replyBoxTapped)](ui::GestureRecognizer&) {
            if (tapped) tapped();
        }));
    bar.view->addSubview(bar.replyBox);
    bar.promptLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, width(*bar.replyBox) - 10, 15});
    bar.promptLabel->setAccessibilityIdentifier("footTextLab");
    bar.promptLabel->setFont(ui::Font::systemFont(15));
    bar.promptLabel->setTextColor(rgb(146, 146, 146));
    bar.promptLabel->setBackgroundColor(ui::Color::clear());
    bar.promptLabel->setText(prompt);
    bar.promptLabel->setUserInteractionEnabled(false);
    bar.replyBox->addSubview(bar.promptLabel);

    bar.likeHolder = std::make_shared<ui::View>(ui::Rect{barWidth - 50, 7, 40, 35});
    bar.likeHolder->setAccessibilityIdentifier("zanMainView");
    bar.view->addSubview(bar.likeHolder);
    bar.likeButton = std::make_shared<ui::Button>(bar.likeHolder->bounds());
    bar.likeButton->setAccessibilityIdentifier("zanBtn");
    bar.likeButton->setImage(ui::Image::named("帖子_赞"), ui::Normal);
    bar.likeButton->setImage(ui::Image::named("帖子_赞按下效果"), ui::Highlighted);
    bar.likeButton->setCornerRadius(2);
    bar.likeButton->setClipsToBounds(true);
    bar.likeHolder->addSubview(bar.likeButton);

    bar.commentButton = std::make_shared<ui::Button>(ui::Rect{left(*bar.likeHolder) - 50, top(*bar.likeHolder), 40, 35});
    bar.commentButton->setAccessibilityIdentifier("showPLBtn");
    bar.commentButton->setImage(ui::Image::named("帖子_评论"), ui::Normal);
    bar.commentButton->setImage(ui::Image::named("帖子_评论"), ui::Highlighted);
    bar.commentButton->setCornerRadius(2);
    bar.commentButton->setClipsToBounds(true);
    bar.commentButton->addAction(ui::TouchUpInside, [tapped = std::move(commentTapped)](ui::Control&) {
        if (tapped) tapped();
    });
    bar.view->addSubview(bar.commentButton);
    bar.commentHint =
        QAVReadHintView::readHintViewWithCenterPoint({right(*bar.commentButton) - 7, top(*bar.commentButton) + 2});
    bar.commentHint->setAccessibilityIdentifier("showPLHint");
    bar.commentHint->setIsCanPoint(false);
    bar.view->addSubview(bar.commentHint);
    return bar;
}

}  // namespace zarv
