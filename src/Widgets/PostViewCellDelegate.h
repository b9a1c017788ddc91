#pragma once

#include <cstdint>
#include <string>

namespace ui {
class View;
}

namespace zarv {

class PostViewCell;

// The owner of a two-card post row: it opens what a card or an avatar leads to.
class PostViewCellDelegate {
public:
    virtual ~PostViewCellDelegate() = default;
    // A card: its post id, kind (4 a video post) and video address ("" for other kinds).
    virtual void postViewCell(PostViewCell& cell, ui::View& card, int64_t topicNum, int32_t typeNum,
                              const std::string& urlStr) = 0;
    // An avatar: its author's user id.
    virtual void postViewCell(PostViewCell& cell, ui::View& head, int64_t uid) = 0;
};

}  // namespace zarv
