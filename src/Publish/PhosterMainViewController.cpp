/*
 * Turns the raw touches on a photo into edits of one selected group, and draws the result into a
 * picture on save. The photo and the placing area share a frame, and touch points, group centres
 * and group frames are all compared in the placing area's coordinates. The start of a touch
 * decides what its moves do: on the handle it sets the group's change switch, on the body it
 * records a centre and a touch point for the drag. The selection is a weak pointer beside the view
 * tree, so code that removes a group also resets it.
 */
#include "Publish/PhosterMainViewController.h"

#include <algorithm>
#include <cmath>

#include "Publish/PosterElementSpec.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "render/PictureContext.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

constexpr double kPhotoTop = 65;
// Closer than this to the group's centre, a handle move gives no usable distance or angle.
constexpr double kHandleDeadZone = 0.5;
// The longer side of a template's thumbnail in the strip, in points.
constexpr double kPosterThumbnailSide = 50;

}  // namespace

// setSelectTemplate comes last because it touches the strips and tab buttons that buildControls
// makes.
void PhosterMainViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar("海报", ui::Color::white(0.1))) {
        bar->setupRightStr("保存");
        bar->setupRightEnabled(true);
    }
    layoutPhoto();
    buildControls();
    setSelectTemplate(true);
}

// pictureRatio_ is height over width and must be set before the view loads, since the layout runs
// once. On a 375 x 667 view A is 667 - 65 - 100 = 502. A ratio of 4/3 gives a height of 500, which
// fits at full width; a ratio of 1.6 would need 600, so the height becomes 502 and each side
// margin (375 - 502 / 1.6) / 2 = 30.625.
void PhosterMainViewController::layoutPhoto() {
    const ui::Rect bounds = view()->bounds();
    const float W = static_cast<float>(bounds.width());
    const float A = static_cast<float>(bounds.height()) - static_cast<float>(kPhotoTop) - static_cast<float>(kControlHeight);
    picImageViewLeft_ = picImageViewRight_ = 0;
    if (pictureRatio_ * W <= A) {
        picImageViewHeight_ = pictureRatio_ * W;
    } else {
        picImageViewHeight_ = A;
        // A ratio of 0 gets here only when A is negative, on a view shorter than the bar and
        // controls together; the test then avoids a division by zero.
        picImageViewLeft_ = picImageViewRight_ = pictureRatio_ > 0 ? (W - A / pictureRatio_) / 2 : 0;
    }
    const ui::Rect photo{picImageViewLeft_, kPhotoTop, bounds.width() - picImageViewLeft_ - picImageViewRight_,
                         picImageViewHeight_};
    // The frame already has the ratio, so filling it does not distort a photo whose own ratio is
    // pictureRatio_.
    picImageView_ = kitImageView(*view(), {.frame = photo, .image = showImage_, .contentMode = ui::ContentMode::ScaleToFill,
                                           .id = "poster.photo"});
    // The placing area takes the photo's frame, so a point in it is the same point on the photo.
    addScrollView_ = std::make_shared<ui::ScrollView>(photo);
    addScrollView_->setAccessibilityIdentifier("poster.stickers");
    // Scrolling would shift the groups against the photo beneath, which stays still.
    addScrollView_->setScrollEnabled(false);
    // A save keeps only what lies on the photo: the placing area shows the groups cut at its
    // edges too, so a group grown or moved past them never draws over the bar or the controls.
    addScrollView_->setClipsToBounds(true);
    view()->addSubview(addScrollView_);
}

