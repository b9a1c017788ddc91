/*
 * Listens to the shared network monitor and drives the page's player from it: cellular data puts
 * up an alert whose answer plays or pauses, and Wi-Fi plays when the page's condition allows. The
 * player is fetched through a callback at each use, so it may be missing or differ from one call
 * to the next.
 */
#include "Widgets/CellularPlayGuard.h"

#include "foundation/BindWeak.h"
#include "net/NetworkStatusMonitor.h"

namespace zarv {

std::shared_ptr<CellularPlayGuard> CellularPlayGuard::create(PlayerSource player, WiFiPlays wifiPlays) {
    std::shared_ptr<CellularPlayGuard> guard(new CellularPlayGuard());
    guard->player_ = std::move(player);
    guard->wifiPlays_ = std::move(wifiPlays);
    return guard;
}

void CellularPlayGuard::start() {
    auto& monitor = net::NetworkStatusMonitor::sharedManager();
    // The handler is set before monitoring starts, so that the first status reported reaches it.
    monitor.setReachabilityStatusChangeBlock(
        fnd::bindWeak(this, [](CellularPlayGuard& self, net::Reachability::Status status) { self.statusChanged(status); }));
    monitor.startMonitoring();
}

void CellularPlayGuard::stop() {
    pause();
    net::NetworkStatusMonitor::sharedManager().stopMonitoring();
}

void CellularPlayGuard::statusChanged(net::Reachability::Status status) {
    if (status == net::Reachability::ReachableViaWWAN) {
        trafficAlert_ = ui::AlertView::create(kTrafficTitle, kTrafficMessage, {}, kTrafficStop, {kTrafficGoOn});
        trafficAlert_->setClickedHandler(
            fnd::bindWeak(this, [](CellularPlayGuard& self, ui::AlertView&, int64_t index) { self.trafficAlertAnswered(index); }));
        trafficAlert_->show();
    } else if (status == net::Reachability::ReachableViaWiFi) {
        auto player = player_ ? player_() : nullptr;
        // Without a condition, Wi-Fi plays.
        if (player && (!wifiPlays_ || wifiPlays_())) player->playByHost();
    }
}

void CellularPlayGuard::trafficAlertAnswered(int64_t buttonIndex) {
    auto player = player_ ? player_() : nullptr;
    if (!player) return;
    // 1 goes on and 0 stops; another index changes nothing.
    if (buttonIndex == 1)
        player->playByHost();
    else if (buttonIndex == 0)
        pause();
}

void CellularPlayGuard::pause() {
    auto player = player_ ? player_() : nullptr;
    if (!player || !player->player()) return;
    player->player()->pause();
    // The start button is reset along with the player, so the mask does not keep its selected
    // state over a paused video.
    player->maskView()->startBtn()->setSelected(false);
}

}  // namespace zarv
