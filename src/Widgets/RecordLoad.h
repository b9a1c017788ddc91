#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Core/NetworkResultBlock.h"
#include "foundation/RequestSlot.h"
#include "foundation/Value.h"

namespace zarv {

class QAVBaseViewController;

// What a page opened on one record shows: its loading form, a copy of the record, the server's
// record, or the failure view in place of its own views.
enum class LoadShows { Loading, Copy, Record, Failure };

// The rules of a load, one place for every page that loads a record (RecordLoad) or a list that
// is the page of its record (ListController's failureOnPage):
// - A reply (`code` ApiResultCode::FromCache: the cached copy) makes the page show a copy or the
//   server's record; the failure view, once shown, stays.
// - A copy never replaces the server's record: once the server's record is shown (a refresh's
//   cached copy is as old as the last reply at best, and holds none of what the user changed
//   since), a copy is ignored (nothing: the record shown stays).
// - A failure (the call's failure completion: the request failed or the server refused it) gives
//   the page over to the failure view, unless a copy is shown and the client failed on its own (no
//   reply, or one that does not read: a negative code; its overlay has said why), or the server's
//   record is shown (a refresh that failed leaves what the server gave).
std::optional<LoadShows> afterLoadReply(LoadShows before, int64_t code);
LoadShows afterLoadFailure(LoadShows before, int64_t code);

// A page that loads one record, the load's rules in one place:
//
//   RecordLoad<GoodsEditorialModel> load_;
//   load_.attach(*this, {.show = fnd::bindWeak(this, &ShangPinController::showGoods)});
//   auto call = load_.start();
//   env().network()->zarvProductid(
//       tidNum_, call.replies([](const fnd::Value& data) { return GoodsEditorialModel::fromReply(GoodsPageReply(data)); }),
//       call.failure());
//
// - start() asks anew: the completions of its call are the request's, and a later start (a
//   refresh) supersedes them, so only the latest call's replies and failure count. A call is over
//   with the server's answer (a reply that is not the copy, or a failure).
// - While loading the page shows its loading form (an empty record, or one made of what its
//   opener handed: showWhileLoading), and record() is none.
// - Each reply the rules above take makes a record (make(data), or make(data, shown) for a record
//   made over the one shown) that replaces the one shown: first `taking` hears of it with the
//   reply whole (for what the page shows of the reply beside its record: the lists that come with
//   it), then `show` draws it. A reply the rules ignore reaches neither.
// - A failure of the latest call reaches `callFailed` whatever it then shows (a page ends its
//   refresh control there); one that the rules let through gives the page over to its failure
//   view (QAVBaseViewController::showLoadFailure: the server's message, else 加载失败), and then
//   `failed` stops what the page's own views still do (a player).
//
// The page says only what is its own: its request, how a reply becomes its record, how it draws
// it. A member of its page; the hooks bind the page weakly, and the completions handed out do
// nothing once the load (and so its page) is gone.
template <class Record>
class RecordLoad {
    struct State;

public:
    struct Hooks {
        // Draws the record shown (optional).
        std::function<void(const Record&)> show{};
        // A reply taken, before its record (`next`) replaces the one shown (optional): what the
        // page takes of the reply beside its record, or lays out for the new record before its
        // lists read it. `code` is the reply's (ApiResultCode::FromCache: the copy).
        std::function<void(int64_t code, const fnd::Value& reply, const Record& next)> taking{};
        // The latest call failed, whatever the page shows then (optional).
        std::function<void()> callFailed{};
        // The page gave way to the failure view (optional).
        std::function<void()> failed{};
        // Shows the failure view with its reason; attach() sets the page's own.
        std::function<void(const std::string& reason)> giveWay{};
    };

    // The completions of one start: hand them to the request.
    class Call {
    public:
        // The success completion: a reply made a record by make (see the list above).
        template <class Make>
        NetworkResultBlock replies(Make make) const {
            return ticket_([weak = state_, make = std::move(make)](int64_t code, const std::string&, const fnd::Value& data) {
                if (auto state = weak.lock()) state->receive(code, data, make);
            });
        }
        NetworkResultBlock failure() const {
            return ticket_([weak = state_](int64_t code, const std::string& message, const fnd::Value&) {
                if (auto state = weak.lock()) state->fail(code, message);
            });
        }

    private:
        friend class RecordLoad;
        Call(std::weak_ptr<State> state, fnd::RequestSlot::Ticket ticket) : state_(std::move(state)), ticket_(std::move(ticket)) {}
        std::weak_ptr<State> state_;
        fnd::RequestSlot::Ticket ticket_;
    };

    RecordLoad() = default;
    RecordLoad(const RecordLoad&) = delete;
    RecordLoad& operator=(const RecordLoad&) = delete;

    // The page that gives way on a failure (held weakly), and its hooks.
    void attach(QAVBaseViewController& page, Hooks hooks);
    void setHooks(Hooks hooks) { state_->hooks = std::move(hooks); }
    // The form the page shows until its first record.
    void showWhileLoading(Record loading) {
        if (state_->shows == LoadShows::Loading) state_->shown = std::move(loading);
    }

    // Asks anew; whatever an earlier start still has out is dropped.
    Call start() { return Call(state_, state_->slot.start()); }

    LoadShows shows() const { return state_->shows; }
    // The record a reply made (the cached copy or the server's); none while loading or when the
    // failure came before any record.
    const Record* record() const { return state_->hasRecord ? &state_->shown : nullptr; }
    // What the page shows: the record, else its loading form. The page may change it (a like
    // counted) until the next reply taken replaces it.
    const Record& shown() const { return state_->shown; }
    Record& shown() { return state_->shown; }

private:
    struct State {
        Hooks hooks;
        Record shown{};
        bool hasRecord = false;
        LoadShows shows = LoadShows::Loading;
        fnd::RequestSlot slot;

        template <class Make>
        void receive(int64_t code, const fnd::Value& data, const Make& make) {
            // The server's answer ends the call: nothing of it is still to come.
            if (code != ApiResultCode::FromCache) slot.cancel();
            const std::optional<LoadShows> after = afterLoadReply(shows, code);
            if (!after) return;
            Record next = [&] {
                if constexpr (std::is_invocable_v<const Make&, const fnd::Value&, const Record&>) return Record(make(data, shown));
                else return Record(make(data));
            }();
            if (hooks.taking) hooks.taking(code, data, next);
            shown = std::move(next);
            hasRecord = true;
            shows = *after;
            if (hooks.show) hooks.show(shown);
        }
        void fail(int64_t code, const std::string& message) {
            slot.cancel();
            const LoadShows before = shows;
            shows = afterLoadFailure(before, code);
            if (hooks.callFailed) hooks.callFailed();
            if (shows != LoadShows::Failure || before == LoadShows::Failure) return;
            if (hooks.giveWay) hooks.giveWay(message);
            if (hooks.failed) hooks.failed();
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Binds the failure view of a page (weakly) for RecordLoad::attach.
std::function<void(const std::string& reason)> loadFailureViewOf(QAVBaseViewController& page);

template <class Record>
void RecordLoad<Record>::attach(QAVBaseViewController& page, Hooks hooks) {
    if (!hooks.giveWay) hooks.giveWay = loadFailureViewOf(page);
    setHooks(std::move(hooks));
}

}  // namespace zarv
