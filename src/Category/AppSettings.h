#pragma once

#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace zarv {

// The app's bundle configuration: Version.plist (server addresses, product name, debug switches)
// and AppSettings.plist (media host, store address, vendors' keys). Both are read afresh on every
// call, so a changed bundle takes effect at once.
class AppSettings {
public:
    static fnd::Value versionPlist();
    static fnd::Value settingsPlist();

    // The API server's base URL: InterfaceServerPathDebug when isDebug is 1, else InterfaceServerPath.
    static std::string interfaceServerPath();
    // PName, sent as "pname" with every call; empty when absent.
    static std::string productName();
    // isTestVersion is 1: POST bodies are logged (with secrets hidden).
    static bool isTestVersion();

    // A text of AppSettings.plist; empty when absent.
    static std::string setting(std::string_view key);
};

}  // namespace zarv
