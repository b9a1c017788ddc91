/*
 * Builds and fills the pieces that both author rows share: the user line, the dividing band and
 * the strip of users. The make calls return structs of view handles for the cell to store, and the
 * fill calls write new data through those handles, so a make call has to come first.
 */
#include "Post/TieZiMasterRowParts.h"

#include <string>

#include "Core/PraiseInfo.h"
#include "Core/User.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/ViewAddition.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/VideoGouZarvCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<ui::View> TieZiMasterRowParts::hairline(ui::View& parent, ui::Rect frame) {
    return kitView(parent, {.frame = frame, .background = Palette::hairline});
}

// headTapped is called without a check, so it must hold a function. timeX is counted from the left
// of frames.view, not of the content: with the view at 10 and timeX = W - 130, the 100-point label
// ends at W - 20.
TieZiMasterRowParts::UserRow TieZiMasterRowParts::makeUserRow(ui::View& content, double W, const UserRowFrames& frames,
                                                              std::function<void()> headTapped) {
    hairline(content, {10, 0, W - 20, 0.5});
    UserRow row;
    row.view = kitView(content, {.frame = frames.view});
    // Half the width as corner radius makes a square head round: 30 wide gives 15.
    row.head = kitImageView(*row.view, {.frame = frames.head, .cornerRadius = frames.head.width() / 2, .clips = true,
                                        .id = "row.avatar"});
    row.head->setUserInteractionEnabled(true);
    row.head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [tapped = std::move(headTapped)](ui::GestureRecognizer&) { tapped(); }));
    row.name = kitLabel(*row.view, {.frame = frames.name, .size = frames.nameSize, .id = "row.name"});
    row.time = kitLabel(*row.view, {.frame = {frames.timeX, 8, 100, 14}, .size = 10, .color = Palette::secondary,
                                    .alignment = ui::TextAlignment::Right, .id = "row.time"});
    return row;
}

void TieZiMasterRowParts::fillUserRow(const UserRow& row, const User& user, int64_t time) {
    row.head->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    row.name->setText(user.nick());
    row.time->setText(QAV_TimeStampCless::qavTimeStampWith(0, time));
}

// The lower line starts at 9.5 so that its half point ends on the band's edge at 10.
std::shared_ptr<ui::View> TieZiMasterRowParts::addBand(ui::View& content, double y, double W) {
    auto band = kitView(content, {.frame = {0, y, W, 10}, .background = Palette::lightBackground});
    hairline(*band, {0, 0, W, 0.5});
    hairline(*band, {0, 9.5, W, 0.5});
    return band;
}

TieZiMasterRowParts::HookedStrip TieZiMasterRowParts::makeHookedStrip(ui::View& content, double y, double W) {
    HookedStrip strip;
    strip.view = kitView(content, {.frame = {0, y, W, 58}, .id = "post.hookedStrip"});
    strip.count = kitLabel(*strip.view, {.frame = {10, 14, 40, 30}, .size = 21, .alignment = ui::TextAlignment::Center,
                                         .id = "post.hookedCount"});
    strip.users = kitView(*strip.view, {.frame = {55, 14, W - 60, 30}, .id = "post.hookedUsers"});
    return strip;
}

// Old user views are removed before the new layout, or repeated setups would pile them up. The
// strip hides by the user list, not by count: a count of 3 with no users shows nothing.
void TieZiMasterRowParts::fillHookedStrip(const HookedStrip& strip, int64_t count, const PraiseInfo& praise, bool pictureRow) {
    strip.count->setText(std::to_string(count));
    removeAllSubviews(*strip.users);
    const RecordList<User> users = praise.users();
    strip.view->setHidden(users.empty());
    VideoGouZarvCell::layoutHookedStrip(*strip.users, users, pictureRow);
}

}  // namespace zarv
