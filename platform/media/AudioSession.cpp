#include "media/AudioSession.h"

#include "foundation/ProcessState.h"

namespace media {

AudioSession& AudioSession::sharedInstance() {
    static AudioSession* session = [] {
        auto* created = new AudioSession;
        fnd::ProcessState::addResetHook([created] { created->reset(); });
        return created;
    }();
    return *session;
}

void AudioSession::reset() { *this = AudioSession(); }

bool AudioSession::setCategory(const std::string& category) {
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active, bool notifyOthersOnDeactivation) {
    active_ = active;
    if (!active) notifiedOthers_ = notifyOthersOnDeactivation;
    return true;
}

}  // namespace media
