// Receiving addresses from a checkout: the choice page, the new-address form and deletions, with
// the checkout's list and chosen address following them.
#include <gmock/gmock.h>

#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Order/AddressCell.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/ReceivingAddressViewController.h"
#include "Order/SelectAddressViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using namespace std::chrono_literals;

class AddressTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A checkout of goods of the test's own making, whose server keeps no addresses.
        for (const char* path : {"order/coInfo.json", "takeover/edit.json", "takeover/del.json"}) answerAsCanned(path);
        storeUser(7);
        checkout = std::make_shared<ConfirmationOrderViewController>();
        checkout->setProductMessage(fnd::Value::dict({{"id", 3001}, {"title", "头戴式主动降噪蓝牙耳机"}}));
        nav = showInNavigation(checkout, true);
        runUntil([&] { return checkout->addressArray().size() == 2; });
    }
    void TearDown() override {
        nav->setViewControllers({std::make_shared<ui::ViewController>()});
        checkout.reset();
        nav.reset();
        window()->setRootViewController(nullptr);
        advance(5s);
        runUntilIdle();
        AppTest::TearDown();
    }

    std::shared_ptr<SelectAddressViewController> openChoice() {
        tap(findById(checkout->view(), "addressView"));
        finishAnimations();
        auto choice = std::dynamic_pointer_cast<SelectAddressViewController>(nav->topViewController());
        EXPECT_TRUE(choice);
        return choice;
    }
    std::vector<int64_t> ids(const fnd::Value& list) {
        std::vector<int64_t> out;
        for (size_t i = 0; i < list.size(); ++i) out.push_back(longlongForKey(list.at(i), "id"));
        return out;
    }
    std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(root))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }

    std::shared_ptr<ConfirmationOrderViewController> checkout;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(AddressTest, NewAddressIsStoredThenChosen) {
    auto choice = openChoice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->selectCount(), 0);
    auto table = findById<QAVTableView>(choice->view(), "myTableView");
    auto second = std::dynamic_pointer_cast<AddressCell>(table->cellForRow(ui::IndexPath::forRow(1, 1)));
    ASSERT_TRUE(second);
    EXPECT_EQ(findById<ui::Label>(second, "receiptMobile")->text(), "02160881234") << "the list shows the number as it comes";

    ASSERT_TRUE(tapText(choice->view(), "增加新的地址"));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<ReceivingAddressViewController>(nav->topViewController());
    ASSERT_TRUE(form);

    // A missing field: nothing is sent.
    findById<ui::TextField>(form->view(), "nameTextField")->setText("陈佳");
    findById<ui::TextField>(form->view(), "mobileTextField")->setText("13812345678");
    ASSERT_TRUE(tapText(form->view(), "完成"));
    EXPECT_THAT(overlays(form->view()), ::testing::ElementsAre("信息不完全"));
    advance(2s);
    runUntilIdle();
    EXPECT_EQ(sentCount("takeover/edit.json"), 0u);

    // A failed save keeps the form as it was and adds nothing.
    findById<ui::TextView>(form->view(), "addressTextView")->setText("北京市 朝阳区 建国路93号");
    server.replyOnce("takeover/edit.json", Reply::envelope(500, "保存失败"));
    ASSERT_TRUE(tapText(form->view(), "完成"));
    runUntil([&] { return sentCount("takeover/edit.json") == 1 && !form->isSaving(); });
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(findById<ui::TextField>(form->view(), "nameTextField")->text(), "陈佳");
    EXPECT_EQ(checkout->addressArray().size(), 2u);

    ASSERT_TRUE(tapText(form->view(), "完成"));
    runUntil([&] { return checkout->addressArray().size() == 3; });
    const auto sent = *lastSent("takeover/edit.json");
    EXPECT_EQ(sent.param("name"), "陈佳");
    EXPECT_EQ(sent.param("mobile"), "13812345678");
    EXPECT_EQ(sent.param("adress"), "北京市 朝阳区 建国路93号");
    EXPECT_FALSE(sent.hasParam("takeoverid"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), choice) << "the form goes back to the choice";
    EXPECT_EQ(choice->messageArray().size(), 3u);
    EXPECT_EQ(table->numberOfRows(1), 3);
    EXPECT_EQ(longlongForKey(checkout->addressMessageDic(), "id"), 73);
    EXPECT_EQ(checkout->addressCount(), 2);
    EXPECT_EQ(findById<ui::Label>(checkout->view(), "receiptName")->text(), "收货人: 陈佳");

    // Touching an address chooses it and goes back.
    ASSERT_TRUE(tap(table->cellForRow(ui::IndexPath::forRow(1, 1))));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), checkout);
    EXPECT_EQ(checkout->addressCount(), 1);
    EXPECT_EQ(findById<ui::Label>(checkout->view(), "receiptMobile")->text(), "02160881234");
}

