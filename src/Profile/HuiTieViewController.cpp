/*
 * Shows a paged list of replies in one of two modes picked by myEnum_: 0 for "回复我的", 1 for "我的评论",
 * whose rows can also be deleted. viewDidLoad gives list_ a request, a table setup and one
 * section, and the section's blocks read their records back from list_. From a row the user
 * reaches the commented post, a user's page or a text input that sends an answer. myEnum_ has to
 * be set before viewDidLoad, which reads it for the page size and the title.
 */
#include "Profile/HuiTieViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/PostKindRoute.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Profile/TadeViewController.h"
#include "Core/HeadNavigationView.h"
#include "Core/Reply.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "ui/NavigationController.h"

namespace zarv {

HuiTieViewController::HuiTieViewController()
    : list_({.pager = {.rowsKey = "myReply", .emptyState = {.waiting = {"无相关信息", "没有搜索到相关回帖"}}},
             .sections = {.deselectsOnTap = true}}) {}

void HuiTieViewController::viewDidLoad() {
    // Set before the load: 10 rows a page for mode 1, otherwise 20.
    list_.options().pager.pageSize = myEnum_ == 1 ? 10 : 20;
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {replies()},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    // Mode 1 sends both start and size; mode 0 sends the start alone, so the page
                    // size set above does not reach that request.
                    if (myEnum_ == 1) net->zarvWoDeHuitieStart(start, size, std::move(success), std::move(failed));
                    else if (myEnum_ == 0) net->topicReplymeStrat(start, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) {
                    setupLightBar(myEnum_ == 0 ? "回复我的" : myEnum_ == 1 ? "我的评论" : "");
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                }});
}

TableSection HuiTieViewController::replies() {
    return {.height = [this](int64_t row, double width) -> double {
                // The same false, false, 0 go to the cell's setup below; change both together, or
                // the height no longer fits the content.
                return TieZiReplyCell_2::tieZiReplyCell_2Height(list_.row(row), false, false, 0, width);
            },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiReplyCell_2>(path);
                cell->setupTieZiReplyCell_2(list_.row(path.row), false, false, 0);
                // The actions hold the page weakly, because the page's table keeps the cells and a
                // strong hold would tie them in a cycle.
                cell->setReplyAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& record) { self.reply(record); }));
                cell->setUserHeadAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& user) { self.openUser(user); }));
                cell->setToUserLabAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& user) { self.openUser(user); }));
                return cell;
            },
            .select = [this](ui::TableView&, ui::IndexPath path) {
                // A tap on a row the list does not hold opens nothing.
                if (path.row < 0 || path.row >= list_.count()) return;
                const CommentedPost post = list_.row(path.row).commentedPost();
                push(PostKindRoute::page(env(), post.tid(), post.isVideoPost(), post.videoURL(), kFromReplies));
            },
            .canEdit = [this](int64_t) { return myEnum_ == 1; },
            .deleteRow = [this](ui::TableView&, ui::IndexPath path) { deleteReply(path.row); },
            .registerCells = [](ui::TableView& table) { table.registerCell<TieZiReplyCell_2>(); }};
}

void HuiTieViewController::openUser(const fnd::Value& user) {
    auto page = std::make_shared<TadeViewController>();
    page->setUidNum(User(user).uid());
    push(page);
}

// Answers.

void HuiTieViewController::reply(const fnd::Value& record) {
    auto input = std::make_shared<TextInputViewController>();
    // The record is captured by value, so the answer goes to the comment that was tapped even if
    // the list changes while the user types. Empty text sends nothing.
    input->setupTextInputComplete(fnd::bindWeak(this, [record](HuiTieViewController& self, const std::string& text) {
                                      if (!text.empty()) self.sendReplyDic(record, text);
                                  }),
                                  std::string("回复"), std::string("发送"));
    input->setPlaceholder("写下你的回复…");
    push(input);
}

void HuiTieViewController::sendReplyDic(const fnd::Value& record, const std::string& content) {
    // Only the answered comment and the text: no post id.
    env().network()->topicReplyAddTid(
        0, Reply(record).id(), content,
        fnd::bindWeak(this, [](HuiTieViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText("回复成功", kProgressSuccess);
        }),
        {});
}

// Deleting.

void HuiTieViewController::deleteReply(int64_t row) {
    // The row leaves the list before the server answers. Without a taken row there is nothing to
    // delete, and no request goes out.
    const auto taken = list_.takeRow(row);
    if (!taken) return;
    // Read from the taken record, since the row's index may already name the next reply.
    const Reply reply(taken->record);
    env().network()->topicReplyDelTid(
        reply.commentedPost().tid(), reply.id(), nullptr,
        fnd::bindWeak(this, [taken = *taken](HuiTieViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.list_.putBackRow(taken);
        }));
}

}  // namespace zarv
