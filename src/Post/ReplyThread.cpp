/*
 * Keeps a list of replies and answers the table's questions about the rows that show them. The
 * page hands in the first page and later asks for row counts, heights and cells. The list then
 * grows by the next page (tieZiReplyCell_2ActionMore, then moreReplies) or by the reader's own
 * sent reply (openTextInput, sendReplyDic, then replySent). Whichever appends to replyArray_ also
 * inserts the same rows into the table, so the two must change together.
 */
#include "Post/ReplyThread.h"

#include "App/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// A value that is not a list, such as an answer without "reply", counts as empty, so callers need
// no check of their own.
size_t countOf(const fnd::Value& list) { return list.isArray() ? list.size() : 0; }

}  // namespace

std::shared_ptr<ReplyThread> ReplyThread::create(const std::shared_ptr<QAVBaseViewController>& page,
                                                 const std::shared_ptr<ui::TableView>& table, int64_t section,
                                                 MoreRequest more, SendRequest send, OpenUser openUser) {
    // The constructor is private, so std::make_shared cannot reach it. A shared_ptr must own the
    // thread all the same, because cellForRow uses weak_from_this and sendReplyDic uses
    // shared_from_this.
    std::shared_ptr<ReplyThread> thread(new ReplyThread());
    thread->page_ = page;
    thread->table_ = table;
    thread->section_ = section;
    thread->more_ = std::move(more);
    thread->send_ = std::move(send);
    thread->openUser_ = std::move(openUser);
    return thread;
}

void ReplyThread::takeFirstPage(const fnd::Value& replies, int64_t total) {
    // A mutable copy, because sent replies and later pages are appended to this list.
    replyArray_ = replies.isArray() ? replies.mutableCopy() : fnd::Value::array();
    replyTotal_ = total;
}

int64_t ReplyThread::numberOfRows() const { return static_cast<int64_t>(countOf(replyArray_)); }

double ReplyThread::heightForRow(int64_t row) const {
    const size_t n = countOf(replyArray_);
    if (row < 0 || static_cast<size_t>(row) >= n) return 0;
    // The last argument counts the replies still to load: with 10 loaded of 25 it is 15. A lone
    // reply is both the first and the last row.
    return TieZiReplyCell_2::tieZiReplyCell_2Height(safeObjectAtIndex(replyArray_, static_cast<size_t>(row)), row == 0,
                                                    static_cast<size_t>(row) + 1 == n,
                                                    static_cast<int32_t>(replyTotal_ - static_cast<int64_t>(n)));
}

void ReplyThread::registerCell(ui::TableView& table) {
    table.registerCellClass(TieZiReplyCell_2::kReuseIdentifier, [](const std::string&) { return TieZiReplyCell_2::create(); });
}

std::shared_ptr<ui::TableViewCell> ReplyThread::cellForRow(ui::TableView& table, int64_t row) {
    const size_t n = countOf(replyArray_);
    auto cell = std::static_pointer_cast<TieZiReplyCell_2>(table.dequeueReusableCell(TieZiReplyCell_2::kReuseIdentifier));
    cell->setDelegate(weak_from_this());
    // The table keeps cells for reuse, so their handlers hold the thread weakly and do nothing
    // once it is gone.
    cell->setReplyAction(fnd::bindWeak(this, [](ReplyThread& self, const fnd::Value& record) { self.replyTo(record); }));
    auto user = fnd::bindWeak(this, [](ReplyThread& self, const fnd::Value& u) {
        if (self.openUser_) self.openUser_(longlongForKey(u, "uid"));
    });
    cell->setUserHeadAction(user);
    cell->setToUserLabAction(user);
    const int32_t more = willShowMoreBtn_ ? static_cast<int32_t>(replyTotal_ - static_cast<int64_t>(n)) : 0;
    cell->setupTieZiReplyCell_2(safeObjectAtIndex(replyArray_, static_cast<size_t>(row)), row == 0,
                                static_cast<size_t>(row) + 1 == n, more);
    return cell;
}

void ReplyThread::replyToPost() {
    if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
    openTextInput(fnd::Value(), "回帖");
}

void ReplyThread::replyTo(const fnd::Value& record) {
    // Answers to replies pass the same gate as answers to the post.
    if (!QAVLoginUtil::getLoginState()) return;
    openTextInput(record, "回复");
}

void ReplyThread::openTextInput(const fnd::Value& record, const std::string& title) {
    auto page = page_.lock();
    auto nav = page ? page->navigationController() : nullptr;
    if (!nav) return;
    auto input = std::make_shared<TextInputViewController>();
    input->setNeedRepeatConfirmation(true);
    // The record is captured by value, since the text arrives long after this call returns. Empty
    // text sends nothing.
    input->setupTextInputComplete(fnd::bindWeak(this, [record](ReplyThread& self, const std::string& text) {
                                      if (!text.empty()) self.sendReplyDic(record, text);
                                  }),
                                  title, std::string("发送"));
    nav->pushViewController(input, true);
}

