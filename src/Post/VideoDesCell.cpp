#include "Post/VideoDesCell.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/Post.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
const ui::Color kDesColor = ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0);
int32_t videoDesCellTextWidth() { return static_cast<int32_t>(std::trunc(ui::Screen::main().bounds().width() - 30)); }
}  // namespace

VideoDesCell::VideoDesCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<VideoDesCell> VideoDesCell::create() {
    auto cell = std::make_shared<VideoDesCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, 60});
    cell->setSelectionStyle(SelectionStyle::None);
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    // Nothing names the user this row could show: picture and name stay hidden.
    cell->userIcon_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 30, 30});
    cell->userIcon_->setAccessibilityIdentifier("userIcon");
    cell->userIcon_->setHidden(true);
    content->addSubview(cell->userIcon_);
    cell->userName_ = std::make_shared<ui::Label>(ui::Rect{55, 15, W - 70, 20});
    cell->userName_->setAccessibilityIdentifier("userName");
    cell->userName_->setHidden(true);
    content->addSubview(cell->userName_);
    cell->desLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 13, W - 30, 20});
    cell->desLabel_->setAccessibilityIdentifier("desLabel");
    cell->desLabel_->setNumberOfLines(2);
    cell->desLabel_->setFont(ui::Font::systemFont(14));
    cell->desLabel_->setTextColor(kDesColor);
    content->addSubview(cell->desLabel_);
    return cell;
}

void VideoDesCell::setVideoDesCellWithDict(const fnd::Value& post) {
    const ui::Font font = ui::Font::systemFont(14);
    desLabel_->setFont(font);
    desLabel_->setTextColor(kDesColor);
    const fnd::Value des = Post(post).desValue();
    if (!des.isString()) return;
    const ui::Size size = VOZedorLabel::labSizeWithStr(des, font, videoDesCellTextWidth(), 9, 2);
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.color = kDesColor;
    // A single line has no line spacing.
    attributes.lineSpacing = size.height < 35 ? 0 : 9;
    desLabel_->setTextAlignment(ui::TextAlignment::Justified);
    desLabel_->setAttributedText(ui::AttributedText(des.stringValue(), attributes));
    desLabel_->setFrame({15, 13, static_cast<double>(videoDesCellTextWidth()), size.height});
}

double VideoDesCell::setVideoDesCellHeightWithDict(const fnd::Value& post) {
    const double h = VOZedorLabel::labSizeWithStr(Post(post).desValue(), ui::Font::systemFont(14), videoDesCellTextWidth(), 9).height;
    return h < 30 ? h + 26 : h + 35;
}

void VideoDesCell::headImageClick() {
    // Nothing fills the user id: the tap leads nowhere until one is set.
    if (uidNum_ == 0) return;
    if (auto delegate = delegate_.lock()) delegate->videoDesDelegate(userIcon_, uidNum_);
}

}  // namespace zarv
