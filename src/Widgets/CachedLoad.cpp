#include "Widgets/CachedLoad.h"

#include "Core/NetworkResultBlock.h"

namespace zarv {

CachedLoad::Ticket CachedLoad::start(int64_t key, Copy copy) {
    // Serials count across every load (all on the main thread): a load replaced by a fresh one
    // (its owner's pager made anew) never takes an answer that its predecessor asked for.
    static uint64_t serials = 0;
    latest_ = ++serials;
    open_ = true;
    takesCopy_ = copy == Copy::Taken;
    askedKey_ = key;
    return Ticket(latest_);
}

std::optional<LoadShows> CachedLoad::take(Ticket ticket, int64_t code) {
    if (!current(ticket)) return std::nullopt;
    const bool copy = code == ApiResultCode::FromCache;
    // The server's answer ends the call: nothing of it is still to come.
    if (!copy) open_ = false;
    else if (!takesCopy_) return std::nullopt;
    LoadShows after = LoadShows::Record;
    switch (before()) {
        case LoadShows::Loading:
        case LoadShows::Copy: after = copy ? LoadShows::Copy : LoadShows::Record; break;
        case LoadShows::Record:
            if (copy) return std::nullopt;
            break;
        case LoadShows::Failure: after = LoadShows::Failure; break;
    }
    shows_ = after;
    shownKey_ = askedKey_;
    return after;
}

std::optional<FailureShows> CachedLoad::fail(Ticket ticket, int64_t code) {
    if (!current(ticket)) return std::nullopt;
    open_ = false;
    const LoadShows was = before();
    LoadShows after = was;
    if (was == LoadShows::Loading || (was == LoadShows::Copy && code >= 0)) after = LoadShows::Failure;
    shows_ = after;
    shownKey_ = askedKey_;
    return after == LoadShows::Failure && was != LoadShows::Failure ? FailureShows::FailureView : FailureShows::Kept;
}

void CachedLoad::reset() {
    open_ = false;
    shows_ = LoadShows::Loading;
}

}  // namespace zarv
