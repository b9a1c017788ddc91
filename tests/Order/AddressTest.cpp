// Receiving addresses from a checkout: the choice page, the new-address form and deletions, with
// the checkout's list and chosen address following them.
#include <gmock/gmock.h>

#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Order/AddressCell.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/ReceivingAddressViewController.h"
#include "Order/SelectAddressViewController.h"
#include "SeedPhones.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using namespace std::chrono_literals;

// Starts each test with a signed-in user and a checkout that already shows its first address. The
// choice page and the form are pushed above that checkout on the same navigation stack, so a test
// can change a page on top and then read the effect in the checkout's view below.
class AddressTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A checkout of goods of the test's own making, whose server keeps no addresses.
        for (const char* path : {"order/coInfo.json", "takeover/edit.json", "takeover/del.json"}) answerAsCanned(path);
        storeUser(7);
        checkout = std::make_shared<ConfirmationOrderViewController>();
        checkout->setProductMessage(Goods(fnd::Value::dict({{"id", 3001}, {"title", "头戴式主动降噪蓝牙耳机"}})));
        nav = showInNavigation(checkout, true);
        // The addresses arrive from the server, so the tests may only begin once the first one is
        // shown.
        runUntil([&] { return bool(isShown(checkout->view(), "收货人: 林晓")); });
    }
    void TearDown() override {
        // Takes the checkout and the pages above it off the stack before the fixture drops its own
        // references, so that the stack no longer holds them.
        nav->setViewControllers({std::make_shared<ui::ViewController>()});
        checkout.reset();
        nav.reset();
        window()->setRootViewController(nullptr);
        // Lets timers and replies still under way run out before the base class takes its part
        // down.
        advance(5s);
        runUntilIdle();
        AppTest::TearDown();
    }

    // Needs the checkout on top with its animations finished. Another page on top records a
    // failure and returns null; EXPECT is used because gtest's ASSERT cannot return from a
    // function with a result.
    std::shared_ptr<SelectAddressViewController> openChoice() {
        tap(findById(checkout->view(), "checkout.address"));
        finishAnimations();
        auto choice = std::dynamic_pointer_cast<SelectAddressViewController>(nav->topViewController());
        EXPECT_TRUE(choice);
        return choice;
    }
    // The names the address rows show (the second section), top to bottom.
    static std::vector<std::string> names(ui::TableView& table) {
        std::vector<std::string> out;
        for (int64_t row = 0; row < table.numberOfRows(1); ++row) {
            const auto texts = rowTexts(table, ui::IndexPath::forRow(row, 1));
            // A row without text still adds an entry, so an index in the result is also the row
            // number in the table.
            out.push_back(texts.empty() ? "" : texts.front());
        }
        return out;
    }
    // Hidden overlays may remain in the view tree, so only those showing count.
    std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(root))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }

    // The deletion test replaces this for each case; openChoice reads the member and so works on
    // the current one.
    std::shared_ptr<ConfirmationOrderViewController> checkout;
    std::shared_ptr<ui::NavigationController> nav;
};

// One form goes through three attempts, incomplete, refused and stored, keeping its fields between
// them, so the last tap sends what the refused one did.
TEST_F(AddressTest, NewAddressIsStoredThenChosen) {
    auto choice = openChoice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->selectCount(), 0);
    auto table = shownTable(choice->view());
    ASSERT_TRUE(table);
    EXPECT_EQ(rowsShown(*table, 1), (std::vector<std::string>{"林晓 | " + std::string(kLinXiaoMobile) + " | 上海市 徐汇区 青棠路126号 望舒大厦1203室",
                                                            "周一鸣 | 109-0050-0072 | 杭州市 西湖区 听荷路217号 竹影大厦5楼"}))
        << "the list shows the number as it comes";

    ASSERT_TRUE(tapText(choice->view(), "增加新的地址"));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<ReceivingAddressViewController>(nav->topViewController());
    ASSERT_TRUE(form);

    // A missing field: nothing is sent.
    findById<ui::TextField>(form->view(), "address.name")->setText("陈佳");
    findById<ui::TextField>(form->view(), "address.mobile")->setText(kChenJiaMobile);
    ASSERT_TRUE(tapText(form->view(), "完成"));
    EXPECT_THAT(overlays(form->view()), ::testing::ElementsAre("信息不完全"));
    // Moves the clock on before counting, so that a request sent with a delay would be noticed
    // too.
    advance(2s);
    runUntilIdle();
    EXPECT_EQ(sentCount("takeover/edit.json"), 0u);

    // A failed save keeps the form as it was and adds nothing.
    findById<ui::TextView>(form->view(), "address.street")->setText("北京市 朝阳区 枫渡路93号");
    // Fails a single save; the next tap on the same form gets the canned answer again.
    server.replyOnce("takeover/edit.json", Reply::envelope(500, "保存失败"));
    ASSERT_TRUE(tapText(form->view(), "完成"));
    // Waits for the answer and not just the request, since the form and the list would look
    // unchanged before it in any case.
    runUntil([&] { return sentCount("takeover/edit.json") == 1 && lastSent("takeover/edit.json")->answered; });
    runUntilIdle();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_TRUE(isShown(form->view(), "陈佳"));
    EXPECT_EQ(table->numberOfRows(1), 2);

    ASSERT_TRUE(tapText(form->view(), "完成"));
    // The table belongs to the choice page underneath the form; its third row shows that the save
    // has reached the list.
    runUntil([&] { return table->numberOfRows(1) == 3; });
    const auto sent = *lastSent("takeover/edit.json");
    EXPECT_EQ(sent.param("name"), "陈佳");
    EXPECT_EQ(sent.param("mobile"), kChenJiaMobile);
    EXPECT_EQ(sent.param("adress"), "北京市 朝阳区 枫渡路93号");
    // takeoverid is how a deletion names an existing address; a new one goes out without it.
    EXPECT_FALSE(sent.hasParam("takeoverid"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), choice) << "the form goes back to the choice";
    EXPECT_EQ(names(*table), (std::vector<std::string>{"林晓", "周一鸣", "陈佳"}));
    // Storing an address also chooses it, before any row is touched.
    EXPECT_TRUE(isShown(checkout->view(), "收货人: 陈佳"));

    // Touching an address chooses it and goes back.
    ASSERT_TRUE(tap(table->cellForRow(ui::IndexPath::forRow(1, 1))));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), checkout);
    // Row 1 is 周一鸣, so this number shows that the choice has moved away from the newly stored 陈佳.
    EXPECT_TRUE(isShown(checkout->view(), "109-0050-0072"));
}

