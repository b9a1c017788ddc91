/*
 * Makes, fills and places the pieces that post-summary rows share. Views are created once by the
 * make functions and handed back in plain structs that the row keeps; the fill functions then
 * write a post into them and return the circle or author for the row's tap callbacks. The counts
 * have no useful position until placeCounts runs, and it measures their texts, so it must follow
 * fillAuthor.
 */
#include "Widgets/ZoomTopicRowParts.h"

#include <string>
#include <vector>

#include "Category/SafeAccess.h"
#include "Category/ViewAddition.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

// The returned view has no parent yet; the caller adds it, whereas makeAuthor adds its views to
// the row itself.
ZoomTopicRowParts::SourceLine ZoomTopicRowParts::makeSourceLine(double width, double contentWidth, std::function<void()> onTap) {
    SourceLine line;
    line.view = makeKitView({.frame = {10, 10, width, 20}});
    line.badge = kitLabel(*line.view, {.frame = {0, 2, 30, 16}, .size = 12, .color = ui::Color::white(),
                                       .alignment = ui::TextAlignment::Center, .text = "来自", .background = Palette::brand});
    line.badge->setCornerRadius(1);
    line.badge->setClipsToBounds(true);
    line.content = kitLabel(*line.view, {.frame = {36, 0, contentWidth, 20}, .size = 12, .color = Palette::secondary});
    line.view->setUserInteractionEnabled(true);
    line.view->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([onTap = std::move(onTap)](ui::GestureRecognizer&) { onTap(); }));
    return line;
}

ZoomSummary ZoomTopicRowParts::fillSourceLine(const Post& post, bool isCommIn, const SourceLine& line, ui::View& hot) {
    line.view->setHidden(isCommIn);
    hot.setHidden(!isCommIn);
    // Badges are made afresh on each fill, so those of the previous post must go first or they
    // would pile up in a reused row.
    removeAllSubviews(hot);
    if (isCommIn) {
        const fnd::Value append = post.hotIcons();
        // A value that is not an array yields no badges. The position follows the index, 14 wide
        // every 16 points, so a skipped entry at index 1 leaves a blank slot at x = 16.
        for (size_t i = 0; append.isArray() && i < append.size(); ++i) {
            const fnd::Value& address = append.at(i);
            if (!address.isString()) continue;
            kitImageView(hot, {.frame = {16.0 * static_cast<double>(i), 1, 14, 14},
                               .contentMode = ui::ContentMode::ScaleAspectFill,
                               .background = ui::Color::white()})
                ->setImageWithURL(address.stringValue(), nullptr);
        }
        return {};
    }
    const ZoomSummary circle = post.community();
    const bool hasCircle = circle.exists();
    line.view->setHidden(!hasCircle);
    line.content->setHidden(!hasCircle);
    if (hasCircle) line.content->setText(circle.nick());
    return circle;
}

void ZoomTopicRowParts::showPictureCount(ui::Label& label, int32_t picnum) {
    ui::AttributedText text(std::to_string(picnum) + "张");
    const int64_t length = fnd::Utf16::length(text.string());
    // Lengths are in UTF-16 units, where 张 counts as 1 though it takes three bytes in UTF-8. For
    // "12张" the length is 3: the label's font covers {0, 3}, then the small one is put on {2, 1}.
    // The ranges overlap, so their order matters.
    text.addFont({0, length}, label.font());
    text.addFont({length - 1, 1}, ui::Font::systemFont(9));
    label.setAttributedText(text);
}

ZoomTopicRowParts::Author ZoomTopicRowParts::makeAuthor(ui::View& row, double headX, double nickX, double nickWidth,
                                                        std::function<void()> onHead) {
    Author author;
    author.head = kitImageView(row, {.frame = {headX, 0, 25, 25}, .cornerRadius = 12.5, .clips = true});
    author.head->setUserInteractionEnabled(true);
    author.head->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([onHead = std::move(onHead)](ui::GestureRecognizer&) { onHead(); }));
    author.nick = kitLabel(row, {.frame = {nickX, 0, nickWidth, 25}, .size = 13, .color = Palette::muted});
    // Zero x and a width of 8 are placeholders that placeCounts replaces.
    const LabelOptions count{.frame = {0, 0, 8, 25}, .size = 10, .color = Palette::secondary};
    author.replyIcon = kitImageView(row, {.frame = {0, 7, 12, 11}, .image = ui::Image::named("圈子评论icon")});
    author.reply = kitLabel(row, count);
    author.praiseIcon = kitImageView(row, {.frame = {0, 7, 12, 11}, .image = ui::Image::named("圈子点赞icon")});
    author.praise = kitLabel(row, count);
    return author;
}

User ZoomTopicRowParts::fillAuthor(const Post& post, const Author& author) {
    const User user = post.author();
    author.head->setImageWithURL(user.head(), ui::Image::named("默认图500.png"));
    author.nick->setText(user.nick());
    author.reply->setText(std::to_string(post.replyCount()));
    author.praise->setText(std::to_string(post.praiseCount()));
    return user;
}

void ZoomTopicRowParts::placeCounts(const Author& author, double right, double height) {
    // Works leftwards: right is captured by reference, so the second call starts where the first
    // ended. With right = 355 and 12 likes, the label is 16 wide at 339, its icon is at 324, and
    // the replies then end at 316.
    auto place = [&right, height](ui::Label& count, ui::ImageView& icon) {
        const double width = 8.0 * static_cast<double>(fnd::Utf16::length(count.text()));
        count.setFrame({right - width, 0, width, height});
        icon.setFrame({right - width - 3 - 12, 7, 12, 11});
        right = right - width - 3 - 12 - 8;
    };
    place(*author.praise, *author.praiseIcon);
    place(*author.reply, *author.replyIcon);
}

}  // namespace zarv
