#pragma once

#include <string>

namespace fnd {

// The device the app runs on, as the simulator presents it. Tests may change any value; the
// values go back to the defaults on ProcessState::reset().
class Device {
public:
    // The identifier for the app's vendor: a random version-4 UUID in upper case, made on first
    // use and kept in the standard user defaults, so it stays the same for one install (a new
    // sandbox gives a new one).
    static std::string identifierForVendor();
    static std::string systemVersion();  // "10.3.1"
    static std::string name();           // "Zarv Simulator"
    static std::string model();          // "iPhone"
    static double screenScale();         // 2

    // An empty text forgets the stored identifier, so the next call makes a new one.
    static void setIdentifierForVendor(const std::string& identifier);
    static void setSystemVersion(const std::string& version);
    static void setName(const std::string& name);
    static void setModel(const std::string& model);
    static void setScreenScale(double scale);

    // The device's orientation: 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape
    // right, 5 face up, 6 face down; 1 at start. A change posts kOrientationDidChangeNotification
    // when notifications were begun (main thread). setOrientation is also the app's forced turn.
    static constexpr const char* kOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
    static int orientation();
    static void setOrientation(int orientation);
    static void beginGeneratingDeviceOrientationNotifications();
    static bool isGeneratingDeviceOrientationNotifications();

    // The proximity sensor: off until monitoring is enabled. While it is on, a change of the
    // state (something near the sensor, as when the phone is held to the ear) posts
    // kProximityStateDidChangeNotification (object: the new state) on the main thread; turning
    // monitoring off forgets the state. Tests and the simulator move the phone with
    // setProximityState.
    static constexpr const char* kProximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";
    static bool isProximityMonitoringEnabled();
    static void setProximityMonitoringEnabled(bool enabled);
    static bool proximityState();
    static void setProximityState(bool near);
};

}  // namespace fnd