TEST_F(AddressTest, DeletionsGoOnlyWhenTheServerDeletedAndTheChoiceFollows) {
    // The rows show names but no ids, so the id expected in a delete request is looked up by the
    // name in the row.
    const std::map<std::string, int64_t> idOf = {{"林晓", 71}, {"周一鸣", 72}};
    struct Case {
        const char* name;
        int64_t chosen;
        // Each number is a row at the moment of its deletion: {0, 0} removes 林晓, then 周一鸣, who has
        // moved up to row 0.
        std::vector<int64_t> deletedRows;  // one after the other
        bool serverDeletes;
        std::vector<std::string> left;
        const char* chosenName;  // nullptr: none
        // Compared with addressCount(), which gives the position of the chosen address here, not
        // how many there are; it is 0 when none is left.
        int64_t chosenIndex;
    };
    // In the second case 周一鸣 is chosen at row 1; deleting row 0 leaves the same person chosen, now
    // at index 0. An index left at 1 would point past the end of the list.
    const Case cases[] = {
        {"the chosen one: the first remaining", 0, {0}, true, {"周一鸣"}, "周一鸣", 0},
        {"an earlier one: the choice stays, its index follows", 1, {0}, true, {"周一鸣"}, "周一鸣", 0},
        {"a later one: nothing changes", 0, {1}, true, {"林晓"}, "林晓", 0},
        {"refused: the row stays", 1, {1}, false, {"林晓", "周一鸣"}, "周一鸣", 1},
        {"all of them: no address", 0, {0, 0}, true, {}, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh checkout with the two demo addresses.
        checkout = std::make_shared<ConfirmationOrderViewController>();
        checkout->setProductMessage(Goods(fnd::Value::dict({{"id", 3001}, {"title", "耳机"}})));
        // Replaces the whole stack, so no page of the previous case stays above the new checkout.
        nav->setViewControllers({std::make_shared<ui::ViewController>(), checkout});
        finishAnimations();
        runUntil([&] { return bool(isShown(checkout->view(), "收货人: 林晓")); });
        // A fresh checkout has row 0 chosen already. Touching a row goes back to the checkout,
        // which is why the choice page is opened again below.
        if (c.chosen != 0) {
            auto choice = openChoice();
            tap(shownTable(choice->view())->cellForRow(ui::IndexPath::forRow(c.chosen, 1)));
            finishAnimations();
        }
        ASSERT_TRUE(isShown(checkout->view(), c.chosen == 1 ? "收货人: 周一鸣" : "收货人: 林晓"));

        auto choice = openChoice();
        auto table = shownTable(choice->view());
        ASSERT_TRUE(table);
        if (!c.serverDeletes) server.reply("takeover/del.json", Reply::envelope(500, "删除失败"));
        for (int64_t row : c.deletedRows) {
            // Serves twice: it names the address being deleted, and it shows whether the list has
            // changed.
            const auto before = names(*table);
            // Keeps the answer back, so the list can be checked while the request is still open.
            server.hold("takeover/del.json");
            ASSERT_TRUE(table->userDeleteRow(ui::IndexPath::forRow(row, 1)));
            runUntil([&] { return server.heldCount("takeover/del.json") == 1; });
            EXPECT_EQ(server.lastRequest("takeover/del.json")->param("takeoverid"),
                      std::to_string(idOf.at(before.at(static_cast<size_t>(row)))));
            runUntilIdle();
            EXPECT_EQ(names(*table), before) << "not before the server answers";
            const size_t asked = sentCount("takeover/del.json");
            server.release("takeover/del.json");
            // Every request sent has reached the server and none is held, so the answer is on its
            // way.
            runUntil([&] { return server.requestCount("takeover/del.json") == asked && server.heldCount("takeover/del.json") == 0; });
            // A refused deletion never changes the names, so waiting for a change would not end;
            // the idle run after this lets the refusal be handled.
            runUntil([&] { return names(*table) != before || !c.serverDeletes; });
            runUntilIdle();
        }
        EXPECT_EQ(names(*table), c.left);
        EXPECT_EQ(checkout->addressCount(), c.chosenIndex);
        // Lifts the refusal, which would otherwise last into the next case.
        answerAsCanned("takeover/del.json");
        nav->popViewController(false);
        finishAnimations();
        if (c.chosenName) {
            EXPECT_TRUE(isShown(checkout->view(), std::string("收货人: ") + c.chosenName));
        } else {
            EXPECT_TRUE(isShown(checkout->view(), "请添加收货地址"));
            // Counted before the tap, so the check is that this tap adds no request.
            const size_t affirms = sentCount("order/affirm.json");
            ASSERT_TRUE(tapText(checkout->view(), "提交订单"));
            EXPECT_THAT(overlays(checkout->view()), ::testing::ElementsAre("未填写收货地址"));
            EXPECT_EQ(sentCount("order/affirm.json"), affirms);
        }
    }
}

}  // namespace
}  // namespace zarv::test
