#pragma once

#include <memory>

#include "media/AVPlayer.h"
#include "ui/View.h"

namespace media {

// Shows a player's current frame aspect-fit on black. The frame is decoded when the layer draws.
class PlayerLayer : public ui::View {
public:
    static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(const std::shared_ptr<AVPlayer>& player);

    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    void paint(ui::Painter& painter) const override;

private:
    std::shared_ptr<AVPlayer> player_;
};

}  // namespace media
