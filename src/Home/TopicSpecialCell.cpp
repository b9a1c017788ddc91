#include "Home/TopicSpecialCell.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

ui::Font topicSpecialCellTitleFont() { return ui::Font::boldSystemFont(19); }
int32_t topicSpecialCellTitleWidth() { return static_cast<int32_t>(screenWidth() - 30); }
// The picture's height for the screen: W × 0.50625 (single precision) + 15.
double topicSpecialCellPictureHeight() { return std::trunc(screenWidth() * static_cast<double>(0.50625f) + 15); }
double topicSpecialCellTitleHeight(const fnd::Value& title) {
    return VOZedor::labSizeWithStr(title, topicSpecialCellTitleFont(), topicSpecialCellTitleWidth(), 5, 2).height;
}

std::shared_ptr<ui::Label> unplacedLabel(double size, ui::Color color) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

}  // namespace

TopicSpecialCell::TopicSpecialCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TopicSpecialCell> TopicSpecialCell::create() {
    auto cell = std::make_shared<TopicSpecialCell>();
    auto& c = *cell;
    const double W = screenWidth();
    c.setFrame({0, 0, W, 100});
    c.contentView()->setFrame(c.bounds());
    c.setBackgroundColor(ui::Color::white());
    c.bigImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, topicSpecialCellPictureHeight()});
    c.bigImageView_->setAccessibilityIdentifier("bigImageView");
    c.bigImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c.bigImageView_->setClipsToBounds(true);
    c.contentView()->addSubview(c.bigImageView_);
    c.titleLab_ = std::make_shared<ui::Label>();
    c.titleLab_->setAccessibilityIdentifier("titleLab");
    c.contentView()->addSubview(c.titleLab_);

    c.userMessageView_ = std::make_shared<ui::View>(ui::Rect{15, 0, W - 30, 25});
    c.userMessageView_->setAccessibilityIdentifier("userMessageView");
    c.contentView()->addSubview(c.userMessageView_);
    c.userHeadImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 25, 25});
    c.userHeadImageView_->setAccessibilityIdentifier("userHeadImageView");
    c.userMessageView_->addSubview(c.userHeadImageView_);
    c.userNameLab_ = unplacedLabel(13, rgb(94, 94, 94));
    c.userNameLab_->setAccessibilityIdentifier("userNameLab");
    c.userNameLab_->setFrame({33, 0, 110, 25});
    c.userMessageView_->addSubview(c.userNameLab_);
    c.communityLab_ = unplacedLabel(12, rgb(153, 153, 153));
    c.communityLab_->setAccessibilityIdentifier("communityLab");
    c.communityLab_->setFrame({146, 0, 90, 25});
    c.communityLab_->setUserInteractionEnabled(true);
    c.communityLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TopicSpecialCell& self, ui::GestureRecognizer&) { self.fromAction(); })));
    c.userMessageView_->addSubview(c.communityLab_);
    c.replyCaption_ = unplacedLabel(12, rgb(153, 153, 153));
    c.replyCaption_->setText("评论");
    c.praiseCaption_ = unplacedLabel(12, rgb(153, 153, 153));
    c.praiseCaption_->setText("赞");
    c.replyLab_ = unplacedLabel(12, rgb(153, 153, 153));
    c.replyLab_->setAccessibilityIdentifier("replyLab");
    c.praiseLab_ = unplacedLabel(12, rgb(153, 153, 153));
    c.praiseLab_->setAccessibilityIdentifier("praiseLab");
    for (const auto& l : {c.replyCaption_, c.replyLab_, c.praiseCaption_, c.praiseLab_}) c.userMessageView_->addSubview(l);

    // The look set once: a round head that takes taps, a bold title of two lines at most.
    c.userHeadImageView_->setUserInteractionEnabled(true);
    c.userHeadImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TopicSpecialCell& self, ui::GestureRecognizer&) { self.userHeadAction(); })));
    c.userHeadImageView_->setCornerRadius(12.5);
    c.userHeadImageView_->setClipsToBounds(true);
    c.titleLab_->setFont(topicSpecialCellTitleFont());
    c.titleLab_->setNumberOfLines(2);
    return cell;
}

