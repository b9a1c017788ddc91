/*
 * Collects named tags on a photo and turns them into a string and a list of records. A tap stores
 * its point, then a search page is laid over this one as a child, and its answer comes back
 * through a completion that adds, renames or removes a tag. Each tag is held twice, in tagArray_
 * for the results and as a subview of the tag area for display, so adding and removing must change
 * both. The tip depends on the subviews and the results depend on the array.
 */
#include "Publish/PhotoEditViewController.h"

#include <algorithm>
#include <cstdio>

#include "Publish/TagScreeningViewController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kTipHeight = 40;

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: it would match at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void PhotoEditViewController::setPhotoEditViewControllerCommid(int64_t commid, SuccessBlock success, CancelBlock cancel) {
    commid_ = commid;
    addTagSuccess_ = std::move(success);
    addTagCancel_ = std::move(cancel);
}

std::shared_ptr<ui::Button> PhotoEditViewController::headRightBtn() const {
    auto bar = headNavigationView();
    return bar ? bar->headBtnRight() : nullptr;
}

void PhotoEditViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar("添加标签", ui::Color::black())) {
        bar->setupRightStr("下一步");
        bar->setupRightEnabled(true);
        bar->headBtnRight()->setCornerRadius(2);
        bar->headBtnRight()->setClipsToBounds(true);
    }
    setupViews();
    setupParams();
}

void PhotoEditViewController::setupViews() {
    const ui::Rect bounds = view()->bounds();
    const double top = HeadNavigationView::barHeight();
    // The height left between the bar and the tip, with 20 points of margin; the lower limit of 1
    // keeps the photo's size positive on a very short page.
    const double room = std::max(1.0, bounds.height() - top - kTipHeight - 20);
    // The photo as wide as the page, or as high as the room allows, centred.
    double w = bounds.width(), h = w;
    // Without a usable picture the frame stays a square as wide as the page, and the division by
    // the picture's width is avoided.
    if (sourceImage_ && !sourceImage_->empty()) {
        const ui::Size size = sourceImage_->size();
        h = w * size.height / size.width;
        // With a page width of 375 and a room of 543, a 1000 x 2000 photo would be 750 high, so it
        // becomes 271.5 x 543.
        if (h > room) {
            h = room;
            w = h * size.width / size.height;
        }
    }
    const ui::Rect photoFrame{(bounds.width() - w) / 2, top + std::max(0.0, (room - h) / 2), w, h};
    photoImageView_ = kitImageView(*view(), {.frame = photoFrame, .image = sourceImage_,
                                             .contentMode = ui::ContentMode::ScaleToFill});

    // The tag area covers the photo exactly, so a tap's position in it is the position on the
    // photo.
    tagScrollView_ = std::make_shared<ui::ScrollView>(photoFrame);
    tagScrollView_->setAccessibilityIdentifier("photoEdit.tagArea");
    tagScrollView_->setContentSize(photoImageView_->frame().size);
    tagScrollView_->setScrollEnabled(false);
    tagScrollView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoEditViewController& self, ui::GestureRecognizer& g) {
            self.showCreateTagView(g.locationInView(self.tagScrollView_.get()));
        })));
    view()->addSubview(tagScrollView_);

    tipView_ = kitLabel(*view(), {.frame = {0, bounds.height() - kTipHeight - 10, bounds.width(), kTipHeight}, .size = 14,
                                  .color = ui::Color::white(1, 0.8), .alignment = ui::TextAlignment::Center, .text = "点击图片添加标签",
                                  .id = "photoEdit.tip"});

    // Made without a parent: showCreateTagView puts it in the tag area, and the end of the search
    // takes it out again.
    touchPointView_ = makeKitView({.frame = {0, 0, 8, 8}, .background = ui::Color::black(), .cornerRadius = 4, .clips = true,
                                   .id = "photoEdit.touchPoint"});
    kitView(*touchPointView_, {.frame = {2, 2, 4, 4}, .background = ui::Color::white(), .cornerRadius = 2});
}

void PhotoEditViewController::setupParams() { tagArray_.clear(); }

// The point is kept in touchPoint_ because addTag needs it only later, when the search answers.
void PhotoEditViewController::showCreateTagView(ui::Point point) {
    touchPoint_ = point;
    touchPointView_->setCenter(point);
    tagScrollView_->addSubview(touchPointView_);
    // The marker goes whether a name was chosen or the search was left.
    openScreening({}, [](PhotoEditViewController& self, bool done, const std::string& name) {
        if (done) self.addTag(name);
        self.touchPointView_->removeFromSuperview();
    });
}

void PhotoEditViewController::addTag(const std::string& name) {
    // The tag opens towards the middle of the photo, so that it stays on the photo.
    const int32_t side = touchPoint_.x < tagScrollView_->bounds().width() / 2 ? 1 : 0;
    // On a photo 300 points wide, a tap at x = 100 gives side 1 and one at x = 200 gives 0; the
    // exact middle, 150, counts as 0.
    auto tag = PhotoTagEditView::initTitle(name, touchPoint_, side);
    tagArray_.push_back(tag);
    tipViewUpdata();
    tag->setupPhotoTagAction(fnd::bindWeak(this, [](PhotoEditViewController& self, PhotoTagEditView& t) { self.tagTapped(t); }));
    tagScrollView_->addSubview(tag);
    // The tip looks at the subviews, so this call has to follow addSubview.
    tipViewUpdata();
}

