#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

// The video post page. This form shows its bar and remembers the post and the page source it was
// opened with; the player and the replies come with the full page. It takes part in the tag move
// and always allows the tag-move pop.
class VideoShowController : public ui::ViewController, public TagMoveTransitionProtocol {
public:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int64_t topicNumbel() const { return topicNumbel_; }
    void setTopicNumbel(int64_t id) { topicNumbel_ = id; }
    // The address of the post's video, when the opener has it.
    const std::string& videoURL() const { return videoURL_; }
    void setVideoURL(std::string url) { videoURL_ = std::move(url); }
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }

private:
    int64_t topicNumbel_ = 0;
    uint64_t fromType_ = 0;
    std::string videoURL_;
};

}  // namespace zarv
