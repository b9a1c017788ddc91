#include "Item/NewZarvController.h"

#include <cmath>

#include "Category/AppSettings.h"
#include "Core/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorAnalytics.h"
#include "Core/AppEnvironment.h"
#include "Core/MallRoutes.h"
#include "Core/MessageRoutes.h"
#include "Item/MyAllZarvViewController.h"
#include "Item/MyZarvChoseCell.h"
#include "Item/MyZarvViewCell.h"
#include "Item/NoZarvViewCell.h"
#include "Item/OpenAllViewCell.h"
#include "Item/RankingViewCell.h"
#include "Item/ZarvGoodsCell.h"
#include "Item/ZarvHeadCell.h"
#include "Item/ZarvTitleCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TableOptions.h"
#include "foundation/Log.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

enum NewZarvSection : int64_t { kHead = 0, kChose = 1, kItems = 2, kOpenAll = 3, kRanking = 4, kGoods = 5 };

// The goods the left button opens until the page has goods of its own.
constexpr int64_t kSampleGoodsId = 1;

}  // namespace

NewZarvController::NewZarvController() = default;
NewZarvController::~NewZarvController() = default;

void NewZarvController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto bar = setupLightBar("中Zarv");
    bar->setupLeftImage(ui::Image::named("搜索分类Icon"), {1, 18, 55, 45});
    bar->setupRightImage(ui::Image::named("社区消息Icon"));
    bar->setupHintView();

    // Sample content until the server offers the user's hooked items.
    const std::string host = AppSettings::interfaceServerPath() + "pic/item/";
    const char* names[] = {"复古旁轴相机", "测试Zarv2", "测试Zarv3", "测试Zarv4", "测试Zarv5"};
    for (int i = 0; i < 5; ++i)
        zarvArray_.append(fnd::Value::dict({{"name", names[i]}, {"head", host + "i" + std::to_string(i + 1) + ".png"}}));
    total_ = 8;
    headDic_ = fnd::Value::dict({{"", AppSettings::interfaceServerPath() + "pic/banner/b2.png"}});
    for (const char* name : {"全部", "摄影", "数码", "家居", "穿搭"}) chipArray_.append(fnd::Value::dict({{"name", name}}));

    tableView_ = pageTable(*this, {.id = "tableView", .insetTop = 65, .insetBottom = 49, .startAtTop = true});
    registerCells<ZarvHeadCell, MyZarvChoseCell, NoZarvViewCell, MyZarvViewCell, OpenAllViewCell, RankingViewCell,
                  ZarvTitleCell, ZarvGoodsCell>(*tableView_);
}

int64_t NewZarvController::numberOfRows(ui::TableView&, int64_t section) {
    switch (section) {
        case kHead:
        case kChose:
        case kRanking: return 1;
        case kItems: return static_cast<int64_t>((zarvArray_.size() + 2) / 3);
        case kOpenAll: return static_cast<int64_t>(zarvArray_.size()) < total_ ? 1 : 0;
        case kGoods: return 4;
        default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> NewZarvController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case kHead: {
            return dequeueFilled<ZarvHeadCell>(table, indexPath, &ZarvHeadCell::setupZarvHeadCellWithDict, headDic_);
        }
        case kChose: {
            if (zarvArray_.size() == 0) return table.dequeue<NoZarvViewCell>(indexPath);
            auto cell = table.dequeue<MyZarvChoseCell>(indexPath);
            cell->setDelegate(fnd::weakSelfAs<MyZarvChoseCellDelegate>(this));
            if (cell->btnArray().empty()) cell->setupMyZarvChoseCellWithArray(chipArray_);
            return cell;
        }
        case kItems: {
            auto cell = table.dequeue<MyZarvViewCell>(indexPath);
            auto three = fnd::Value::array();
            for (size_t i = static_cast<size_t>(indexPath.row) * 3; i < zarvArray_.size() && three.size() < 3; ++i)
                three.append(zarvArray_.at(i));
            cell->setupMyZarvViewCellWithArray(three);
            return cell;
        }
        case kOpenAll: {
            return dequeueFilled<OpenAllViewCell>(table, indexPath, &OpenAllViewCell::setAllBtnClick,
                                                  fnd::bindWeak(this, &NewZarvController::openAll));
        }
        case kRanking: return table.dequeue<RankingViewCell>(indexPath);
        default:
            if (indexPath.row == 0) return table.dequeue<ZarvTitleCell>(indexPath);
            return table.dequeue<ZarvGoodsCell>(indexPath);
    }
}

double NewZarvController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case kHead: return ZarvHeadCell::setZarvHeadCellHeight(table.bounds().width());
        case kChose:
            return zarvArray_.size() == 0 ? NoZarvViewCell::setNoZarvViewCellHeight(table.bounds().width())
                                          : MyZarvChoseCell::setMyZarvChoseCellHeightWithArray(chipArray_);
        case kItems: return MyZarvViewCell::setMyZarvViewCellWithArray(table.bounds().width());
        case kOpenAll: return 50;
        case kRanking: return RankingViewCell::setRankingViewCellHeight();
        default: return indexPath.row == 0 ? 60 : ZarvGoodsCell::setZarvGoodsCellHeight();
    }
}

void NewZarvController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section == kHead) fnd::Log::info("这是首图");
    else if (indexPath.section == kChose && zarvArray_.size() == 0) fnd::Log::info("还没有中Zarv过");
    else if (indexPath.section == kRanking) fnd::Log::info("这是本周中Zarv排行");
}

void NewZarvController::openAll() {
    fnd::Log::info("这是查看全部中Zarv物品");
    push(std::make_shared<MyAllZarvViewController>());
}

void NewZarvController::mainTabBarSelectAgain() {
    if (tableView_) tableView_->setContentOffset({0, -65}, true);
}

void NewZarvController::btnLeft() {
    pushOnTabBar(AppEnvironment::current().mallRoutes().goodsDetailPage(kSampleGoodsId));
}

void NewZarvController::btnRight() {
    if (!QAVLoginUtil::getLoginState()) return;
    pushOnTabBar(AppEnvironment::current().messageRoutes().messageCentre());
    VOZedorAnalytics::analyticsEventId(kMessagePageSelect, [](const fnd::Value& attributes) {
        safeSetObject(attributes, "Zarv页进入", "进入来源");
    });
}

}  // namespace zarv