TEST_F(AddressTest, DeletionsGoOnlyWhenTheServerDeletedAndTheChoiceFollows) {
    struct Case {
        const char* name;
        int64_t chosen;
        std::vector<int64_t> deletedRows;  // one after the other
        bool serverDeletes;
        std::vector<int64_t> left;
        int64_t chosenId;  // 0: none
        int64_t chosenIndex;
    };
    const Case cases[] = {
        {"the chosen one: the first remaining", 0, {0}, true, {72}, 72, 0},
        {"an earlier one: the choice stays, its index follows", 1, {0}, true, {72}, 72, 0},
        {"a later one: nothing changes", 0, {1}, true, {71}, 71, 0},
        {"refused: the row stays", 1, {1}, false, {71, 72}, 72, 1},
        {"all of them: no address", 0, {0, 0}, true, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh checkout with the two demo addresses.
        checkout = std::make_shared<ConfirmationOrderViewController>();
        checkout->setProductMessage(fnd::Value::dict({{"id", 3001}, {"title", "耳机"}}));
        nav->setViewControllers({std::make_shared<ui::ViewController>(), checkout});
        finishAnimations();
        runUntil([&] { return checkout->addressArray().size() == 2; });
        if (c.chosen != 0) {
            auto choice = openChoice();
            tap(findById<QAVTableView>(choice->view(), "myTableView")->cellForRow(ui::IndexPath::forRow(c.chosen, 1)));
            finishAnimations();
        }
        ASSERT_EQ(checkout->addressCount(), c.chosen);

        auto choice = openChoice();
        auto table = findById<QAVTableView>(choice->view(), "myTableView");
        if (!c.serverDeletes) server.reply("takeover/del.json", Reply::envelope(500, "删除失败"));
        for (int64_t row : c.deletedRows) {
            const size_t before = choice->messageArray().size();
            const int64_t id = longlongForKey(choice->messageArray().at(static_cast<size_t>(row)), "id");
            server.hold("takeover/del.json");
            ASSERT_TRUE(table->userDeleteRow(ui::IndexPath::forRow(row, 1)));
            runUntil([&] { return server.heldCount("takeover/del.json") == 1; });
            EXPECT_EQ(server.lastRequest("takeover/del.json")->param("takeoverid"), std::to_string(id));
            runUntilIdle();
            EXPECT_EQ(choice->messageArray().size(), before) << "not before the server answers";
            EXPECT_EQ(checkout->addressArray().size(), before);
            const size_t asked = sentCount("takeover/del.json");
            server.release("takeover/del.json");
            runUntil([&] { return server.requestCount("takeover/del.json") == asked && server.heldCount("takeover/del.json") == 0; });
            runUntil([&] { return choice->messageArray().size() != before || !c.serverDeletes; });
            runUntilIdle();
        }
        EXPECT_EQ(ids(choice->messageArray()), c.left);
        EXPECT_EQ(ids(checkout->addressArray()), c.left);
        EXPECT_EQ(table->numberOfRows(1), static_cast<int64_t>(c.left.size()));
        EXPECT_EQ(longlongForKey(checkout->addressMessageDic(), "id"), c.chosenId);
        EXPECT_EQ(checkout->addressCount(), c.chosenIndex);
        answerAsCanned("takeover/del.json");
        nav->popViewController(false);
        finishAnimations();
        if (c.chosenId == 0) {
            const size_t affirms = sentCount("order/affirm.json");
            tap(findById<ui::Button>(checkout->view(), "nextBtn"));
            EXPECT_THAT(overlays(checkout->view()), ::testing::ElementsAre("未填写收货地址"));
            EXPECT_EQ(sentCount("order/affirm.json"), affirms);
        }
    }
}

}  // namespace
}  // namespace zarv::test
