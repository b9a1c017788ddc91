/*
 * Keeps, for each medium, the authorisation status, the answer to give when asked, a request count
 * and the blocks still waiting. The two requestAccess overloads differ on an undecided status: the
 * one returning a status settles it at once from the chosen answer, the one taking a block queues
 * it until answerPendingRequests. One mutex guards all of this, and blocks are called after it is
 * released.
 */
#include "services/MediaAuthorization.h"

#include <array>
#include <mutex>
#include <vector>

#include "foundation/ProcessState.h"

namespace svc {

namespace {

// Each array is indexed by Medium through slot(), so its length of 3 must match the number of
// enumerators.
struct MediaAuthorizationState {
    std::mutex mutex;
    std::array<MediaAuthorization::Status, 3> status{};
    std::array<MediaAuthorization::Status, 3> answer{};
    std::array<int, 3> requests{};
    std::array<std::vector<MediaAuthorization::Answer>, 3> pending;
    void reset() {
        for (auto& p : pending) p.clear();
        status.fill(MediaAuthorization::NotDetermined);
        answer.fill(MediaAuthorization::Authorized);
        requests.fill(0);
    }
};

MediaAuthorizationState& mediaAuthorizationState() {
    static MediaAuthorizationState* s = [] {
        auto* created = new MediaAuthorizationState;
        // Needed before first use: the zeroed answer array reads as NotDetermined, and reset()
        // makes it Authorized.
        created->reset();
        fnd::ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->reset();
        });
        return created;
    }();
    return *s;
}

size_t slot(MediaAuthorization::Medium m) { return static_cast<size_t>(m); }

}  // namespace

MediaAuthorization::Status MediaAuthorization::status(Medium medium) {
    std::lock_guard lock(mediaAuthorizationState().mutex);
    return mediaAuthorizationState().status[slot(medium)];
}

void MediaAuthorization::setStatus(Medium medium, Status status) {
    std::lock_guard lock(mediaAuthorizationState().mutex);
    mediaAuthorizationState().status[slot(medium)] = status;
}

MediaAuthorization::Status MediaAuthorization::requestAccess(Medium medium) {
    std::lock_guard lock(mediaAuthorizationState().mutex);
    auto& s = mediaAuthorizationState();
    ++s.requests[slot(medium)];
    if (s.status[slot(medium)] == NotDetermined) s.status[slot(medium)] = s.answer[slot(medium)];
    return s.status[slot(medium)];
}

void MediaAuthorization::setRequestAnswer(Medium medium, Status answer) {
    std::lock_guard lock(mediaAuthorizationState().mutex);
    mediaAuthorizationState().answer[slot(medium)] = answer;
}

int MediaAuthorization::requestCount(Medium medium) {
    std::lock_guard lock(mediaAuthorizationState().mutex);
    return mediaAuthorizationState().requests[slot(medium)];
}

void MediaAuthorization::requestAccess(Medium medium, Answer answer) {
    Status now;
    {
        std::lock_guard lock(mediaAuthorizationState().mutex);
        auto& s = mediaAuthorizationState();
        ++s.requests[slot(medium)];
        now = s.status[slot(medium)];
        if (now == NotDetermined) {
            // Setting the status through setStatus does not release this block;
            // answerPendingRequests does.
            s.pending[slot(medium)].push_back(std::move(answer));
            return;
        }
    }
    if (answer) answer(now == Authorized);
}

void MediaAuthorization::answerPendingRequests(Medium medium, Status answer) {
    std::vector<Answer> waiting;
    {
        std::lock_guard lock(mediaAuthorizationState().mutex);
        auto& s = mediaAuthorizationState();
        s.status[slot(medium)] = answer;
        // The queue is emptied under the lock and walked outside it. A block may therefore call
        // back into this class, whose mutex is not recursive, and a request it adds goes into the
        // new queue instead of the list being walked.
        waiting.swap(s.pending[slot(medium)]);
    }
    for (auto& block : waiting)
        if (block) block(answer == Authorized);
}

size_t MediaAuthorization::pendingRequestCount(Medium medium) {
    std::lock_guard lock(mediaAuthorizationState().mutex);
    return mediaAuthorizationState().pending[slot(medium)].size();
}

}  // namespace svc