void TopicSpecialCell::setupTopicSpecialCell(const Post& post) {
    const double W = screenWidth();
    setSelectionStyle(SelectionStyle::None);

    const auto title = post.titleValue();
    if (title.isString()) {
        ui::AttributedText text(title.stringValue());
        text.addFont(text.wholeRange(), topicSpecialCellTitleFont());
        text.addColor(text.wholeRange(), rgb(71, 71, 71));
        text.addLineSpacing(text.wholeRange(), topicSpecialCellTitleHeight(title) < 30 ? 0 : 5);
        titleLab_->setAttributedText(text);
    } else {
        titleLab_->setAttributedText(ui::AttributedText());
    }
    community_ = post.community();
    communityLab_->setText(stringValueForKey(community_, "name"));

    const RecordList<Picture> pics = post.picList();
    if (!pics.empty()) {
        bigImageView_->setImageWithURL(pics.at(0).img(), ui::Image::named("默认图500.png"));
        firstImgAspect_ = 0;
    } else {
        bigImageView_->setImage(nullptr);
        firstImgAspect_ = W;
    }

    const User author = post.author();
    user_ = author.value();
    userNameLab_->setText(author.nick());
    userHeadImageView_->setImageWithURL(author.head(), ui::Image::named("默认图500.png"));

    const auto reply = std::to_string(post.replyCount());
    replyLab_->setText(reply);
    replyLabWidth_ = 8.0 * static_cast<double>(reply.size());
    const auto praise = std::to_string(post.praiseCount());
    praiseLab_->setText(praise);
    praiseLabWidth_ = 8.0 * static_cast<double>(praise.size());
    layoutRow(post);
}

void TopicSpecialCell::layoutRow(const Post& post) {
    const double W = screenWidth();
    // The picture takes no height while firstImgAspect is W.
    const double picture = firstImgAspect_ == 0 ? topicSpecialCellPictureHeight() : 0;
    bigImageView_->setHidden(picture == 0);
    setHeight(*bigImageView_, picture);
    titleLab_->setFrame({15, picture + 10, static_cast<double>(topicSpecialCellTitleWidth()), 0});
    titleLab_->sizeToFit();
    setWidth(*titleLab_, topicSpecialCellTitleWidth());

    // The author line keeps to the bottom of the row's height: 25 high, 20 above the end.
    const double rowHeight = topicSpecialCellHeight(post);
    setHeight(*this, rowHeight);
    contentView()->setFrame({0, 0, W, rowHeight});
    setTop(*userMessageView_, rowHeight - 20 - 25);

    // Counts from the right: "评论 N  赞 M".
    const double w = width(*userMessageView_);
    praiseLab_->setFrame({w - praiseLabWidth_, 0, praiseLabWidth_, 25});
    praiseCaption_->setFrame({left(*praiseLab_) - 16, 0, 14, 25});
    replyLab_->setFrame({left(*praiseCaption_) - 12 - replyLabWidth_, 0, replyLabWidth_, 25});
    replyCaption_->setFrame({left(*replyLab_) - 28, 0, 26, 25});
}

int32_t TopicSpecialCell::topicSpecialCellHeight(const Post& post) {
    const double p = !post.picList().empty() ? topicSpecialCellPictureHeight() + 10 : 10;
    double t = topicSpecialCellTitleHeight(post.titleValue());
    if (t < 30) t -= 5;
    return static_cast<int32_t>(p + t) + 57;
}

void TopicSpecialCell::fromAction() {
    if (fromLabAction_ && !community_.isNilOrNull()) fromLabAction_(community_);
}

void TopicSpecialCell::userHeadAction() {
    if (userHeadImageViewAction_ && !user_.isNilOrNull()) userHeadImageViewAction_(user_);
}

}  // namespace zarv
