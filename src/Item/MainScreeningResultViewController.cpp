#include "Item/MainScreeningResultViewController.h"

#include <cstdio>

#include "Core/Post.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/Routes.h"
#include "Core/ScreeningResultReply.h"
#include "Widgets/LiebiaoCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/TieziShowCell.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

constexpr double kCountHeight = 40;
constexpr double kTabHeight = 49;
constexpr int64_t kPostsTag = 1;
constexpr int64_t kGoodsTag = 2;

std::string format(const char* pattern, int64_t a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, static_cast<int>(a));
    return buf;
}

}  // namespace

void MainScreeningResultViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("搜索结果");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    insertProgressViewForText("努力获取中");
    posts_ = makePager(true);
    goods_ = makePager(false);

    const ui::Rect screen = ui::Screen::main().bounds();
    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("myTableView");
    myTableView_->setFrame({0, 65, screen.width(), screen.height() - 65});
    myTableView_->setRefreshDelegate(this);
    myTableView_->removeHeaderView();
    myTableView_->setBackgroundColor(greyLevel(237));
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->registerCell<TieziShowCell>();
    myTableView_->registerCell<LiebiaoCell>();
    setupHeadView();
    view()->insertSubviewBelow(myTableView_, headNavigationView());

    loadServerMessage();
    updateSelectLine(showLeft_);
}

void MainScreeningResultViewController::setupHeadView() {
    const double W = ui::Screen::main().bounds().width();
    tableViewHeadView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kCountHeight + kTabHeight});
    tableViewHeadView_->setAccessibilityIdentifier("tableViewHeadView");
    tableViewHeadView_->setBackgroundColor(ui::Color::white());
    resultLab_ = std::make_shared<ui::Label>(ui::Rect{15, 0, W - 30, kCountHeight});
    resultLab_->setAccessibilityIdentifier("resultLab");
    resultLab_->setFont(ui::Font::systemFont(13));
    resultLab_->setTextColor(greyLevel(153));
    tableViewHeadView_->addSubview(resultLab_);

    selectBtnView_ = std::make_shared<ui::View>(ui::Rect{0, kCountHeight, W, kTabHeight});
    selectBtnView_->setBackgroundColor(ui::Color::white());
    selectBtnView_->setClipsToBounds(true);
    auto makeTab = [&](int64_t tag, double x, const std::string& title) {
        auto btn = std::make_shared<ui::Button>(ui::Rect{x, 0, W / 2, 44});
        btn->setTag(tag);
        btn->setTitle(title);
        btn->setTitleColor(greyLevel(51));
        btn->titleLabel()->setFont(ui::Font::systemFont(15));
        btn->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](MainScreeningResultViewController& self, ui::Control& c) {
                           self.updataShowMessage(static_cast<ui::Button&>(c));
                       }));
        selectBtnView_->addSubview(btn);
        return btn;
    };
    btn1_ = makeTab(kPostsTag, 0, "晒物");
    btn1_->setAccessibilityIdentifier("btn1");
    btn2_ = makeTab(kGoodsTag, W / 2, "商品");
    btn2_->setAccessibilityIdentifier("btn2");
    tableViewHeadView_->addSubview(selectBtnView_);
    myTableView_->setTableHeaderView(tableViewHeadView_);
}

void MainScreeningResultViewController::loadServerMessage() {
    QAVNetworkUtil::sharedInstance()->homeSeachContent(
        screeningStr_, 0, tagId_, 0,
        fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.firstPageArrived(data);
        }),
        fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.removeProgressView();
        }));
}

void MainScreeningResultViewController::firstPageArrived(const fnd::Value& data) {
    removeProgressView();
    const ScreeningResultReply reply(data);
    posts_.seed(reply.postRows(), reply.postTotal());
    goods_.seed(reply.goodsRows(), reply.goodsTotal());
    updateHeadViewBtnStr();
    applyPaging();
    myTableView_->reloadData();
}

