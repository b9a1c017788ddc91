/*
 * Reads the app's configuration from two bundle property lists, each getter loading its list and
 * picking one key from it.
 */
#include "Category/AppSettings.h"

#include "Category/SafeAccess.h"
#include "foundation/Bundle.h"

namespace zarv {

fnd::Value AppSettings::versionPlist() { return fnd::Bundle::main().plist("Version"); }

fnd::Value AppSettings::settingsPlist() { return fnd::Bundle::main().plist("AppSettings"); }

std::string AppSettings::interfaceServerPath() {
    // Loaded once, so the switch and the address come from the same reading.
    auto plist = versionPlist();
    // Only 1 selects the debug address; 2 gives the normal one.
    return intValueForKey(plist, "isDebug") == 1 ? stringValueForKey(plist, "InterfaceServerPathDebug")
                                                 : stringValueForKey(plist, "InterfaceServerPath");
}

std::string AppSettings::productName() { return stringValueForKey(versionPlist(), "PName"); }

bool AppSettings::isTestVersion() { return intValueForKey(versionPlist(), "isTestVersion") == 1; }

std::string AppSettings::setting(std::string_view key) { return stringValueForKey(settingsPlist(), key); }

}  // namespace zarv
