#include <gtest/gtest.h>

#include "ScreenFinders.h"
#include "UIDriver.h"
#include "Widgets/QAVRefreshFooter_Triangle2.h"
#include "Widgets/QAVRefreshHeader_Blank.h"
#include "Widgets/QAVTableView.h"
#include "ZarvTest.h"

namespace zarv {
namespace {

using test::findById;
using test::ZarvTest;
using namespace std::chrono_literals;

class Owner : public QAVTableViewRefreshDelegate, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    Owner(bool header, bool footer) : header_(header), footer_(footer) {}
    bool respondsToHeaderRereshing() const override { return header_; }
    bool respondsToFooterRereshing() const override { return footer_; }
    void headerRereshing() override { ++headers; }
    void footerRereshing() override { ++footers; }
    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(list.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override {
        return std::make_shared<ui::TableViewCell>();
    }
    fnd::Value list = fnd::Value::array();
    int headers = 0, footers = 0;

private:
    bool header_, footer_;
};

class QAVTableViewTest : public ZarvTest {
protected:
    std::shared_ptr<QAVTableView> table = QAVTableView::allocQAVTableView();
    std::shared_ptr<Owner> owner = std::make_shared<Owner>(true, true);
    bool footerShown() { return test::onlyOne<RefreshBackFooter>(table) && test::onlyOne<RefreshBackFooter>(table)->superview() == table; }
};

TEST_F(QAVTableViewTest, InstallsControlsTheOwnerAnswers) {
    EXPECT_EQ(table->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_FALSE(test::onlyOne<RefreshHeader>(table));
    table->setRefreshDelegate(owner);
    EXPECT_EQ(table->dataSource(), owner);
    EXPECT_EQ(table->separatorColor(), ui::Color::clear());
    ASSERT_TRUE(table->tableFooterView());
    EXPECT_EQ(test::onlyOne<RefreshHeader>(table)->className(), "QAVRefreshHeader_Triangle");
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(table)->className(), "QAVRefreshFooter_Triangle");

    auto headerOnly = std::make_shared<Owner>(true, false);
    auto other = QAVTableView::allocQAVTableView();
    other->setRefreshDelegate(headerOnly);
    other->changeTotal(25, 10);
    other->changeTableFooterRefresh<QAVRefreshFooter_Triangle2>();
    EXPECT_TRUE(test::onlyOne<RefreshHeader>(other));
    EXPECT_FALSE(test::onlyOne<RefreshBackFooter>(other));
}

TEST_F(QAVTableViewTest, PagingRuleShowsTheFooterWhileThereIsMore) {
    table->setRefreshDelegate(owner);
    struct Case {
        int64_t total;
        uint64_t count;
        bool footer;
    };
    for (auto c : {Case{25, 20, true}, Case{25, 25, false}, Case{25, 30, false}, Case{25, 10, true},
                   Case{0, 0, false}, Case{-1, 10, true}}) {
        table->changeTotal(c.total, c.count);
        EXPECT_EQ(footerShown(), c.footer) << c.total << "/" << c.count;
    }
    // A footer that came back after a removal is the triangle footer, whatever was chosen before.
    table->changeTableFooterRefresh<QAVRefreshFooter_Triangle2>();
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(table)->className(), "QAVRefreshFooter_Triangle2");
    table->changeTotal(25, 25);
    table->changeTotal(25, 10);
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(table)->className(), "QAVRefreshFooter_Triangle");
    // Taking a control out keeps it in its slot, and the owner's gone: no new footer.
    auto footer = test::onlyOne<RefreshBackFooter>(table);
    table->removeFooterView();
    // Still in its slot: the table's own calls reach it.
    table->footerBeginRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    table->footerEndRefreshing();
    EXPECT_FALSE(footerShown());
    owner.reset();
    table->changeTotal(25, 10);
    EXPECT_FALSE(footerShown());
}

TEST_F(QAVTableViewTest, InsertAppendsRowsToTheOwnersList) {
    table->setRefreshDelegate(owner);
    for (int i = 0; i < 20; ++i) owner->list.append(i);
    table->reloadData();
    table->insertMessageArray(owner->list, fnd::Value::array(), 0, ui::TableViewRowAnimation::Fade);
    table->insertMessageArray(owner->list, fnd::Value(), 0, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(owner->list.size(), 20u);
    table->insertMessageArray(owner->list, fnd::Value::array({20, 21, 22}), 0, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(owner->list.size(), 23u);
    EXPECT_EQ(owner->list.at(22), fnd::Value(22));
    EXPECT_EQ(table->numberOfRows(0), 23);
    EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(22, 0)).y(), 22 * 44);
}