// The tabs take the top 30 points of the control area. Both strips get the same frame in the 70
// points below, and setSelectTemplate hides one of them.
void PhosterMainViewController::buildControls() {
    const ui::Rect bounds = view()->bounds();
    controlView_ = kitView(*view(), {.frame = {0, bounds.height() - kControlHeight, bounds.width(), kControlHeight},
                                     .background = ui::Color::white(), .id = "poster.controls"});
    // "模板" selects the templates, "贴纸" the stickers.
    auto tabButton = [this, &bounds](const std::string& title, double x, bool templates) {
        // The page owns the button, so the action refers back to the page weakly; a strong
        // reference would keep both alive in a cycle.
        auto b = kitButton(*controlView_, {.frame = {x, 0, bounds.width() / 2, 30}, .title = title,
                                           .titleColor = ui::Color::white(0.6), .size = 14,
                                           .action = fnd::bindWeak(this, [templates](PhosterMainViewController& self) {
                                               self.setSelectTemplate(templates);
                                           })});
        b->setTitleColor(ui::Color::black(), ui::Selected);
        return b;
    };
    templateBtn_ = tabButton("模板", 0, true);
    stickerBtn_ = tabButton("贴纸", bounds.width() / 2, false);

    const ui::Rect strip{0, 30, bounds.width(), kControlHeight - 30};
    templateScrollView_ = std::make_shared<ui::ScrollView>(strip);
    templateScrollView_->setAccessibilityIdentifier("poster.templates");
    stickerScrollView_ = std::make_shared<ui::ScrollView>(strip);
    stickerScrollView_->setAccessibilityIdentifier("poster.stickerStrip");
    controlView_->addSubview(templateScrollView_);
    controlView_->addSubview(stickerScrollView_);
    // The template strip offers the two templates; a choice adds its group.
    const std::vector<std::pair<std::string, RecordList<PosterElementSpec> (*)()>> choices = {{"phoster_2.png", &Template_02}, {"phoster_4.png", &Template_04}};
    // Each shows its picture whole within 50 x 50 points, in the screen's pixels.
    double x = 10;
    for (const auto& [picture, make] : choices) {
        ui::ImagePtr thumbnail;
        // The size test guards the division below. A picture that is missing or empty leaves the
        // thumbnail null, and the button is still made and still adds its group.
        if (auto image = ui::Image::named(picture); image && image->size().width > 0 && image->size().height > 0) {
            const ui::Size size = image->size();
            // A 640 x 960 picture gives k = 50 / 960, so the thumbnail is about 33 x 50 points.
            const double k = kPosterThumbnailSide / std::max(size.width, size.height);
            thumbnail = image->scaledTo({size.width * k, size.height * k}, ui::Screen::main().scale());
        }
        // The template function is called at the tap and not here, so each tap builds its own
        // records.
        auto add = fnd::bindWeak(this, [templ = make](PhosterMainViewController& self) { self.addGroup(templ()); });
        kitButton(*templateScrollView_, {.frame = {x, 5, 60, 60}, .image = thumbnail, .borderWidth = 0.5,
                                         .borderColor = ui::Color::white(0.8), .action = add});
        // A button's 60 points plus a gap of 10. After two buttons x is 150, which as the content
        // width leaves 10 points free at the right.
        x += 70;
    }
    templateScrollView_->setContentSize({x, strip.height()});
    kitLabel(*stickerScrollView_, {.frame = {0, 0, bounds.width(), strip.height()}, .size = 13, .color = ui::Color::white(0.6),
                                   .alignment = ui::TextAlignment::Center, .text = "暂无贴纸"});
}

// The choice is stored even before the view loads; the strips and buttons do not exist until then.
void PhosterMainViewController::setSelectTemplate(bool select) {
    selectTemplate_ = select;
    if (!isViewLoaded()) return;
    templateScrollView_->setHidden(!select);
    stickerScrollView_->setHidden(select);
    templateBtn_->setSelected(select);
    stickerBtn_->setSelected(!select);
}

void PhosterMainViewController::viewDidAppear(bool animated) {
    QAVBaseViewController::viewDidAppear(animated);
    addGroup(Template_02());
}

std::shared_ptr<VariableView> PhosterMainViewController::addGroup(const RecordList<PosterElementSpec>& specs) {
    // Asking for the view makes it load, so that addScrollView_ exists before a group is placed in
    // it.
    view();
    if (auto previous = selectView()) {
        // The old group gives up both its selection and a handle drag in progress, so that later
        // moves act on the new group alone.
        previous->setIsSelect(false);
        previous->setChangeSwitch(false);
    }
    auto group = VariableView::variableViewWithMessages(specs, addScrollView_);
    group->setIsSelect(true);
    selectView_ = group;
    return group;
}

// Returns a new vector in subview order, so a caller may add or remove groups while walking it.
// Subviews of other types are skipped, and before the view loads the result is empty.
std::vector<std::shared_ptr<VariableView>> PhosterMainViewController::groups() const {
    std::vector<std::shared_ptr<VariableView>> out;
    if (!addScrollView_) return out;
    for (const auto& v : addScrollView_->subviews())
        if (auto g = std::dynamic_pointer_cast<VariableView>(v)) out.push_back(g);
    return out;
}

// Only the first touch counts. An empty list gives the origin, which looks like a real point, so
// the callers test for it beforehand.
ui::Point PhosterMainViewController::locationOf(const std::vector<ui::Touch>& touches) const {
    return touches.empty() ? ui::Point{} : touches.front().locationInView(*addScrollView_);
}

