#include "Post/TieZiOriginalMessageRowParts.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

TieZiOriginalMessageRowParts::Writer TieZiOriginalMessageRowParts::makeWriter(ui::View& content, double W, double side,
                                                                              double headTop, double userTop) {
    Writer writer;
    writer.head = std::make_shared<ui::ImageView>(ui::Rect{(W - side) / 2, headTop, side, side});
    writer.head->setAccessibilityIdentifier("headImageView");
    writer.head->setCornerRadius(side / 2);
    writer.head->setClipsToBounds(true);
    content.addSubview(writer.head);
    writer.userView = std::make_shared<ui::View>(ui::Rect{0, userTop, W, 22});
    writer.userView->setAccessibilityIdentifier("userView");
    content.addSubview(writer.userView);
    writer.name = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 22});
    writer.name->setAccessibilityIdentifier("nameLab1");
    writer.name->setTextColor(rgb(23, 23, 23));
    writer.name->setFont(ui::Font::systemFont(17));
    writer.userView->addSubview(writer.name);
    return writer;
}

void TieZiOriginalMessageRowParts::fillWriter(const Writer& writer, const User& user) {
    writer.head->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    writer.name->setText(user.nick());
    setSize(*writer.name, writer.name->sizeThatFits({0, 0}));
}

TieZiOriginalMessageRowParts::Foot TieZiOriginalMessageRowParts::makeFoot(ui::View& content, double W, double followTop,
                                                                          double footTop, ui::Control::Action tapped) {
    Foot foot;
    foot.followBtn = std::make_shared<ui::Button>(ui::Rect{(W - 110) / 2, followTop, 110, 25});
    foot.followBtn->setAccessibilityIdentifier("followBtn");
    foot.followBtn->addAction(ui::TouchUpInside, std::move(tapped));
    content.addSubview(foot.followBtn);
    foot.footLine = std::make_shared<ui::View>(ui::Rect{50, footTop, W - 100, 0.5});
    foot.footLine->setAccessibilityIdentifier("footLineView");
    foot.footLine->setBackgroundColor(rgb(226, 226, 226));
    content.addSubview(foot.footLine);
    return foot;
}

void TieZiOriginalMessageRowParts::setupFollowTitle(ui::Button& button, int32_t state) {
    button.titleLabel()->setFont(ui::Font::systemFont(13));
    if (state != 0) {
        button.setImage(nullptr);
        button.setTitleEdgeInsets({0, 0, 0, 0});
        button.setTitle("已关注");
    } else {
        button.setImage(ui::Image::named("关注按钮+"));
        button.setTitleEdgeInsets({0, 6, 0, 0});
        button.setTitle("关注");
    }
}

}  // namespace zarv