void ReplyThread::sendReplyDic(const fnd::Value& record, const std::string& content) {
    auto page = page_.lock();
    if (!page || !send_) return;
    page->editProgressViewForText("正在回复");
    // The callbacks own the thread, so it lives until the answer comes even if the page has gone;
    // the page itself is still reached weakly.
    auto self = shared_from_this();
    send_(longlongForKey(record, "id"), content,
          [self, record, content](int64_t, const std::string&, const fnd::Value&) { self->replySent(record, content); },
          [self](int64_t, const std::string&, const fnd::Value&) {
              if (auto page = self->page_.lock()) page->removeProgressView();
          });
}

void ReplyThread::replySent(const fnd::Value& record, const std::string& content) {
    auto page = page_.lock();
    auto table = table_.lock();
    if (!page || !table) return;
    page->editProgressViewForText("回复成功", kProgressSuccess);
    page->removeProgressViewForAfterDelay(1.5, {});
    // The total grows first, as the test below compares against the new value. With 10 loaded of
    // 25, the total becomes 26 and 11 < 26, so no row is added. With 3 of 3 it becomes 4, 4 < 4
    // fails, and the echo becomes row 3.
    replyTotal_ += 1;
    const size_t n = countOf(replyArray_);
    // With replies still unloaded the new one belongs after them: only the more count grows.
    if (n > 0 && static_cast<int64_t>(n) + 1 < replyTotal_) {
        reloadLastRow(n);
        return;
    }
    auto defaults = fnd::UserDefaults::standard();
    auto echo = fnd::Value::dict({{"c", content},
                                  {"user", fnd::Value::dict({{"head", defaults->objectForKey("selfhead")},
                                                             {"nick", defaults->objectForKey("selfnick")},
                                                             {"uid", QAVLoginUtil::selfUid()}})},
                                  {"ct", timeStamp()}});
    // Only an answer to another reply carries that reply's id, text and author; an answer to the
    // post has a nil record.
    if (!record.isNil()) {
        safeSetObject(echo, longlongForKey(record, "id"), "pid");
        safeSetObject(echo, safeObjectForKey(record, "c"), "tc");
        safeSetObject(echo, safeObjectForKey(record, "user"), "touser");
    }
    safeAddObject(replyArray_, echo);
    // n was counted before the append, so it is the index of the new row.
    table->insertRows({{section_, static_cast<int64_t>(n)}}, ui::TableViewRowAnimation::Automatic);
    // The old last row is no longer the last one.
    if (n > 0) reloadLastRow(n);
}

void ReplyThread::reloadLastRow(size_t count) {
    if (auto table = table_.lock(); table && count > 0)
        table->reloadRows({{section_, static_cast<int64_t>(count - 1)}}, ui::TableViewRowAnimation::None);
}

void ReplyThread::tieZiReplyCell_2ActionMore(TieZiReplyCell_2&) {
    if (!more_) return;
    // The count serves twice: as the start of the next page, and as a mark by which the callbacks
    // see whether the list has changed since.
    const size_t n = countOf(replyArray_);
    more_(static_cast<int64_t>(n),
          fnd::bindWeak(this, [n](ReplyThread& self, int64_t, const std::string&, const fnd::Value& data) { self.moreReplies(n, data); }),
          fnd::bindWeak(this, [n](ReplyThread& self, int64_t, const std::string&, const fnd::Value&) {
              // The row is filled again, so that its spinner stops and its button works again.
              if (countOf(self.replyArray_) == n) self.reloadLastRow(n);
          }));
}

void ReplyThread::moreReplies(size_t loaded, const fnd::Value& data) {
    if (countOf(replyArray_) != loaded || loaded == 0) return;  // the list changed meanwhile: a stale page
    auto table = table_.lock();
    if (!table) return;
    const fnd::Value more = safeObjectForKey(data, "reply");
    const size_t m = countOf(more);
    willShowMoreBtn_ = false;
    // This must come before the appends, while row loaded - 1 is still the last one.
    reloadLastRow(loaded);
    willShowMoreBtn_ = true;
    if (m == 0) return;
    std::vector<ui::IndexPath> added;
    for (size_t i = 0; i < m; ++i) {
        // Indexes continue after the loaded rows: with 10 loaded and 5 arriving, rows 10 to 14 are
        // inserted. Each index is paired with one append, so that numberOfRows agrees with the
        // insertion.
        added.push_back({section_, static_cast<int64_t>(loaded + i)});
        safeAddObject(replyArray_, safeObjectAtIndex(more, i));
    }
    table->insertRows(added, ui::TableViewRowAnimation::Automatic);
}

}  // namespace zarv
