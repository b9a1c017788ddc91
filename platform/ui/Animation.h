#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

enum AnimationOptions : uint32_t {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1u << 1,
    AnimationOptionBeginFromCurrentState = 1u << 2,
    AnimationOptionRepeat = 1u << 3,
    AnimationOptionAutoreverse = 1u << 4,
    AnimationOptionCurveEaseInOut = 0u << 16,
    AnimationOptionCurveEaseIn = 1u << 16,
    AnimationOptionCurveEaseOut = 2u << 16,
    AnimationOptionCurveLinear = 3u << 16,
    AnimationOptionTransitionNone = 0u << 20,
    AnimationOptionTransitionFlipFromLeft = 1u << 20,
    AnimationOptionTransitionFlipFromRight = 2u << 20,
    AnimationOptionTransitionCurlUp = 3u << 20,
    AnimationOptionTransitionCurlDown = 4u << 20,
    AnimationOptionTransitionCrossDissolve = 5u << 20,
    AnimationOptionTransitionFlipFromTop = 6u << 20,
    AnimationOptionTransitionFlipFromBottom = 7u << 20,
};

// View animations. The animations block applies the end state at once; the completion runs with
// finished = true after delay + duration on the main run loop's clock (a virtual clock in tests).
// Running animations are recorded so that tests can look at them and the test driver can finish
// them all at once.
class Animation {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    struct Record {
        int id;
        std::string kind;  // "animate", "spring", "transition", "keyframes"
        double duration;
        double delay;
        uint32_t options;
        double damping;   // spring only
        double velocity;  // spring only
        std::weak_ptr<View> view;  // transition only
    };

    static void animateWithDuration(double duration, Block animations, Completion completion = {});
    static void animateWithDuration(double duration, double delay, uint32_t options, Block animations,
                                    Completion completion = {});
    // The spring variant.
    static void animateWithDuration(double duration, double delay, double damping, double velocity, uint32_t options,
                                    Block animations, Completion completion = {});
    static void animateKeyframesWithDuration(double duration, double delay, uint32_t options, Block animations,
                                             Completion completion = {});
    static void transitionWithView(const std::shared_ptr<View>& view, double duration, uint32_t options,
                                   Block animations, Completion completion = {});
    static void performWithoutAnimation(const Block& actions);
    // True while an animations block runs.
    static bool isInsideAnimationBlock();

    // Animations whose completion has not run yet, oldest first.
    static std::vector<Record> running();
    static size_t runningCount();
    // Runs every pending completion now (finished = true), also those that these completions start.
    static void finishAll();
    // Drops every record and its timer without running completions (a fresh app).
    static void reset();

private:
    static void start(Record record, const Block& animations, Completion completion);
};

}  // namespace ui