// With a group selected, the touch concerns that group alone: handle, delete, drag or deselect.
// Without one, it looks for a group under the finger.
void PhosterMainViewController::touchesBegan(const std::vector<ui::Touch>& touches) {
    if (touches.empty() || !isViewLoaded()) return;
    const ui::Point P = locationOf(touches);
    if (auto group = selectView()) {
        // The handles' frames are in the group's own coordinates, while the group's frame is in
        // the placing area's, hence the two points. The handles are tested first, because a touch
        // on one may also lie within the group's frame and would then start a drag.
        const ui::Point local = group->convertPointFrom(P, addScrollView_.get());
        if (group->rotateView()->frame().contains(local)) {
            group->setChangeSwitch(true);
            // Called once as the handle is taken, before touchesMoved sends any
            // didChangeCenterDistance.
            group->willChange();
        } else if (group->clearView()->frame().contains(local)) {
            // Walks a copy, since each removal changes the list of subviews.
            for (auto sub : std::vector<std::shared_ptr<ui::View>>(group->subviews())) sub->removeFromSuperview();
            group->removeFromSuperview();
            selectView_.reset();
        } else if (group->frame().contains(P)) {
            touchVariableCenterPoint_ = group->center();
            touchPoint_ = P;
        } else {
            group->setIsSelect(false);
            selectView_.reset();
        }
        // A touch that only deselects ends here, so picking another group takes a second touch.
        return;
    }
    for (const auto& group : groups()) {
        // Once a group is taken selectView() is set, so the remaining ones fall to the else branch
        // and overlapping groups are not selected together.
        if (!selectView() && group->frame().contains(P)) {
            group->setIsSelect(true);
            selectView_ = group;
            // The drag of this same touch starts here.
            touchVariableCenterPoint_ = group->center();
            touchPoint_ = P;
        } else {
            group->setIsSelect(false);
            group->setChangeSwitch(false);
        }
    }
}

void PhosterMainViewController::touchesMoved(const std::vector<ui::Touch>& touches) {
    auto group = selectView();
    if (touches.empty() || !group) return;
    const ui::Point P = locationOf(touches);
    if (group->changeSwitch()) {
        const ui::Point M = group->center();
        const float d = VariableView::linearDistancePointA(M, P);
        // Written as a negation so that a distance that is not a number returns as well.
        if (!(d >= kHandleDeadZone)) return;
        // The angle with both atan2 arguments scaled to a distance of 1000.
        const double f = 1000.0 / d;
        // The point keeps its direction from M and only moves out. With M at (100, 100) and P at
        // (103, 104), d is 5, f is 200 and the scaled point is (700, 900), which is 1000 away. The
        // call below still passes the real distance d.
        const ui::Point scaled{M.x + (P.x - M.x) * f, M.y + (P.y - M.y) * f};
        group->didChangeCenterDistance(d, VariableView::handleAngle(scaled, M));
        return;
    }
    // The offset comes from the start of the drag, not from the last move, so rounding does not
    // add up. A centre of (80, 80) touched at (90, 85) gives (-10, -5) for the whole drag.
    group->setCenter(VariableView::deviationPoint(P, {touchVariableCenterPoint_.x - touchPoint_.x, touchVariableCenterPoint_.y - touchPoint_.y}));
}

// touchesBegan does not clear the switch when the body is touched, so if it stayed set the next
// drag would scale and rotate the group. The selection itself stays.
void PhosterMainViewController::touchesEnded(const std::vector<ui::Touch>&) {
    if (auto group = selectView()) group->setChangeSwitch(false);
}

void PhosterMainViewController::touchesCancelled(const std::vector<ui::Touch>&) {
    if (auto group = selectView()) group->setChangeSwitch(false);
}

void PhosterMainViewController::btnRight() {
    if (!showImage_ || showImage_->empty() || !isViewLoaded()) return;
    // The photo in its own pixels, then the groups over it.
    render::PictureContext context(*showImage_);
    if (!context.isValid()) return;
    const ui::Size size{static_cast<double>(context.pixelWidth()), static_cast<double>(context.pixelHeight())};
    // Groups are drawn in subview order, so a later one covers an earlier one, in a space measured
    // in the photo's pixels and not in points.
    for (const auto& group : groups()) group->drawSelfViewContentWithContext(context, size);
    composedImage_ = context.takePicture();
    // showImage_ keeps the photo as it was set, so a later save starts from that and not from the
    // composed picture.
    picImageView_->setImage(composedImage_);
    for (auto sub : std::vector<std::shared_ptr<ui::View>>(addScrollView_->subviews())) sub->removeFromSuperview();
    // A caller of addGroup may still hold the group, in which case the weak pointer would go on
    // returning it after its removal.
    selectView_.reset();
}

}  // namespace zarv
