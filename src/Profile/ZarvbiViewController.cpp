#include "Profile/ZarvbiViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Profile/ZarvbiGuizeController.h"
#include "Profile/ZarvbiHeadViewCell.h"
#include "Profile/ZarvbiViewCell.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr int64_t kZarvbiFirstPageSize = 20;
constexpr int64_t kZarvbiNextPageSize = 10;

}  // namespace

ZarvbiViewController::ZarvbiViewController()
    // The first page holds 20 records, every further page 10.
    : list_({.pager = {.pageSize = kZarvbiNextPageSize, .firstPageSize = kZarvbiFirstPageSize}, .rowsSection = 1}) {}

void ZarvbiViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->zarvMyZarvbiStart(start, size, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& table) {
                           table.setFrame(view()->bounds());
                           table.registerCell<ZarvbiViewCell>();
                           table.registerCell<ZarvbiHeadViewCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
    auto bar = headNavigationView();
    bar->setTitle("我的Zarv币");
    bar->setupRightImage(ui::Image::named("桃心Icon"));
    bar->setupLeftImage(ui::Image::named("设置返回"));
}

std::shared_ptr<ui::TableViewCell> ZarvbiViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        auto cell = table.dequeue<ZarvbiHeadViewCell>(indexPath);
        cell->setZarvbiHeadNum(coinNum_);
        return cell;
    }
    auto cell = table.dequeue<ZarvbiViewCell>(indexPath);
    cell->setZarvbiViewCellWithDict(list_.row(indexPath.row));
    return cell;
}

double ZarvbiViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    return indexPath.section == 0 ? ZarvbiHeadViewCell::kHeight : ZarvbiViewCell::kHeight;
}

void ZarvbiViewController::btnRight() {
    push(std::make_shared<ZarvbiGuizeController>());
}

}  // namespace zarv