TEST_F(QAVTableViewTest, InsetsAndCovers) {
    table->setQAVContentInsetForTop(0, 0);
    EXPECT_FALSE(table->maskViewTop());
    EXPECT_FALSE(table->isaddObserverForContentOffset());

    table->setQAVContentInsetForTop(65, 0);
    table->setQAVContentInsetForTop(0, 49);
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{65, 0, 49, 0}));
    EXPECT_EQ(table->scrollIndicatorInsets(), (ui::EdgeInsets{65, 0, 49, 0}));
    EXPECT_TRUE(table->isaddObserverForContentOffset());
    ASSERT_TRUE(table->maskViewTop());
    EXPECT_EQ(table->maskViewTop()->frame(), ui::Rect(0, -65, 375, 65));
    EXPECT_EQ(table->maskViewTop()->backgroundColor(), ui::Color::white());

    // The top cover follows a pull past the inset and goes back to its place.
    table->setContentOffset({0, -120});
    EXPECT_DOUBLE_EQ(table->maskViewTop()->frame().y(), -120);
    table->setContentOffset({0, -30});
    EXPECT_DOUBLE_EQ(table->maskViewTop()->frame().y(), -65);
    // The bottom cover sits under the content, and sticks to the bottom when pulled past it.
    table->setContentSize({375, 1000});
    table->setContentOffset({0, 100});
    EXPECT_DOUBLE_EQ(table->maskViewBottom()->frame().y(), 1000);
    table->setContentOffset({0, 500});
    EXPECT_DOUBLE_EQ(table->maskViewBottom()->frame().y(), 500 + 667 - 49);
    // Content that grows without a scroll (a reload) pushes the cover down with it: it never
    // covers rows.
    table->setContentOffset({0, 0});
    table->setContentSize({375, 300});
    table->setContentSize({375, 2000});
    EXPECT_DOUBLE_EQ(table->maskViewBottom()->frame().y(), 2000);
}

TEST_F(QAVTableViewTest, AtRestTheInsetsAreTheStoredOnesAndTheFooterWaitsBelowTheContent) {
    table->setQAVContentInsetForTop(65, 49);
    table->setRefreshDelegate(owner);
    for (int i = 0; i < 30; ++i) owner->list.append(i);
    table->reloadData();
    table->changeTotal(60, 30);
    ASSERT_TRUE(footerShown());
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{65, 0, 49, 0}));
    EXPECT_DOUBLE_EQ(test::onlyOne<RefreshBackFooter>(table)->frame().y(), 30 * 44);

    // Letting go at the end, or a little past it, loads nothing; pulling the footer into view does.
    test::reachBottom(*table);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 30 * 44 + 49 - 667);
    test::pullUp(*table, 30);
    EXPECT_EQ(owner->footers, 0);
    test::pullUp(*table);
    EXPECT_EQ(owner->footers, 1);
    // While it loads, the footer holds the content open so that it stays in view.
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{65, 0, 49 + RefreshBackFooter::kHeight, 0}));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 30 * 44 + 49 + RefreshBackFooter::kHeight - 667);
    // Ended without new rows, the content springs back to the end.
    table->footerEndRefreshing();
    advance(500ms);
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{65, 0, 49, 0}));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 30 * 44 + 49 - 667);

    // The header too gives back what it held open, and insets set meanwhile are kept.
    test::pullToRefresh(*table);
    EXPECT_EQ(owner->headers, 1);
    table->setQAVContentInsetForTop(70, 0);
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{70 + RefreshHeader::kHeight, 0, 49, 0}));
    table->headerEndRefreshing();
    advance(500ms);
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{70, 0, 49, 0}));
    EXPECT_EQ(table->scrollIndicatorInsets(), (ui::EdgeInsets{70, 0, 49, 0}));
}

TEST_F(QAVTableViewTest, EndOfRefreshingWaitsHalfASecondForTheCurrentHeader) {
    table->setRefreshDelegate(owner);
    table->headerBeginRefreshing();
    EXPECT_EQ(owner->headers, 1);
    table->headerEndRefreshing();
    table->changeTableHeaderRefresh<QAVRefreshHeader_Blank>();
    auto replacement = test::onlyOne<RefreshHeader>(table);
    replacement->beginRefreshing();
    advance(499ms);
    EXPECT_TRUE(replacement->isRefreshing());
    advance(1ms);
    EXPECT_FALSE(replacement->isRefreshing());

    // The footer's end comes half a second later too; a scheduled end does not keep the list
    // alive, and a list let go before it runs has nothing left to end.
    table->footerBeginRefreshing();
    EXPECT_EQ(owner->footers, 1);
    table->footerEndRefreshing();
    auto footer = test::onlyOne<RefreshBackFooter>(table);
    advance(499ms);
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    advance(1ms);
    EXPECT_EQ(footer->state(), RefreshState::Idle);

    std::weak_ptr<QAVTableView> weak = table;
    table->headerBeginRefreshing();
    table->headerEndRefreshing();
    table.reset();
    EXPECT_TRUE(weak.expired());
    advance(500ms);
}

TEST_F(QAVTableViewTest, EachEndOfRefreshingKeepsItsOwnHalfSecond) {
    table->setRefreshDelegate(owner);
    // A cached answer ends the header, the server's comes 0.3 s later and ends it again: the
    // spinner stops half a second after the first end, and a refresh begun after it stops half a
    // second after the second.
    table->headerBeginRefreshing();
    auto header = test::onlyOne<RefreshHeader>(table);
    table->headerEndRefreshing();
    advance(300ms);
    table->headerEndRefreshing();
    advance(200ms);
    EXPECT_FALSE(header->isRefreshing());
    header->beginRefreshing();
    advance(299ms);
    EXPECT_TRUE(header->isRefreshing());
    advance(1ms);
    EXPECT_FALSE(header->isRefreshing());

    // The same for the footer.
    table->footerBeginRefreshing();
    auto footer = test::onlyOne<RefreshBackFooter>(table);
    table->footerEndRefreshing();
    advance(300ms);
    table->footerEndRefreshing();
    advance(200ms);
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    footer->beginRefreshing();
    advance(300ms);
    EXPECT_EQ(footer->state(), RefreshState::Idle);
}

}  // namespace
}  // namespace zarv
