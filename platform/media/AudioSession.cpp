/*
 * Keeps the category and activation state in one process-wide object, where setActive can refuse
 * once if a failure was armed.
 */
#include "media/AudioSession.h"

#include "foundation/ProcessSingleton.h"

namespace media {

std::shared_ptr<AudioSession> AudioSession::sharedInstance() { return fnd::ProcessSingleton<AudioSession>::get(); }

bool AudioSession::setCategory(Category category, std::string*) {
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active, bool notifyOthersOnDeactivation, std::string* error) {
    if (active && !failActivation_.empty()) {
        if (error) *error = failActivation_;
        // Cleared as it is reported, so the next activation succeeds.
        failActivation_.clear();
        return false;
    }
    // Deactivating an inactive session is not counted.
    if (!active && active_ && notifyOthersOnDeactivation) ++notifiedOthers_;
    active_ = active;
    return true;
}

}  // namespace media
