#include "Home/ZhuantiController.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/Routes.h"
#include "Home/JieShaoCell.h"
#include "Home/TableHeadViewCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr int64_t kHeadSection = 0;
constexpr int64_t kZhuantiGoodsSection = 1;

}  // namespace

ZhuantiController::ZhuantiController()
    : QAVListPage({.pager = {.rowsKey = "ps"},
                   .insetTop = 0,  // the head picture runs under the transparent bar
                   .rowsSection = kZhuantiGoodsSection}) {}

void ZhuantiController::viewDidLoad() {
    QAVListPage::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setAlpha(0);
    backButton_ = std::make_shared<ui::Button>(ui::Rect{10, 22, 40, 40});
    backButton_->setImage(ui::Image::named("返回"));
    backButton_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZhuantiController& self, ui::Control&) {
                               if (auto nav = self.navigationController()) nav->popViewController(true);
                           }));
    view()->addSubview(backButton_);
}

void ZhuantiController::setupTableView(QAVTableView& table) {
    table.setBackgroundColor(rgb(226, 226, 226));
    table.registerCell<TableHeadViewCell>();
    table.registerCell<JieShaoCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void ZhuantiController::requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
    QAVNetworkUtil::sharedInstance()->zarvthemeid(themeidNum_, start, static_cast<int32_t>(size), std::move(success),
                                                  std::move(failed));
}

void ZhuantiController::firstPageDidArrive(int64_t code, const fnd::Value& data) {
    themeDict_ = safeObjectForKey(data, "theme");
    // Once per refresh: the cached page that comes first is not counted.
    if (code == ApiResultCode::Ok) VOZedorAnalytics::subjectEvent(kCommoditySubject, themeDict_);
}

int64_t ZhuantiController::numberOfRows(ui::TableView&, int64_t section) {
    return section == kHeadSection ? 1 : static_cast<int64_t>(rows().size());
}

std::shared_ptr<ui::TableViewCell> ZhuantiController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    if (path.section == kHeadSection) {
        headCell_ = table.dequeue<TableHeadViewCell>(path);
        headCell_->setUpHeadViewWithDict(themeDict_);
        return headCell_;
    }
    auto cell = table.dequeue<JieShaoCell>(path);
    cell->setJieShaoWithDict(row(path.row));
    cell->setDelegate(fnd::weakSelfAs<JieShaoCellDelegate>(this));
    return cell;
}

double ZhuantiController::heightForRow(ui::TableView&, ui::IndexPath path) {
    if (path.section == kHeadSection) return TableHeadViewCell::tabelHeadViewCellHeight(themeDict_);
    return JieShaoCell::setJieShaoCellHeight(row(path.row));
}

void ZhuantiController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    if (auto cell = table.cellForRow(path)) cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    if (path.section != kZhuantiGoodsSection) return;
    VOZedorProduct::productJumpTypeMessage(safeObjectAtIndex(rows(), static_cast<size_t>(path.row)), shared_from_this(),
                                           fnd::bindWeak(this, &ZhuantiController::push));
}

void ZhuantiController::jieShaoCell(JieShaoCell&, const fnd::Value& goods) {
    if (longlongForKey(goods, "type") == 1) {
        if (!QAVLoginUtil::getLoginState()) return;  // the gate offers the login sheet
        Routes::ask(Routes::shared().buySheet, shared_from_this(), goods, kFromGoodsSpecial);
        return;
    }
    VOZedorProduct::productOnlyJumpWebMessage(goods, shared_from_this(), fnd::bindWeak(this, &ZhuantiController::push));
}

}  // namespace zarv
