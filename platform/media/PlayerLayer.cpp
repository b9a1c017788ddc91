/*
 * Paints a player's current frame, which it asks for anew on each paint.
 */
#include "media/PlayerLayer.h"

#include "ui/Painter.h"

namespace media {

std::shared_ptr<PlayerLayer> PlayerLayer::playerLayerWithPlayer(const std::shared_ptr<AVPlayer>& player) {
    auto layer = std::make_shared<PlayerLayer>();
    layer->player_ = player;
    layer->setBackgroundColor(ui::Color::black());
    return layer;
}

void PlayerLayer::paint(ui::Painter& painter) const {
    // Black goes down first: it fills the edges beside a fitted frame, or the whole layer without
    // a player or frame.
    painter.fillRect(bounds(), ui::Color::black());
    if (!player_) return;
    if (auto frame = player_->copyCurrentFrame()) painter.drawImage(*frame, bounds(), ui::ContentMode::ScaleAspectFit);
}

}  // namespace media