// The search starts with the present title. The tag is bound weakly, as it may be gone by the time
// the search answers. Leaving the search changes nothing, while confirming an empty name deletes
// the tag.
void PhotoEditViewController::tagTapped(PhotoTagEditView& tagView) {
    openScreening(tagView.titleStr(),
                  fnd::bindWeak(&tagView, [](PhotoTagEditView& tag, PhotoEditViewController& self, bool done, const std::string& name) {
                      if (!done) return;
                      if (name.empty()) self.removeTag(tag);
                      else tag.setTitleStr(name);
                  }));
}

void PhotoEditViewController::removeTag(PhotoTagEditView& tag) {
    // The superview and tagArray_ may be the last owners of the tag, so this reference keeps it
    // alive until the function ends.
    auto keep = tag.shared_from_this();
    tag.removeFromSuperview();
    std::erase_if(tagArray_, [&](const std::shared_ptr<PhotoTagEditView>& t) { return t.get() == &tag; });
    tipViewUpdata();
}

// Lays the search over the page and runs completion with its answer before closing it. done is
// false when the search ends without a choice.
void PhotoEditViewController::openScreening(const std::string& inputText,
                                            std::function<void(PhotoEditViewController&, bool, const std::string&)> completion) {
    auto page = std::make_shared<TagScreeningViewController>();
    page->setType(0);
    page->setInputText(inputText);
    // The search page stores this callback, so a strong reference to the page inside it would form
    // a cycle. Both ends are therefore bound weakly.
    page->setCompletion(fnd::bindWeak(this, page.get(),
                                      [completion](PhotoEditViewController& self, TagScreeningViewController& shown, bool done,
                                                   int64_t, const std::string& name, const std::string&) {
                                          completion(self, done, name);
                                          self.closeScreening(shown);
                                      }));
    // As a child the page outlives the local pointer, until closeScreening removes it.
    addChildViewController(page);
    page->view()->setFrame(view()->bounds());
    // Transparent before it is added, so that the animation below fades it in.
    page->view()->setAlpha(0);
    view()->addSubview(page->view());
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(page.get(), [](TagScreeningViewController& p) { p.view()->setAlpha(1); }));
}

void PhotoEditViewController::closeScreening(TagScreeningViewController& page) {
    page.setCompletion({});  // answered once
    // The page leaves its superview and its parent only when the fade has finished; removing it
    // earlier would cut the fade short.
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(&page, [](TagScreeningViewController& p) { p.view()->setAlpha(0); }),
                                       fnd::bindWeak(&page, [](TagScreeningViewController& p, bool) {
                                           p.view()->removeFromSuperview();
                                           p.removeFromParentViewController();
                                       }));
}

// Any subview of the tag area hides the tip, the touch marker included.
void PhotoEditViewController::tipViewUpdata() {
    tipView_->setHidden(!tagScrollView_->subviews().empty());
}

// "a_b,c" becomes "a＿b，c".
std::string PhotoEditViewController::escapedTitle(const std::string& title) {
    return replaceAll(replaceAll(title, "_", "＿"), ",", "，");
}

// A tag "sea" at 33.4 and 50.6 with its point on the left adds "sea_33_51_1,". The pieces follow
// the order in which the tags were added.
std::string PhotoEditViewController::tagString() const {
    std::string out;
    for (const auto& tag : tagArray_) {
        const ui::Point p = tag->getSelfFromSupViewLocation();
        // Only the numbers go through the fixed buffer; the title is appended separately, so its
        // length does not matter here.
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "_%.0f_%.0f_%d,", p.x, p.y, tag->pointIsLeft() ? 1 : 2);
        out += escapedTitle(tag->titleStr()) + numbers;
    }
    // Drops the comma after the last piece. With no tags the string is empty, and pop_back on an
    // empty string is undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

// Walks the same array as tagString, so record i and piece i describe the same tag.
fnd::Value PhotoEditViewController::tagRecords() const {
    auto records = fnd::Value::array();
    for (const auto& tag : tagArray_) {
        const ui::Point p = tag->getSelfFromSupViewLocation();
        records.append(fnd::Value::dict({{"name", tag->titleStr()},
                                         {"left", p.x},
                                         {"top", p.y},
                                         {"type", static_cast<int64_t>(tag->pointIsLeft() ? 1 : 2)}}));
    }
    return records;
}

void PhotoEditViewController::btnRight() {
    if (!isViewLoaded()) return;
    // Calls a copy, so the function stays valid if the callback replaces the stored one or
    // releases the page.
    if (auto success = addTagSuccess_) success(sourceImage_, tagString(), tagRecords());
}

// With a cancel callback, closing the page is left to that callback; without one the page pops
// itself.
void PhotoEditViewController::btnLeft() {
    if (auto cancel = addTagCancel_) {
        cancel();
        return;
    }
    pop();
}

}  // namespace zarv