Pager MainScreeningResultViewController::makePager(bool posts) {
    Pager::Events events;
    // Either tab's next page carries both totals; one it leaves out (0) stays as it was.
    events.willAppend = fnd::bindWeak(this, [](MainScreeningResultViewController& self, const fnd::Value&, const fnd::Value& data) {
        const ScreeningResultReply reply(data);
        if (const int64_t t = reply.postTotal(); t > 0) self.posts_.setTotal(t);
        if (const int64_t p = reply.goodsTotal(); p > 0) self.goods_.setTotal(p);
    });
    // The page belongs to the tab it was asked for; the other tab on screen keeps its rows.
    events.appended = fnd::bindWeak(this, [posts](MainScreeningResultViewController& self, int64_t first, int64_t count, const fnd::Value&) {
        if (posts == self.showLeft_) self.myTableView_->insertRowsOfSection(0, first, count, ui::TableViewRowAnimation::None);
    });
    events.footerEnded = fnd::bindWeak(this, [](MainScreeningResultViewController& self) {
        self.myTableView_->footerEndRefreshing();
        self.applyPaging();
    });
    return Pager(weak_from_this(), {.rowsKey = posts ? "tdatas" : "pdatas", .totalKey = {}, .totalFromNextPages = false},
                 fnd::bindWeak(this, [posts](MainScreeningResultViewController& self, int64_t start, int64_t, NetworkResultBlock success,
                                             NetworkResultBlock failed) {
                     QAVNetworkUtil::sharedInstance()->homeSeachContent(self.screeningStr_, start, self.tagId_, posts ? 1 : 2,
                                                                        std::move(success), std::move(failed));
                 }),
                 std::move(events));
}

void MainScreeningResultViewController::footerRereshing() { (showLeft_ ? posts_ : goods_).loadMore(); }

void MainScreeningResultViewController::applyPaging() { myTableView_->changeTotal(shown().total(), shown().rows().size()); }

void MainScreeningResultViewController::updateHeadViewBtnStr() {
    char buf[160];
    std::snprintf(buf, sizeof buf, "共搜索出%d篇晒物,%d个商品", static_cast<int>(posts_.total()), static_cast<int>(goods_.total()));
    resultLab_->setText(buf);
    btn1_->setTitle(format("晒物 · %d", posts_.total()));
    btn2_->setTitle(format("商品 · %d", goods_.total()));
}

void MainScreeningResultViewController::updataShowMessage(ui::Button& sender) {
    showLeft_ = sender.tag() == kPostsTag;
    updateSelectLine(showLeft_);
    applyPaging();
    myTableView_->reloadSections({0}, ui::TableViewRowAnimation::None);
}

void MainScreeningResultViewController::updateSelectLine(bool posts) {
    const double half = ui::Screen::main().bounds().width() / 2;
    if (!selectLine_) {
        selectLine_ = std::make_shared<ui::View>(ui::Rect{0, 44, half, 5});
        selectLine_->setAccessibilityIdentifier("selectLine");
        auto line = std::make_shared<ui::View>(ui::Rect{0, 0, half, 1});
        line->setBackgroundColor(ui::Color::black());
        selectLine_->addSubview(line);
        auto bar = std::make_shared<ui::View>(ui::Rect{0, 2, half, 3});
        bar->setBackgroundColor(ui::Color::black());
        selectLine_->addSubview(bar);
        selectBtnView_->addSubview(selectLine_);
    }
    auto lineView = selectLine_;
    ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, ui::AnimationOptionCurveEaseIn, [lineView, posts, half] {
        ui::Rect f = lineView->frame();
        f.origin.x = posts ? 0 : half;
        lineView->setFrame(f);
    });
}

int64_t MainScreeningResultViewController::numberOfRows(ui::TableView&, int64_t) {
    return static_cast<int64_t>(shown().rows().size());
}

std::shared_ptr<ui::TableViewCell> MainScreeningResultViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
    if (showLeft_) {
        auto cell = table.dequeue<TieziShowCell>(path);
        cell->setTieziShowCellWithDict(safeObjectAtIndex(posts_.rows(), static_cast<size_t>(path.row)), 0);
        return cell;
    }
    auto cell = table.dequeue<LiebiaoCell>(path);
    cell->setUpLiebiaoCellWithDict(safeObjectAtIndex(goods_.rows(), static_cast<size_t>(path.row)));
    return cell;
}

double MainScreeningResultViewController::heightForRow(ui::TableView&, ui::IndexPath) {
    return showLeft_ ? TieziShowCell::setTieziShowCellHeight() : LiebiaoCell::kHeight;
}

void MainScreeningResultViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    const auto row = static_cast<size_t>(path.row);
    if (!showLeft_) {
        if (row >= goods_.rows().size()) return;
        VOZedorProduct::productJumpTargetMessage(goods_.rows().at(row), shared_from_this(),
                                                 fnd::bindWeak(this, &MainScreeningResultViewController::push));
        return;
    }
    if (row >= posts_.rows().size()) return;
    const Post post(posts_.rows().at(row));
    if (post.isVideoPost()) {
        if (auto page = Routes::ask(Routes::shared().videoPostPage, post.id(), post.videoURL(), kFromSearchPage))
            push(page);
        return;
    }
    if (auto page = Routes::ask(Routes::shared().postPageOf, post.value(), kFromSearchPage, false)) push(page);
}

}  // namespace zarv
