/*
 * Holds the simulated device's properties in one process-wide state behind a mutex, which each
 * public method locks. The vendor identifier is the exception: it lives in the standard user
 * defaults, and the mutex only keeps its lookup and creation together. Setters for orientation and
 * proximity compare with the old value first and post a notification only for a real change, after
 * the lock is released. The reset hook puts the fields held here back to their defaults without
 * posting anything.
 */
#include "foundation/Device.h"

#include <mutex>

#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "foundation/Random.h"
#include "foundation/UserDefaults.h"

namespace fnd {

namespace {

constexpr const char* kVendorIdKey = "__zarv.device.identifierForVendor";

struct DeviceState {
    std::mutex mutex;
    std::string systemVersion;
    std::string name;
    std::string model;
    double scale;
    int orientation;
    bool orientationNotifications;
    bool proximityMonitoring;
    bool proximityNear;
    // The plain fields have no initialisers, so this gives them their first values as well as
    // their values after a reset. A new field has to be set here too.
    void setDefaults() {
        proximityMonitoring = false;
        proximityNear = false;
        orientation = 1;
        orientationNotifications = false;
        systemVersion = "10.3.1";
        name = "Zarv Simulator";
        model = "iPhone";
        scale = 2.0;
    }
};

// The defaults are set before the hook is registered and before any caller can see the object. It
// is never freed, so the hook's pointer stays valid.
DeviceState& deviceState() {
    static DeviceState* s = [] {
        auto* created = new DeviceState;
        created->setDefaults();
        ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->setDefaults();
        });
        return created;
    }();
    return *s;
}

}  // namespace

std::string Device::identifierForVendor() {
    // Held across both the read and the write, so two threads asking for the first time get the
    // same identifier. UserDefaults is therefore called with this mutex locked and must not call
    // back into Device on the same thread.
    std::lock_guard lock(deviceState().mutex);
    auto defaults = UserDefaults::standard();
    std::string id = defaults->stringForKey(kVendorIdKey);
    if (id.empty()) {
        id = Random::uuidString();
        defaults->setObject(Value(id), kVendorIdKey);
    }
    return id;
}

std::string Device::systemVersion() {
    std::lock_guard lock(deviceState().mutex);
    // The returned copy is made before the lock is released, so a setter on another thread cannot
    // change the text during copying.
    return deviceState().systemVersion;
}

std::string Device::name() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().name;
}

std::string Device::model() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().model;
}

double Device::screenScale() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().scale;
}

void Device::setIdentifierForVendor(const std::string& identifier) {
    std::lock_guard lock(deviceState().mutex);
    auto defaults = UserDefaults::standard();
    if (identifier.empty()) defaults->removeObjectForKey(kVendorIdKey);
    else defaults->setObject(Value(identifier), kVendorIdKey);
}

void Device::setSystemVersion(const std::string& version) {
    std::lock_guard lock(deviceState().mutex);
    deviceState().systemVersion = version;
}

void Device::setName(const std::string& name) {
    std::lock_guard lock(deviceState().mutex);
    deviceState().name = name;
}

void Device::setModel(const std::string& model) {
    std::lock_guard lock(deviceState().mutex);
    deviceState().model = model;
}

void Device::setScreenScale(double scale) {
    std::lock_guard lock(deviceState().mutex);
    deviceState().scale = scale;
}

int Device::orientation() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().orientation;
}

void Device::setOrientation(int orientation) {
    bool notify = false;
    {
        std::lock_guard lock(deviceState().mutex);
        // Setting the current orientation again is no change and posts nothing.
        if (deviceState().orientation == orientation) return;
        deviceState().orientation = orientation;
        // Read under the same lock as the change, then used after it is released. The mutex is not
        // recursive, so an observer that asked for orientation() during a post made under the lock
        // would deadlock.
        notify = deviceState().orientationNotifications;
    }
    if (notify) NotificationCenter::defaultCenter().post(kOrientationDidChangeNotification);
}

void Device::beginGeneratingDeviceOrientationNotifications() {
    std::lock_guard lock(deviceState().mutex);
    deviceState().orientationNotifications = true;
}

bool Device::isGeneratingDeviceOrientationNotifications() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().orientationNotifications;
}

bool Device::isProximityMonitoringEnabled() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().proximityMonitoring;
}

void Device::setProximityMonitoringEnabled(bool enabled) {
    std::lock_guard lock(deviceState().mutex);
    deviceState().proximityMonitoring = enabled;
    // Forgotten without a notification. After monitoring is turned on again the state starts as
    // not near, so a new near report counts as a change and is posted.
    if (!enabled) deviceState().proximityNear = false;
}

bool Device::proximityState() {
    std::lock_guard lock(deviceState().mutex);
    return deviceState().proximityNear;
}

void Device::setProximityState(bool near) {
    {
        std::lock_guard lock(deviceState().mutex);
        // A report made while monitoring is off is dropped, not stored for later.
        if (!deviceState().proximityMonitoring || deviceState().proximityNear == near) return;
        deviceState().proximityNear = near;
    }
    NotificationCenter::defaultCenter().post(kProximityStateDidChangeNotification, Value(near));
}

}  // namespace fnd
