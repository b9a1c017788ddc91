#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/View.h"

namespace ui {

enum ControlEvents : uint32_t {
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

enum ControlState : uint32_t {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that sends actions for control events (buttons, switches, segmented controls, fields).
// Actions are blocks; a block that must not keep its owner alive captures a weak pointer.
class Control : public View {
public:
    using View::View;

    using Action = std::function<void(Control& sender)>;
    // Returns an id that removeAction takes.
    int addAction(uint32_t events, Action action);
    void removeAction(int id);
    void removeAllActions();
    // Runs the actions registered for any of the events, in the order they were added.
    void sendActions(uint32_t events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    uint32_t state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { horizontalAlignment_ = a; setNeedsLayout(); }
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { verticalAlignment_ = a; setNeedsLayout(); }

    // A person's tap on the control at a point in its bounds (the test driver calls it after hit
    // testing): highlighted during the touch, TouchDown, then TouchUpInside and whatever the
    // control does on a tap (a switch toggles, a segmented control selects). Nothing when the
    // control is disabled. Answers whether the tap was taken.
    virtual bool performTap(Point p);
    bool performTap() { return performTap({bounds().midX(), bounds().midY()}); }

    // A disabled control takes no touches.
    std::shared_ptr<View> hitTest(Point p) override;

private:
    struct Entry {
        int id;
        uint32_t events;
        Action action;
    };
    std::vector<Entry> actions_;
    int nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;

protected:
    // What a tap does besides the touch events (runs between TouchDown and TouchUpInside's end).
    virtual void didTap(Point p) {}
};

}  // namespace ui
