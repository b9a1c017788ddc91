#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/RecordView.h"
#include "Publish/PosterElementSpec.h"
#include "ui/Geometry.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace render {
class PictureContext;
}

namespace zarv {

// One movable group of the poster maker: a main element (picture or text) with the elements that
// travel with it, built from a list of PosterElementSpec. The group is moved, scaled and rotated
// as one by its page; while selected it shows a delete handle (top left, red) and a
// scale-and-rotate handle (bottom right, yellow). It takes no touches itself: its page reads them
// in the placing area. It draws itself into the poster at the poster's resolution.
class VariableView : public ui::View {
public:
    struct Element {
        PosterElementSpec spec;  // a mutable copy of the element description
        std::shared_ptr<ui::View> view;
    };
    // An element's centre and size in the poster's pixels.
    struct Placement {
        double cx = 0, cy = 0, w = 0, h = 0;
    };

    // A group in supView made of the element descriptions, in their order.
    static std::shared_ptr<VariableView> variableViewWithMessages(const RecordList<PosterElementSpec>& specs,
                                                                  const std::shared_ptr<ui::View>& supView);
    void setupStickerMessageDic(const PosterElementSpec& spec, const std::shared_ptr<ui::View>& supView);

    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool select);
    bool changeSwitch() const { return changeSwitch_; }
    void setChangeSwitch(bool on) { changeSwitch_ = on; }
    // Called when the scale-and-rotate handle is grabbed.
    void willChange() {}
    // Scale = distance ÷ the handle's distance at creation; rotation = handle angle − its angle at
    // creation, snapped to 0, ±π/2 and π within 0.05.
    void didChangeCenterDistance(float distance, float rotate);

    void drawSelfViewContentWithContext(render::PictureContext& context, ui::Size allPicSize);
    Placement toSuperAllPicSize(ui::Size allPicSize, const std::shared_ptr<ui::View>& selfView);

    static float linearDistancePointA(ui::Point a, ui::Point b);
    static ui::Point linearCenterPointWithPointA(ui::Point a, ui::Point b);
    static ui::Point deviationPoint(ui::Point a, ui::Point b);
    // The angle of p around m used by the handle: the direction of p seen from m minus a quarter
    // turn, in −π … 3π (screen coordinates, y down).
    static float handleAngle(ui::Point p, ui::Point m);

    const std::vector<Element>& saveMessageArray() const { return saveMessageArray_; }
    const std::shared_ptr<ui::ImageView>& clearView() const { return clearView_; }
    const std::shared_ptr<ui::ImageView>& rotateView() const { return rotateView_; }
    float centerDistance() const { return centerDistance_; }
    float rotateViewAngle() const { return rotateViewAngle_; }
    float scaleNumber() const { return scaleNumber_; }
    float rotateAngle() const { return rotateAngle_; }
    int64_t textSize() const { return textSize_; }

    explicit VariableView(ui::Rect frame = {});

private:
    void buildHandles();
    // Pixels of an output allPicSize wide per point of the placing area (single precision); 0
    // without an area.
    double outputScale(ui::Size allPicSize) const;

    std::weak_ptr<ui::View> area_;
    std::vector<Element> saveMessageArray_;
    std::shared_ptr<ui::ImageView> clearView_;
    std::shared_ptr<ui::ImageView> rotateView_;
    float centerDistance_ = 0;
    float rotateViewAngle_ = 0;
    float scaleNumber_ = 1;
    float rotateAngle_ = 0;
    bool isSelect_ = false;
    bool changeSwitch_ = false;
    int64_t textSize_ = 0;
};

}  // namespace zarv
