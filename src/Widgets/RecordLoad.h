#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Core/NetworkResultBlock.h"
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
// - A failure (the call's failure completion: the request failed or the server refused it) gives
//   the page over to the failure view, unless a copy is shown and the client failed on its own (no
//   reply, or one that does not read: a negative code; its overlay has said why), or the server's
//   record is shown (a refresh that failed leaves what the server gave).
LoadShows afterLoadReply(LoadShows before, int64_t code);
LoadShows afterLoadFailure(LoadShows before, int64_t code);

// A page that loads one record, the load's rules in one place:
//
//   RecordLoad<GoodsEditorialModel> load_;
//   load_.attach(*this, {.show = fnd::bindWeak(this, &ShangPinController::showGoods)});
//   env().network()->zarvProductid(
//       tidNum_, load_.replies([](const fnd::Value& data) { return GoodsEditorialModel::fromReply(GoodsPageReply(data)); }),
//       load_.failure());
//
// - While loading the page shows its loading form (an empty record, or one made of what its
//   opener handed: showWhileLoading), and record() is none.
// - Each reply made a record (the cached copy, then the server's) replaces the one shown, and
//   `show` draws it.
// - A failure that the rules above let through gives the page over to its failure view
//   (QAVBaseViewController::showLoadFailure: the server's message, else 加载失败), and then
//   `failed` stops what the page's own views still do (a player).
//
// The page says only what is its own: its request, how a reply becomes its record, how it draws
// it. A member of its page; the hooks bind the page weakly, and the callbacks handed out do
// nothing once the load (and so its page) is gone.
template <class Record>
class RecordLoad {
public:
    struct Hooks {
        // Draws the record shown (optional: a page may draw after receive() itself).
        std::function<void(const Record&)> show{};
        // The page gave way to the failure view (optional).
        std::function<void()> failed{};
        // Shows the failure view with its reason; attach() sets the page's own.
        std::function<void(const std::string& reason)> giveWay{};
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

    // A reply of `code` made the record.
    void receive(int64_t code, Record record) { state_->receive(code, std::move(record)); }
    void fail(int64_t code, const std::string& message) { state_->fail(code, message); }
    // The call's completions: a reply made a record by make(data), and a failure.
    template <class Make>
    NetworkResultBlock replies(Make make) const {
        return [weak = std::weak_ptr<State>(state_), make = std::move(make)](int64_t code, const std::string&, const fnd::Value& data) {
            if (auto state = weak.lock()) state->receive(code, make(data));
        };
    }
    NetworkResultBlock failure() const {
        return [weak = std::weak_ptr<State>(state_)](int64_t code, const std::string& message, const fnd::Value&) {
            if (auto state = weak.lock()) state->fail(code, message);
        };
    }

    LoadShows shows() const { return state_->shows; }
    // The record a reply made (the cached copy or the server's); none while loading or when the
    // failure came before any record.
    const Record* record() const { return state_->hasRecord ? &state_->shown : nullptr; }
    // What the page shows: the record, else its loading form. The page may change it (a like
    // counted) until the next reply replaces it.
    const Record& shown() const { return state_->shown; }
    Record& shown() { return state_->shown; }

private:
    struct State {
        Hooks hooks;
        Record shown{};
        bool hasRecord = false;
        LoadShows shows = LoadShows::Loading;

        void receive(int64_t code, Record record) {
            shown = std::move(record);
            hasRecord = true;
            shows = afterLoadReply(shows, code);
            if (hooks.show) hooks.show(shown);
        }
        void fail(int64_t code, const std::string& message) {
            const LoadShows before = shows;
            shows = afterLoadFailure(before, code);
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
