#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/QAVReadHintView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The foot bar of the post pages: a reply box with its prompt, the like button in its holder (the
// rising "+1" shows over the holder) and the comment button with its unread hint.
struct PostFootBar {
    static constexpr double kHeight = 49;

    // `barWidth`: the page's width; the bar's top edge at `barTop`.
    static PostFootBar make(double barWidth, double barTop, const std::string& prompt, std::function<void()> replyBoxTapped,
                            std::function<void()> commentTapped);

    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::View> replyBox;
    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<ui::View> likeHolder;
    std::shared_ptr<ui::Button> likeButton;
    std::shared_ptr<ui::Button> commentButton;
    std::shared_ptr<QAVReadHintView> commentHint;
};

}  // namespace zarv
