/*
 * Starts a small app with two pages in a navigation controller, with no server behind it. The home
 * page pushes the list page, shows an alert and echoes typed text. The list page gives its
 * ListController a request that answers from sampleRows() through the run loop, and the loaded
 * rows then reach the table's cells by index. The two pages share one navigation bar, so each sets
 * its visibility whenever it is about to appear.
 */
#include "SampleRootDelegate.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Core/RecordView.h"
#include "Widgets/ListController.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

using ui::Color;
using ui::Rect;

constexpr double kTop = 64;  // below the navigation bar

// The sample app has no server: its 40 rows come in pages of 20, answered on a later turn of
// the run loop as a server's answer would be.
fnd::Value sampleRows(int64_t start, int64_t size) {
    // The end is cut at the total: start 20 and size 20 give rows 21 to 40, and start 40 gives an
    // empty page. "total" stays 40 for every page.
    constexpr int64_t kTotal = 40;
    auto rows = fnd::Value::array();
    for (int64_t i = start; i < std::min(start + size, kTotal); ++i)
        rows.append(fnd::Value::dict({{"title", "第 " + std::to_string(i + 1) + " 行"}}));
    return fnd::Value::dict({{"datas", rows}, {"total", kTotal}});
}

// A row of the sample list.
class SampleRow : public zarv::RecordView {
public:
    using RecordView::RecordView;
    // The key must match the one sampleRows() writes.
    std::string title() const { return text("title"); }
};

class SampleListPage : public zarv::QAVBaseViewController {
public:
    SampleListPage() : list_({.pager = {.pageSize = 20}}) {}

    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        zarv::TableSection rows{.cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                                    // "row" must be the id registered in setupTable(), as the cell
                                    // is used without a null check.
                                    auto cell = table.dequeueReusableCell("row");
                                    cell->textLabel()->setText(list_.row(path.row).title());
                                    return cell;
                                },
                                .select = [this](ui::TableView& table, ui::IndexPath path) {
                                    // header_ is created in setupTable(), so that has to run
                                    // before a row can be selected. The index is the row's place
                                    // in the whole loaded list, not in its page: with one section,
                                    // path.row 20 is "第 21 行".
                                    header_->setText("选中：" + list_.row(path.row).title());
                                    table.deselectRow(path, true);
                                }};
        list_.load(*this, {std::move(rows)},
                   {.request = [](int64_t start, int64_t size, zarv::NetworkResultBlock success, zarv::NetworkResultBlock) {
                        // The page is built now and moved into the task; just its delivery waits
                        // for a later turn. The failure callback is left unnamed because this
                        // request cannot fail.
                        fnd::postMain([success, page = sampleRows(start, size)] { success(200, "", page); });
                    },
                    .setupTable = [this](zarv::QAVTableView& table) { setupTable(table); }});
        headNavigationView()->setTitle("列表");
    }
    void viewWillAppear(bool animated) override {
        QAVBaseViewController::viewWillAppear(animated);
        if (auto nav = navigationController()) nav->setNavigationBarHidden(true);  // the page draws its own bar
    }

private:
    void setupTable(zarv::QAVTableView& table) {
        table.registerCellClass("row", [](const std::string& id) {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
        });
        // Kept as a member because the select handler rewrites its text later.
        header_ = std::make_shared<ui::Label>(Rect{0, 0, table.bounds().width(), 40});
        header_->setText("选中：无");
        header_->setTextAlignment(ui::TextAlignment::Center);
        header_->setBackgroundColor(Color::hex(0xeef3fb));
        table.setTableHeaderView(header_);
    }

    zarv::ListController<SampleRow> list_;
    std::shared_ptr<ui::Label> header_;
};

class SampleHomePage : public ui::ViewController {
public:
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        // Undoes the hiding done by the list page. It belongs here and not in viewDidLoad(), which
        // does not run again when the list is popped.
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle("示例首页");
        auto v = view();
        v->setBackgroundColor(Color::white());
        double w = v->bounds().width();

        auto title = std::make_shared<ui::Label>(Rect{0, kTop + 20, w, 30});
        title->setText("示例首页");
        title->setFont(ui::Font::boldSystemFont(22));
        title->setTextAlignment(ui::TextAlignment::Center);
        v->addSubview(title);

        // With kTop at 64 this button spans 134 to 178, and the next one starts at 188, leaving a
        // gap of 10. Moving one control means moving those below it by hand.
        auto open = button("打开列表", Rect{20, kTop + 70, w - 40, 44}, Color::hex(0xff6a00));
        // The page's view holds the button and the button holds this action, so a strong reference
        // to the page would keep it alive after it is popped.
        open->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](SampleHomePage& self, ui::Control&) {
            if (auto nav = self.navigationController())
                nav->pushViewController(std::make_shared<SampleListPage>(), true);
        }));
        v->addSubview(open);

        auto alert = button("显示提示", Rect{20, kTop + 124, w - 40, 44}, Color::hex(0x3478f6));
        alert->addAction(ui::TouchUpInside, [](ui::Control&) {
            ui::AlertView::create("提示", "这是一个提示", {}, "取消", {"好的"})->show();
        });
        v->addSubview(alert);

        auto field = std::make_shared<ui::TextField>(Rect{20, kTop + 184, w - 40, 40});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setPlaceholder("输入文字");
        field->setBorderWidth(1);
        field->setBorderColor(Color::hex(0xcccccc));
        field->setCornerRadius(5);
        v->addSubview(field);

        auto echo = std::make_shared<ui::Label>(Rect{20, kTop + 234, w - 40, 24});
        echo->setText("已输入：");
        echo->setTextColor(Color::darkGray());
        v->addSubview(echo);
        // The label is bound weakly, as the field does not own it. The cast holds because this
        // action is added to a TextField alone. Typing "abc" shows "已输入：abc".
        field->addAction(ui::EditingChanged, fnd::bindWeak(echo.get(), [](ui::Label& e, ui::Control& c) {
                             e.setText("已输入：" + static_cast<ui::TextField&>(c).text());
                         }));
    }

private:
    static std::shared_ptr<ui::Button> button(const std::string& title, Rect frame, Color color) {
        auto b = std::make_shared<ui::Button>(frame);
        b->setTitle(title);
        b->setTitleColor(Color::white());
        b->setBackgroundColor(color);
        b->setCornerRadius(6);
        return b;
    }
};

}  // namespace

bool SampleRootDelegate::didFinishLaunching(ui::Application&, const fnd::Value&) {
    // The delegate's member keeps the window alive after this method returns, and window() hands
    // out the same one.
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<SampleHomePage>()));
    window_->makeKeyAndVisible();
    return true;
}

}  // namespace sim
