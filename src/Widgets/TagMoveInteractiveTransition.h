#pragma once

#include <cstdint>
#include <memory>

#include "ui/GestureRecognizer.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/ViewController.h"

namespace zarv {

// The left-edge swipe on a page pushed by a tag move: as soon as it begins, the page's
// navigation controller pops it (animated); the finger does not drive the pop.
class TagMoveInteractiveTransition : public ui::PercentDrivenInteractiveTransition {
public:
    static std::shared_ptr<TagMoveInteractiveTransition> transitionWithType(int64_t type);

    void attachToViewController(const std::shared_ptr<ui::ViewController>& page);
    void handleGestureRecognizer(ui::GestureRecognizer& recognizer);

    int64_t type() const { return type_; }
    bool interacting() const { return interacting_; }

private:
    int64_t type_ = 0;
    std::weak_ptr<ui::ViewController> presentingVC_;
    std::shared_ptr<ui::GestureRecognizer> gesture_;
    bool interacting_ = false;
};

}  // namespace zarv
