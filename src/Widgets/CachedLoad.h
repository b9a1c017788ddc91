#pragma once

#include <cstdint>
#include <optional>

namespace zarv {

// What a page (or a list) shows of what it loads: its loading form, a cached copy, the server's
// answer, or the failure view in place of its own views.
enum class LoadShows { Loading, Copy, Record, Failure };

// What a failure of the latest call does to the page.
enum class FailureShows {
    // What the page shows stays: the failure view already shown, the server's answer that a
    // refresh could not replace, or a copy the client could not refresh (its overlay said why).
    Kept,
    // The page gives way to its failure view (the server's message, else the app's own).
    FailureView,
};

// "A copy never replaces the server's answer": the rule of every load that the client may answer
// first from its cache, as one value. The client posts the cached copy of a first page (a reply
// with code ApiResultCode::FromCache) ahead of the server's answer to the same request; the page,
// RecordLoad, the Pager and ListController each hold one of these for what they load, and ask it
// what each answer does:
//
// - start(key) asks anew and hands out the call's ticket. Only the latest call's answers count: a
//   later start, cancel() or reset() drops whatever an earlier call still has out, and the
//   server's answer (a reply that is not the copy, or a failure) ends its call.
// - take(ticket, code): a reply of the latest call is shown, and says what the page shows then,
//   or nothing when it is not shown. The server's answer is always shown (Record). A copy is shown
//   (Copy) only until the server has answered for the key shown, never after it: a refresh's
//   copy is as old as the last answer at best, and holds none of what the user changed since.
//   A page that gave way to its failure view keeps it (Failure), whatever it draws beneath.
// - fail(ticket, code): a failure of the latest call says what the page shows then, or nothing
//   when it is not the latest call's. The page gives way to its failure view when it shows
//   nothing of the key yet, or a copy and the server refused (a server status). It keeps a copy
//   when the client failed on its own (no reply, or one that does not read: a negative code),
//   and keeps the server's answer (a refresh failed). It gives way once.
// - The key names what is loaded (the signed-in user, a list's tab; 0 where a load has one
//   subject). What is shown is of one key: the answers of a call for another key are taken as
//   the first of a new load (its copy shows over the other key's answer). reset() forgets what
//   is shown and drops what is out (a list that shows another list from now on).
// - A call started with Copy::PassedOver waits for the server's answer: its copy is not shown.
//
// A plain value that a page keeps as a member; its completions, which bind the page weakly, hand
// it their ticket and their code.
class CachedLoad {
public:
    // One start's claim on the answers; a default ticket is never current.
    class Ticket {
    public:
        Ticket() = default;

    private:
        friend class CachedLoad;
        explicit Ticket(uint64_t serial) : serial_(serial) {}
        uint64_t serial_ = 0;
    };
    enum class Copy { Taken, PassedOver };

    Ticket start(int64_t key = 0, Copy copy = Copy::Taken);
    std::optional<LoadShows> take(Ticket ticket, int64_t code);
    std::optional<FailureShows> fail(Ticket ticket, int64_t code);
    // Drops whatever is still to come; what is shown stays.
    void cancel() { open_ = false; }
    // Drops whatever is still to come and forgets what is shown.
    void reset();

    // What is shown of the key shown.
    LoadShows shows() const { return shows_; }
    // Whether the latest call's answers still count.
    bool pending() const { return open_; }
    bool current(Ticket ticket) const { return open_ && ticket.serial_ == latest_; }

private:
    LoadShows before() const { return askedKey_ == shownKey_ ? shows_ : LoadShows::Loading; }

    uint64_t latest_ = 0;
    bool open_ = false;
    bool takesCopy_ = true;
    int64_t askedKey_ = 0;
    int64_t shownKey_ = 0;
    LoadShows shows_ = LoadShows::Loading;
};

}  // namespace zarv
