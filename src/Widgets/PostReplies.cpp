/*
 * Keeps the loaded replies of a post beside the server's total, fills their rows, and extends the
 * list by loading further replies or by sending one. The difference between total and loaded count
 * drives the more button, so both are changed together with the table's rows. Requests go through
 * the source's own functions when set, otherwise to the network client. Their answers come back
 * through weak bindings, and an answer to a load is used only if the list still has the length it
 * had when asked.
 */
#include "Widgets/PostReplies.h"

#include "Core/AppEnvironment.h"
#include "Core/PostDetail.h"
#include "Core/QAVBaseViewController.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Core/PostRoutes.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "ui/TextView.h"

namespace zarv {

// The page must be alive at construction, since its environment is read from it here; afterwards
// it is held weakly and locked at each use.
PostReplies::PostReplies(const std::weak_ptr<QAVBaseViewController>& page, const std::shared_ptr<ui::TableView>& tableView,
                         int64_t section, std::string boxTitle)
    : Environmental(page.lock()->environment()),
      page_(page),
      tableView_(tableView),
      section_(section),
      boxTitle_(std::move(boxTitle)) {}

void PostReplies::setReplies(const RecordList<Reply>& replies, int64_t total) {
    // The copy lets later pages and the user's own replies be appended without changing the
    // caller's record. Anything that is not an array becomes an empty one, so there is always
    // something to append to.
    replyArray_ = RecordList<Reply>(replies.value().isArray() ? replies.value().mutableCopy() : fnd::Value::array());
    replyTotal_ = total;
}

size_t PostReplies::count() const { return replyArray_.size(); }

double PostReplies::heightForRow(size_t row, double W) const {
    const size_t n = count();
    // The last argument is the number of replies not yet loaded: a total of 23 with 20 loaded
    // gives 3. The two flags mark the first and the last loaded row.
    return TieZiReplyCell_2::tieZiReplyCell_2Height(replyArray_.at(row), row == 0, row + 1 == n,
                                                    static_cast<int32_t>(replyTotal_ - static_cast<int64_t>(n)), W);
}

std::shared_ptr<ui::TableViewCell> PostReplies::cellForRow(ui::TableView& tableView, ui::IndexPath path) {
    const size_t n = count();
    const auto row = static_cast<size_t>(path.row);
    auto cell = tableView.dequeue<TieZiReplyCell_2>(path);
    // The delegate and the actions below are bound weakly, so cells waiting for reuse do not keep
    // this object alive.
    cell->setDelegate(fnd::weakSelfAs<TieZiReplyCell_2Protocol>(this));
    cell->setReplyAction(fnd::bindWeak(this, [](PostReplies& self, const fnd::Value& record) { self.replyToReply(record); }));
    auto user = fnd::bindWeak(this, [](PostReplies& self, const fnd::Value& u) {
        if (auto page = self.page_.lock()) PostRoutes::openUser(*page, User(u).uid());
    });
    cell->setUserHeadAction(user);
    cell->setToUserLabAction(user);
    // Zero while moreReplies reloads the old last row, which fills that row without a count of
    // further replies.
    const int32_t more = willShowMoreBtn_ ? static_cast<int32_t>(replyTotal_ - static_cast<int64_t>(n)) : 0;
    cell->setupTieZiReplyCell_2(replyArray_.at(row), row == 0, row + 1 == n, more);
    return cell;
}

void PostReplies::gotoHuiTie() {
    if (!QAVLoginUtil::getLoginState()) return;
    // A nil record stands for the post itself as the target, all the way through to sendReplyDic.
    openTextInput(fnd::Value(), boxTitle_);
}

void PostReplies::replyToReply(const fnd::Value& record) {
    // Answers to replies pass the same gate as answers to the post.
    if (!QAVLoginUtil::getLoginState()) return;
    openTextInput(record, "回复");
}

void PostReplies::openTextInput(const fnd::Value& record, const std::string& title) {
    auto page = page_.lock();
    if (!page) return;
    auto input = std::make_shared<TextInputViewController>();
    input->setNeedRepeatConfirmation(true);
    input->setupTextInputComplete(
        fnd::bindWeak(this,
                      [record](PostReplies& self, const std::string& text) {
                          // The record is captured with the text box, so the answer goes to the
                          // reply that was tapped even if rows have moved since. An empty text
                          // sends nothing.
                          if (!text.empty()) self.sendReplyDic(record, text);
                      }),
        title, std::string("发送"));
    input->setPlaceholder(record.isNil() ? "写下你的评论…" : "写下你的回复…");
    // Text from a failed send returns only for the same target: the post again, or the very same
    // reply record, compared by storage and not by content. After a failed answer to reply A,
    // opening A brings the text back and opening B starts empty.
    const bool sameTarget = record.isNil() ? unsentTarget_.isNil() : record.sharesStorageWith(unsentTarget_.value());
    if (unsentText_ && sameTarget) input->myTextView()->setText(*unsentText_);
    page->push(input);
}

void PostReplies::sendReplyDic(const fnd::Value& record, const std::string& content) {
    auto page = page_.lock();
    if (!page) return;
    page->editProgressViewForText("正在回复");
    // The network client keeps the request until the server has answered; the answer reaches the
    // replies (and through them the page) only while they are still there.
    NetworkResultBlock sent = fnd::bindWeak(this, [record, content](PostReplies& self, int64_t, const std::string&, const fnd::Value&) {
        self.replySent(record, content);
    });
    NetworkResultBlock failed = fnd::bindWeak(this, [record, content](PostReplies& self, int64_t, const std::string&, const fnd::Value&) {
        if (auto shown = self.page_.lock()) shown->removeProgressView();
        // Kept until a send succeeds or another failure overwrites it; there is one slot, not one
        // for each target.
        self.unsentText_ = content;
        self.unsentTarget_ = Reply(record);
    });
    const int64_t pid = Reply(record).id();
    if (source_.send)
        source_.send(pid, content, std::move(sent), std::move(failed));
    else
        env().network()->topicReplyAddTid(topicId_, pid, content, std::move(sent), std::move(failed));
}

void PostReplies::reloadRow(size_t row) {
    if (auto table = tableView_.lock()) table->reloadRows({{section_, static_cast<int64_t>(row)}}, ui::TableViewRowAnimation::None);
}

// Runs after the server has accepted the reply. The total is raised first, because the test below
// compares the new total with the loaded count.
void PostReplies::replySent(const fnd::Value& record, const std::string& content) {
    auto page = page_.lock();
    auto table = tableView_.lock();
    if (!page || !table) return;
    page->editProgressViewForText("回复成功", kProgressSuccess);
    page->removeProgressViewForAfterDelay(1.5, {});
    unsentText_.reset();
    unsentTarget_ = Reply();
    replyTotal_ += 1;
    if (totalChanged_) totalChanged_(replyTotal_);
    const size_t n = count();
    // With replies still unloaded the new one belongs after them: only the more count grows.
    if (replyTotal_ > static_cast<int64_t>(n) + 1 && (n > 0 || !source_.echoWhenNoneLoaded)) {
        if (n > 0) reloadRow(n - 1);
        return;
    }
    auto defaults = env().defaults();
    const User me = User::make(env().selfUid(), defaults->objectForKey("selfnick"), defaults->objectForKey("selfhead"));
    // Appended before the table is told, so that the new row finds its record when its cell is
    // asked for.
    safeAddObject(replyArray_.value(), Reply::localEcho(content, me, timeStamp(), Reply(record)).value());
    table->insertRows({{section_, static_cast<int64_t>(n)}}, ui::TableViewRowAnimation::Automatic);
    // The old last row loses its place as the last one.
    if (n > 0) reloadRow(n - 1);
}

void PostReplies::tieZiReplyCell_2ActionMore(TieZiReplyCell_2&) {
    // The loaded count serves twice: as the position to load from, and as the mark by which the
    // answer is later recognised as still fitting the list.
    const size_t n = count();
    NetworkResultBlock arrived = fnd::bindWeak(this, [n](PostReplies& self, int64_t, const std::string&, const fnd::Value& data) {
        self.moreReplies(n, data);
    });
    NetworkResultBlock failed = fnd::bindWeak(this, [n](PostReplies& self, int64_t, const std::string&, const fnd::Value&) {
        self.moreRepliesFailed(n);
    });
    if (source_.more)
        source_.more(static_cast<int64_t>(n), std::move(arrived), std::move(failed));
    else
        env().network()->topicReplyListTid(topicId_, static_cast<int64_t>(n), std::move(arrived),
                                                            std::move(failed));
}

void PostReplies::moreReplies(size_t loaded, const fnd::Value& data) {
    auto table = tableView_.lock();
    if (!table) return;
    // A page of replies carries them as the post's answer does.
    const RecordList<Reply> more = PostDetail(data).replies();
    const size_t m = more.size();
    if (count() != loaded) return;  // the list changed meanwhile: this page is stale
    // Without a loaded row there is no last row to refill, and `loaded - 1` would wrap round,
    // being unsigned.
    if (loaded == 0) return;
    if (m == 0 && !source_.emptyPageEndsMore) {
        // Nothing came: the row keeps its more button, so that the user can ask again.
        reloadRow(loaded - 1);
        return;
    }
    std::vector<ui::IndexPath> added;
    // The new rows follow the loaded ones: 20 loaded and 3 arrived give rows 20, 21 and 22.
    for (size_t i = 0; i < m; ++i) added.push_back({section_, static_cast<int64_t>(loaded + i)});
    // The flag is off only around this reload, which comes before the append while the row is
    // still the last one. It is set back at once so that the new last row can offer more.
    willShowMoreBtn_ = false;
    reloadRow(loaded - 1);
    willShowMoreBtn_ = true;
    // Reached only when emptyPageEndsMore is set: the button has been taken off the last row and
    // there is nothing to insert.
    if (m == 0) return;
    for (size_t i = 0; i < m; ++i) safeAddObject(replyArray_.value(), more.at(i).value());
    table->insertRows(added, ui::TableViewRowAnimation::Automatic);
}

void PostReplies::moreRepliesFailed(size_t loaded) {
    // The row is filled again, so that its spinner stops and its button can be tapped again.
    if (loaded == 0 || count() != loaded) return;
    reloadRow(loaded - 1);
}

// Scrolls to the first reply, or opens the text box when there is none to scroll to.
void PostReplies::showPingLun(double offsetBelowTop) {
    auto table = tableView_.lock();
    if (!table) return;
    const size_t n = count();
    const ui::Rect rect = n > 0 ? table->rectForRow({section_, 0}) : ui::Rect{};
    // An origin of (0, 0), which is also what the empty rectangle gives when nothing is loaded, is
    // read as no reply row.
    if (rect.x() == 0 && rect.y() == 0) {
        gotoHuiTie();
        return;
    }
    // Leaves the row offsetBelowTop points under the table's top edge: a row at 900 with 64 gives
    // an offset of 836.
    table->setContentOffset({rect.x(), rect.y() - offsetBelowTop}, false);
    // A short list is extended at once: 5 loaded of 12 asks for more, 6 of 12 does not. It goes
    // through the last row's cell, so nothing is asked if the table has no such cell at hand.
    if (replyTotal_ > static_cast<int64_t>(n) && n <= 5) {
        if (auto cell = std::dynamic_pointer_cast<TieZiReplyCell_2>(table->cellForRow({section_, static_cast<int64_t>(n - 1)})))
            cell->actionMore();
    }
}

}  // namespace zarv
