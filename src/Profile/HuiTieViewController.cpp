#include "Profile/HuiTieViewController.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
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
    : QAVListPage({.pager = {.rowsKey = "myReply", .emptyState = {.waiting = {"无相关信息", "没有搜索到相关回帖"}}}}) {}

void HuiTieViewController::viewDidLoad() {
    editOptions().pager.pageSize = myEnum_ == 1 ? 10 : 20;
    QAVListPage::viewDidLoad();
}

void HuiTieViewController::setupTableView(QAVTableView& table) {
    setupLightBar(myEnum_ == 0 ? "回复我的" : myEnum_ == 1 ? "我的评论" : "");
    table.registerCell<TieZiReplyCell_2>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void HuiTieViewController::requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
    auto net = env().network();
    if (myEnum_ == 1) net->zarvWoDeHuitieStart(start, size, std::move(success), std::move(failed));
    else if (myEnum_ == 0) net->topicReplymeStrat(start, std::move(success), std::move(failed));
}

std::shared_ptr<ui::TableViewCell> HuiTieViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<TieZiReplyCell_2>(indexPath);
    cell->setupTieZiReplyCell_2(Reply(safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row))), false, false, 0);
    cell->setReplyAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& record) { self.reply(record); }));
    cell->setUserHeadAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& user) { self.openUser(user); }));
    cell->setToUserLabAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& user) { self.openUser(user); }));
    return cell;
}

double HuiTieViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return TieZiReplyCell_2::tieZiReplyCell_2Height(Reply(safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row))), false,
                                                    false, 0, table.bounds().width());
}

void HuiTieViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows().size()) return;
    const CommentedPost post = Reply(row(indexPath.row)).commentedPost();
    push(PostKindRoute::page(post.tid(), post.isVideoPost(), post.videoURL(), kFromReplies));
}

void HuiTieViewController::openUser(const fnd::Value& user) {
    auto page = std::make_shared<TadeViewController>();
    page->setUidNum(User(user).uid());
    push(page);
}

// Answers.

void HuiTieViewController::reply(const fnd::Value& record) {
    auto input = std::make_shared<TextInputViewController>();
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

void HuiTieViewController::commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                              ui::IndexPath indexPath) {
    if (myEnum_ != 1 || style != ui::TableViewCellEditingStyle::Delete) return;
    const auto index = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || index >= rows().size()) return;
    const fnd::Value record = rows().at(index);
    rows().removeAt(index);
    setTotal(std::max<int64_t>(total() - 1, 0));
    tableView.deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
    if (auto list = this->tableView()) list->changeTotal(total(), rows().size());
    env().network()->topicReplyDelTid(
        Reply(record).commentedPost().tid(), Reply(record).id(), nullptr,
        fnd::bindWeak(this, [record, index](HuiTieViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.deleteFailed(record, index);
        }));
}

void HuiTieViewController::deleteFailed(const fnd::Value& record, size_t index) {
    const size_t at = std::min(index, rows().size());
    rows().insert(at, record);
    setTotal(total() + 1);
    if (!tableView()) return;
    tableView()->insertRows({{0, static_cast<int64_t>(at)}}, ui::TableViewRowAnimation::Fade);
    tableView()->changeTotal(total(), rows().size());
}

}  // namespace zarv
