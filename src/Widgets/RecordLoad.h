#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Core/NetworkResultBlock.h"
#include "Widgets/CachedLoad.h"
#include "foundation/Value.h"

namespace zarv {

class QAVBaseViewController;

// A page that loads one record, by the rule of a load that the client may answer first from its
// cache (CachedLoad: a copy never replaces the server's record, and what a failure shows):
//
//   RecordLoad<GoodsEditorialModel> load_;
//   load_.attach(*this, {.show = fnd::bindWeak(this, &ShangPinController::showGoods)});
//   auto call = load_.start();
//   env().network()->zarvProductid(
//       tidNum_, call.replies([](const fnd::Value& data) { return GoodsEditorialModel::fromReply(GoodsPageReply(data)); }),
//       call.failure());
//
// - start() asks anew: the completions of its call are the request's, and a later start (a
//   refresh) or cancel() supersedes them, so only the latest call's replies and failure count. A
//   call is over with the server's answer (a reply that is not the copy, or a failure).
//   start(key) asks for the record of a key (the signed-in user's page): the record shown is
//   one key's, and the first answers for another key are taken as a new load's.
// - While loading the page shows its loading form (an empty record, or one made of what its
//   opener handed: showWhileLoading), and record() is none.
// - Each reply the rule takes makes a record (make(data), or make(data, shown) for a record
//   made over the one shown) that replaces the one shown: first `taking` hears of it with the
//   reply whole (for what the page shows of the reply beside its record: the lists that come with
//   it), then `show` draws it. A reply the rule ignores reaches neither.
// - A failure of the latest call reaches `callFailed` whatever it then shows (a page ends its
//   refresh control there); one that the rule lets through gives the page over to its failure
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
            return [weak = state_, ticket = ticket_, make = std::move(make)](int64_t code, const std::string&, const fnd::Value& data) {
                if (auto state = weak.lock()) state->receive(ticket, code, data, make);
            };
        }
        NetworkResultBlock failure() const {
            return [weak = state_, ticket = ticket_](int64_t code, const std::string& message, const fnd::Value&) {
                if (auto state = weak.lock()) state->fail(ticket, code, message);
            };
        }

    private:
        friend class RecordLoad;
        Call(std::weak_ptr<State> state, CachedLoad::Ticket ticket) : state_(std::move(state)), ticket_(ticket) {}
        std::weak_ptr<State> state_;
        CachedLoad::Ticket ticket_;
    };

    RecordLoad() = default;
    RecordLoad(const RecordLoad&) = delete;
    RecordLoad& operator=(const RecordLoad&) = delete;

    // The page that gives way on a failure (held weakly), and its hooks.
    void attach(QAVBaseViewController& page, Hooks hooks);
    void setHooks(Hooks hooks) { state_->hooks = std::move(hooks); }
    // The form the page shows until its first record.
    void showWhileLoading(Record loading) {
        if (state_->load.shows() == LoadShows::Loading) state_->shown = std::move(loading);
    }

    // Asks anew (for the record of key); whatever an earlier start still has out is dropped.
    Call start(int64_t key = 0) { return Call(state_, state_->load.start(key)); }
    // Drops whatever is still out; the record shown stays.
    void cancel() { state_->load.cancel(); }

    LoadShows shows() const { return state_->load.shows(); }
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
        CachedLoad load;

        template <class Make>
        void receive(CachedLoad::Ticket ticket, int64_t code, const fnd::Value& data, const Make& make) {
            if (!load.take(ticket, code)) return;
            Record next = [&] {
                if constexpr (std::is_invocable_v<const Make&, const fnd::Value&, const Record&>) return Record(make(data, shown));
                else return Record(make(data));
            }();
            if (hooks.taking) hooks.taking(code, data, next);
            shown = std::move(next);
            hasRecord = true;
            if (hooks.show) hooks.show(shown);
        }
        void fail(CachedLoad::Ticket ticket, int64_t code, const std::string& message) {
            const std::optional<FailureShows> after = load.fail(ticket, code);
            if (!after) return;
            if (hooks.callFailed) hooks.callFailed();
            if (after != FailureShows::FailureView) return;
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
