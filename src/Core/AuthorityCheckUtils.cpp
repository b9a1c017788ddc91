/*
 * Asks for the state of camera, microphone and photo library access, reminds the user to turn
 * notifications on, and warns when the network is gone. The three media methods differ only in
 * medium and texts and share check(), which runs one of the two callbacks and shows an alert on
 * refusal. From system version 8 the alerts can open the settings; older systems get a plain one.
 * The last reminder's time is kept in env's defaults, the network watch in env's store.
 */
#include "Core/AuthorityCheckUtils.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/ShellRoutes.h"
#include "Category/VOZedorSystem.h"
#include "foundation/Bundle.h"
#include "foundation/Device.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "net/Reachability.h"
#include "services/MediaAuthorization.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace zarv {

namespace {

using svc::MediaAuthorization;

// atof stops at the second dot, so "9.3.1" gives 9.3; text that does not start with a number gives
// 0 and takes the branch for older systems.
double authorityCheckUtilsSystemVersionNumber() { return std::atof(fnd::Device::systemVersion().c_str()); }

void openSettings() { ui::Application::shared().openURL(ui::Application::kOpenSettingsURLString); }

// An alert with a cancel action that does nothing and a default one that opens the settings.
void presentSettingsAlert(AppEnvironment& env, const std::string& title, const std::string& message,
                          const std::string& cancel, const std::string& confirm) {
    // Without a root page there is nothing to present on, and the alert is dropped.
    auto root = env.shellRoutes().rootPage();
    if (!root) return;
    auto alert = ui::AlertController::create(title, message, ui::AlertController::Style::Alert);
    alert->addAction({cancel, ui::AlertAction::Style::Cancel, nullptr});
    alert->addAction({confirm, ui::AlertAction::Style::Default, [](const ui::AlertAction&) { openSettings(); }});
    root->presentViewController(alert, true);
}

// Replaces only the first %@; a format without one comes back unchanged.
std::string fill(const char* format, const std::string& name) {
    std::string text(format);
    auto at = text.find("%@");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

void check(AppEnvironment& env, MediaAuthorization::Medium medium, const char* message, const char* oldMessage,
           const AuthorityCheckUtils::Callback& success, const AuthorityCheckUtils::Callback& fail) {
    const auto status = MediaAuthorization::status(medium);
    // A medium not yet asked about takes this path too, so success does not prove that access was
    // granted.
    if (status == MediaAuthorization::NotDetermined || status == MediaAuthorization::Authorized) {
        if (success) success();
        return;
    }
    // Runs before the alert goes up; either callback may be empty.
    if (fail) fail();
    if (authorityCheckUtilsSystemVersionNumber() >= 8) {
        presentSettingsAlert(env, "没有权限", message, "取消", "确定");
    } else {
        ui::AlertView::create("没有权限", fill(oldMessage, fnd::Bundle::main().bundleName()), {}, "确定")->show();
    }
}

int64_t nowMs(AppEnvironment& env) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(env.now().time_since_epoch()).count();
}

}  // namespace

void AuthorityCheckUtils::cameraAuthorityCheckSuccess(AppEnvironment& env, const Callback& success, const Callback& fail) {
    check(env, MediaAuthorization::Medium::Video, "请开启隐私中的相机权限",
          "请在“设置-隐私-相机”选项中允许‘%@’访问你的相机", success, fail);
}

void AuthorityCheckUtils::audioAuthorityCheckSuccess(AppEnvironment& env, const Callback& success, const Callback& fail) {
    check(env, MediaAuthorization::Medium::Audio, "请开启隐私中的麦克风权限",
          "请在“设置-隐私-麦克风”选项中允许‘%@’访问你的麦克风", success, fail);
}

void AuthorityCheckUtils::albumAuthorityCheckSuccess(AppEnvironment& env, const Callback& success, const Callback& fail) {
    check(env, MediaAuthorization::Medium::PhotoLibrary, "请开启隐私中的相册权限",
          "请在“设置-隐私-相册”选项中允许‘%@’访问你的相册", success, fail);
}

void AuthorityCheckUtils::pushNotificationCheck(AppEnvironment& env) {
    auto defaults = env.defaults();
    const int64_t now = nowMs(env);
    // A reminder stored at time T holds back the next one up to and including T + 1209600000 ms.
    if (now <= defaults->integerForKey(kPushNotificationCheckTime) + kReminderIntervalMs) return;
    if (VOZedorSystem::isAllowedNotification()) return;
    // Written only after both checks pass, so a call made while notifications are allowed does not
    // restart the interval.
    defaults->setObject(fnd::Value(static_cast<long long>(now)), kPushNotificationCheckTime);
    if (authorityCheckUtilsSystemVersionNumber() >= 8) {
        presentSettingsAlert(env, "温馨提示", "您还没有开启推送功能，这会错过很多精彩的内容，真的忍心错过它们吗？", "遗憾错过",
                             "去打开");
    } else {
        ui::AlertView::create("未开启通知", fill("请在“设置-通知-%@-允许通知", fnd::Bundle::main().bundleName()), {},
                              "确定")
            ->show();
    }
}

// One watch for the life of the process; a second start only replaces the callback.
struct ReachabilityWatch {
    uint64_t token = 0;
    std::weak_ptr<net::Reachability> watched;
};

std::shared_ptr<ReachabilityWatch> AppEnvironment::reachabilityWatch() { return store<ReachabilityWatch>(); }

void AuthorityCheckUtils::checkNetworkReachability(AppEnvironment& env) {
    auto watch = env.reachabilityWatch();
    auto& token = watch->token;
    auto& watched = watch->watched;
    auto reachability = net::Reachability::shared();
    // Token 0 means no observer has been added yet. A token belongs to the instance that issued
    // it, so it is handed back only if the shared instance is still the watched one.
    if (token != 0 && watched.lock() == reachability) reachability->removeObserver(token);
    watched = reachability;
    // Holding env weakly lets a status change that arrives after env is gone do nothing.
    token = reachability->addObserver([owner = env.weak_from_this()](net::Reachability::Status status) {
        auto env = owner.lock();
        // A status outside -1 to 2, such as 3, is treated like NotReachable.
        if (env && (status == net::Reachability::NotReachable || status < -1 || status > 2))
            presentSettingsAlert(*env, "没有网络", "请在设置中开启网络使用权限设置", "取消", "确定");
    });
}

}  // namespace zarv
