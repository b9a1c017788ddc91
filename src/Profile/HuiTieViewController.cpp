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
    : list_({.pager = {.rowsKey = "myReply", .emptyState = {.waiting = {"无相关信息", "没有搜索到相关回帖"}}}}) {}

void HuiTieViewController::viewDidLoad() {
    list_.options().pager.pageSize = myEnum_ == 1 ? 10 : 20;
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           auto net = env().network();
                           if (myEnum_ == 1) net->zarvWoDeHuitieStart(start, size, std::move(success), std::move(failed));
                           else if (myEnum_ == 0) net->topicReplymeStrat(start, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& table) {
                           setupLightBar(myEnum_ == 0 ? "回复我的" : myEnum_ == 1 ? "我的评论" : "");
                           table.registerCell<TieZiReplyCell_2>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
}

std::shared_ptr<ui::TableViewCell> HuiTieViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<TieZiReplyCell_2>(indexPath);
    cell->setupTieZiReplyCell_2(list_.row(indexPath.row), false, false, 0);
    cell->setReplyAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& record) { self.reply(record); }));
    cell->setUserHeadAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& user) { self.openUser(user); }));
    cell->setToUserLabAction(fnd::bindWeak(this, [](HuiTieViewController& self, const fnd::Value& user) { self.openUser(user); }));
    return cell;
}

double HuiTieViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return TieZiReplyCell_2::tieZiReplyCell_2Height(list_.row(indexPath.row), false, false, 0, table.bounds().width());
}

void HuiTieViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row < 0 || indexPath.row >= list_.count()) return;
    const CommentedPost post = list_.row(indexPath.row).commentedPost();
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

void HuiTieViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) {
    if (myEnum_ != 1 || style != ui::TableViewCellEditingStyle::Delete) return;
    const int64_t row = indexPath.row;
    const auto taken = list_.takeRow(row);
    if (!taken) return;
    const Reply reply(*taken);
    env().network()->topicReplyDelTid(
        reply.commentedPost().tid(), reply.id(), nullptr,
        fnd::bindWeak(this, [reply, row](HuiTieViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.list_.putBackRow(row, reply.value());
        }));
}

}  // namespace zarv
