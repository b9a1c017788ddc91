#pragma once

#include <functional>
#include <memory>

#include "Widgets/XYPlayerView.h"
#include "net/Reachability.h"
#include "ui/AlertView.h"

namespace zarv {

// Starts a page's video by the network while the page is shown: on Wi-Fi at once (when the page
// says so), on cellular data only after the user chose "继续播放" in "流量使用提示". start() when
// the page will appear (the monitor reports the current status at once), stop() when it will
// disappear: the video pauses and monitoring ends.
class CellularPlayGuard : public std::enable_shared_from_this<CellularPlayGuard> {
public:
    static constexpr const char* kTrafficTitle = "流量使用提示";
    static constexpr const char* kTrafficMessage = "继续播放，运营商将收取流量费用";
    static constexpr const char* kTrafficStop = "停止播放";
    static constexpr const char* kTrafficGoOn = "继续播放";

    using PlayerSource = std::function<std::shared_ptr<XYPlayerView>()>;
    using WiFiPlays = std::function<bool()>;
    static std::shared_ptr<CellularPlayGuard> create(PlayerSource player, WiFiPlays wifiPlays);

    void start();
    void stop();
    void statusChanged(net::Reachability::Status status);
    void trafficAlertAnswered(int64_t buttonIndex);
    const std::shared_ptr<ui::AlertView>& trafficAlert() const { return trafficAlert_; }

private:
    CellularPlayGuard() = default;
    void pause();

    PlayerSource player_;
    WiFiPlays wifiPlays_;
    std::shared_ptr<ui::AlertView> trafficAlert_;
};

}  // namespace zarv
