/*
 * Follows the tour sign-up from the phone check through the travellers' form to the last page and
 * checks what is shown and sent at each step. The mobile and the product and topic ids are handed
 * from page to page, the companions are turned into one text, and tour/join.json finally carries
 * them. The fixture can also open the form directly with values set by hand, so a test need not
 * walk the earlier steps. Messages and countdowns run on the test's clock, so texts must be read
 * before `advance` moves past them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "ScreenFinders.h"
#include "AppTest.h"
#include "Circle/LastMessageController.h"
#include "Circle/MainMessageCell.h"
#include "Circle/MaterialViewController.h"
#include "Circle/MinorMessageCell.h"
#include "Circle/TestPhoneController.h"
#include "Circle/TourCompanionsText.h"
#include "SeedPhones.h"
#include "UIDriver.h"
#include "Widgets/XYPickerView.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using demo::Reply;
using json = nlohmann::json;

class TourSignUpTest : public AppTest {
protected:
    void TearDown() override {
        // Dropped before the base class takes down what the pages were shown in.
        nav.reset();
        AppTest::TearDown();
    }
    // Returns without waiting for anything. The two ids are the ones the form and its request must
    // carry later.
    std::shared_ptr<TestPhoneController> openPhoneCheck() {
        auto page = std::make_shared<TestPhoneController>();
        page->setProductId(303);
        page->setTopicId(20001);
        nav = showInNavigation(page, true);
        return page;
    }
    // Passes the phone check with the code texted to the number, as a person does before the form
    // opens.
    void passPhoneCheck(const std::string& mobile) {
        // The ASSERTs in this helper end only the helper, not the calling test; the failure is
        // recorded all the same.
        auto page = openPhoneCheck();
        fieldWithPlaceholder(page->view(), "请输入手机号")->setText(mobile);
        ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
        // textedCode reads what was texted to the number, so the request for the code has to be
        // answered first.
        runUntil([&] { return sent().unanswered() == 0; });
        advance(2s);  // "验证码已发送" has gone
        fieldWithPlaceholder(page->view(), "请输入验证码")->setText(textedCode(mobile));
        ASSERT_TRUE(tapText(page->view(), "下一步"));
        // The form opens only after the server has answered the check, hence the wait for the page
        // instead of a fixed delay.
        runUntil([&] { return top<MaterialViewController>() != nullptr; });
    }
    std::shared_ptr<MaterialViewController> openForm(int cardType = 1) {
        // Scripted before the form exists, since the form asks for the tour once it is shown. The
        // card type decides the id field's placeholder, and `setOut` fills the city wheel on the
        // last page.
        server.reply("tour/getTourInfo.json",
                     Reply::envelope(200, "", {{"cardType", cardType}, {"pid", 1}, {"setOut", {"上海", "北京", "广州"}}}));
        auto form = std::make_shared<MaterialViewController>();
        form->setPhoneNumStr(kXiaomanMobile);
        // Filled in by hand, as this way in skips the phone check.
        form->setTestNumStr("1234");
        form->setProductId(303);
        form->setTopicId(20001);
        nav = showInNavigation(form, true);
        // Waits for the table and for the tour's answer. `info` is null until the request has gone
        // out, so it is tested before `answered` is read.
        runUntil([&] {
            auto info = lastSent("tour/getTourInfo.json");
            return shownTable(form->view()) != nullptr && info && info->answered;
        });
        runUntilIdle();
        shownTable(form->view())->layoutIfNeeded();
        return form;
    }
    std::shared_ptr<MinorMessageCell> companion(MaterialViewController& form, int64_t row) {
        // The companions are section 1, one row each. Laying out first gives a row just added its
        // cell; the cast yields null for any other kind.
        shownTable(form.view())->layoutIfNeeded();
        return std::dynamic_pointer_cast<MinorMessageCell>(shownTable(form.view())->cellForRow({1, row}));
    }
    // Types into a field as the user does: focus, keys, focus elsewhere.
    void fill(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        // typeText names no field, so the keys go to whichever has the focus. Taking the focus
        // first and giving it up afterwards ends the editing of one field before the next is
        // filled.
        ASSERT_TRUE(field->becomeFirstResponder());
        ASSERT_TRUE(typeText(text));
        field->resignFirstResponder();
    }
    // Scrolls to the add row and taps its button.
    void addCompanion(MaterialViewController& form) {
        // The row is looked up afresh on each call, because every companion added moves it down.
        auto table = shownTable(form.view());
        auto row = rowShowing(*table, "＋ 添加同行人员");
        ASSERT_TRUE(row);
        // Scrolled without animation and laid out at once, so that the button exists when it is
        // looked for by its text.
        table->scrollToRow(*row, ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        ASSERT_TRUE(tapText(form.view(), "＋ 添加同行人员"));
        finishAnimations();
    }
    template <class Page>
    std::shared_ptr<Page> top() {
        // Does not finish animations itself, so tests call finishAnimations or wait before asking
        // for a pushed page. Null means that another kind of page is on top.
        return std::dynamic_pointer_cast<Page>(nav->topViewController());
    }

    std::shared_ptr<ui::NavigationController> nav;
};

// The page checks the number's and the code's forms before anything is sent, the number first;
// the server then takes only the code it texted to the number, and the form opens.
TEST_F(TourSignUpTest, PhoneAndCodeAreCheckedMobileFirst) {
    auto page = openPhoneCheck();
    fieldWithPlaceholder(page->view(), "请输入手机号")->setText(kXiaomanMobile);
    ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
    runUntil([&] { return sent().unanswered() == 0; });
    advance(2s);  // "验证码已发送" has gone
    const std::string texted = textedCode(kXiaomanMobile);
    // The cases below count on four digits: "123" is too short and "12345" too long.
    ASSERT_EQ(texted.size(), 4u);
    // A wrong code that keeps the right form: "0000", or "1111" should "0000" be the one texted.
    // It must reach the server to be refused there.
    const std::string wrong = texted == "0000" ? "1111" : "0000";
    struct Case {
        std::string mobile;
        std::string code;
        const char* message;  // nullptr: accepted
        bool sent;            // the check went to the server
    };
    // The numbers have ten digits, a leading 2, a letter, or a full-width first digit. The third
    // case has a bad code as well, yet only the number's message is expected, which proves the
    // order of the checks. The accepted case must be last, as it leaves the page.
    for (const auto& c : {Case{"1090020085", "1234", "手机号输入错误", false}, Case{"20900200852", "1234", "手机号输入错误", false},
                          Case{"1090020085a", "12", "手机号输入错误", false}, Case{"１0900200852", "1234", "手机号输入错误", false},
                          Case{kXiaomanMobile, "123", "验证码位数错误", false}, Case{kXiaomanMobile, "12345", "验证码位数错误", false},
                          Case{kXiaomanMobile, "12a4", "验证码位数错误", false}, Case{kXiaomanMobile, wrong, "验证码错误", true},
                          Case{kXiaomanMobile, texted, nullptr, true}}) {
        SCOPED_TRACE(c.mobile + " " + c.code);
        fieldWithPlaceholder(page->view(), "请输入手机号")->setText(c.mobile);
        fieldWithPlaceholder(page->view(), "请输入验证码")->setText(c.code);
        // Counted for every case, so a request from an earlier one cannot pass for this one's.
        const size_t before = sentCount("user/checkMobile.json");
        ASSERT_TRUE(tapText(page->view(), "下一步"));
        runUntil([&] { return sent().unanswered() == 0; });
        // The page's own checks show on the page, the server's refusal over the window.
        auto texts = shownHUDTexts(page->view());
        // Both sets of texts are gathered before the clock moves; the two seconds then clear the
        // message, so the next case cannot match an old one.
        for (const auto& text : shownHUDTexts(window())) texts.push_back(text);
        advance(2s);
        EXPECT_EQ(sentCount("user/checkMobile.json"), before + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_EQ(lastSent("user/checkMobile.json")->param("mobile"), kXiaomanMobile);
            EXPECT_EQ(lastSent("user/checkMobile.json")->param("code"), c.code);
        }
        if (c.message) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.message), texts.end()) << ::testing::PrintToString(texts);
            // A refused case must leave the phone page on top for the next one.
            EXPECT_EQ(nav->topViewController(), page);
        }
    }
    finishAnimations();
    auto form = top<MaterialViewController>();
    ASSERT_TRUE(form);
    // The topic id given to the phone page has been handed on to the form.
    EXPECT_EQ(form->topicId(), 20001);
    runUntil([&] { return sentCount("tour/getTourInfo.json") > 0; });
    EXPECT_EQ(lastSent("tour/getTourInfo.json")->param("productid"), "303");
}

TEST_F(TourSignUpTest, TheCodeButtonCountsDownAndComesBack) {
    auto page = openPhoneCheck();
    fieldWithPlaceholder(page->view(), "请输入手机号")->setText(kXiaomanMobile);
    ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
    EXPECT_TRUE(isShown(page->view(), "重发(60)"));
    // The button is kept by pointer, so the later checks show that this same button gets its old
    // title back, not that another one stands in its place.
    const auto code = buttonTitled(page->view(), "重发(60)");
    ASSERT_TRUE(code);
    EXPECT_FALSE(code->isEnabled());
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_EQ(lastSent("user/phoneCode.json")->param("mobile"), kXiaomanMobile);
    EXPECT_EQ(lastSent("user/phoneCode.json")->param("t"), "0");
    // 60 less 59 seconds leaves "重发(1)"; one more second ends the countdown.
    advance(59s);
    EXPECT_TRUE(isShown(page->view(), "重发(1)"));
    advance(1s);
    EXPECT_TRUE(isShown(page->view(), "获取动态密码"));
    EXPECT_EQ(buttonTitled(page->view(), "获取动态密码"), code);
    EXPECT_TRUE(code->isEnabled());
    advance(1s);  // the countdown is over: the title stays
    EXPECT_TRUE(isShown(page->view(), "获取动态密码"));

    // A refused request ends the countdown at the next tick.
    server.reply("user/phoneCode.json", Reply::envelope(500, "发送太频繁", nullptr));
    // Asked again with the refusal in place: a single second must bring the title back, not sixty.
    ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
    runUntil([&] { return sent().unanswered() == 0; });
    advance(1s);
    EXPECT_TRUE(isShown(page->view(), "获取动态密码"));

    // After a successful check the button is back at once, also when the user returns.
    server.clearReplies("user/phoneCode.json");
    // The scripted refusal has been cleared, so a code is texted again for the check to accept.
    ASSERT_TRUE(tapText(page->view(), "获取动态密码"));
    runUntil([&] { return sent().unanswered() == 0; });
    advance(2s);  // "验证码已发送" has gone
    fieldWithPlaceholder(page->view(), "请输入验证码")->setText(textedCode(kXiaomanMobile));
    ASSERT_TRUE(tapText(page->view(), "下一步"));
    runUntil([&] { return top<MaterialViewController>() != nullptr; });
    // Read from the phone page although the form is now on top of it. A countdown still running
    // would put a "重发" title back within the two seconds that follow.
    EXPECT_TRUE(isShown(page->view(), "获取动态密码"));
    advance(2s);
    EXPECT_TRUE(isShown(page->view(), "获取动态密码"));
    EXPECT_EQ(buttonTitled(page->view(), "获取动态密码"), code);
    EXPECT_TRUE(code->isEnabled());

    // The countdown never keeps a page that went away.
    std::weak_ptr<TestPhoneController> gone;
    {
        auto other = std::make_shared<TestPhoneController>();
        nav->pushViewController(other, false);
        finishAnimations();
        fieldWithPlaceholder(other->view(), "请输入手机号")->setText(kXiaomanMobile);
        ASSERT_TRUE(tapText(other->view(), "获取动态密码"));
        ASSERT_TRUE(isShown(other->view(), "重发(60)"));
        // A weak pointer does not keep the page alive. `other` ends with this block and the pop
        // removes the controller's hold, so whatever keeps the page after that would be the
        // request or the countdown.
        gone = other;
        nav->popViewController(false);
        finishAnimations();
    }
    // The open request may still hold the page, so it is answered first; then two seconds give a
    // leftover countdown time to tick.
    runUntil([&] { return sent().unanswered() == 0; });
    advance(2s);
    EXPECT_TRUE(gone.expired());
}

TEST_F(TourSignUpTest, CompanionsCountAdultsAndChildrenAndMakeTheCompanionsText) {
    auto form = openForm();
    EXPECT_EQ(lastSent("tour/getTourInfo.json")->param("productid"), "303");
    // This first text has no space between the counts; the texts after a companion is added or
    // removed do.
    EXPECT_TRUE(isShown(form->view(), "1成人0儿童"));
    EXPECT_EQ(findById<MainMessageCell>(form->view(), "tour.firstTraveller")->iDNumTextField()->placeholder(), "身份证号码");

    addCompanion(*form);
    addCompanion(*form);
    EXPECT_EQ(shownTable(form->view())->numberOfRows(1), 2);
    // The main traveller plus two companions, each added as an adult.
    EXPECT_TRUE(isShown(form->view(), "3成人 0儿童"));
    auto second = companion(*form, 1);
    ASSERT_TRUE(second);
    // The button turns this companion from adult to child: 3 and 0 become 2 and 1.
    ASSERT_TRUE(tap(second->yearBtn()));
    EXPECT_TRUE(isShown(form->view(), "2成人 1儿童"));
    EXPECT_EQ(second->yearBtn()->titleForState(ui::Normal), "儿童");
    // Back and forth never lets the sum pass the companions plus one.
    for (int i = 0; i < 3; ++i) {
        // From 2 and 1, three taps give 3 and 0, 2 and 1, then 3 and 0 again. The sum stays at
        // three.
        ASSERT_TRUE(tap(second->yearBtn()));
        EXPECT_TRUE(isShown(form->view(), "3成人 0儿童") || isShown(form->view(), "2成人 1儿童"))
            << ::testing::PrintToString(shownTexts(form->view()));
    }
    EXPECT_TRUE(isShown(form->view(), "3成人 0儿童"));
    // A fourth tap leaves the companion a child, which the text sent below depends on.
    ASSERT_TRUE(tap(second->yearBtn()));

    // The quotes in the name are there to test the escaping.
    fill(companion(*form, 0)->nameTextField(), "张\"小\"明");
    fill(companion(*form, 0)->iDNumTextField(), "310101199001011230");
    fill(companion(*form, 1)->nameTextField(), "张小宝");
    fill(companion(*form, 1)->iDNumTextField(), "310101201801011234");
    // The sign-up carries the companions as the companions text.
    {
        auto main = findById<MainMessageCell>(form->view(), "tour.firstTraveller");
        ASSERT_TRUE(main);
        fill(main->nameTextField(), "韩梅梅");
        fill(main->iDNumTextField(), "G12345678");
        fill(main->mailBoxTextField(), "meimei@example.com");
        ASSERT_TRUE(tapText(form->view(), "下一步"));
        finishAnimations();
        auto last = top<LastMessageController>();
        ASSERT_TRUE(last);
        ASSERT_TRUE(tapText(last->view(), "立即报名"));
        runUntil([&] { return sentCount("tour/join.json") == 1 && sent().unanswered() == 0; });
        // `r` counts the rows from 0 and `isAdult` is 0 for the adult, 1 for the row switched to
        // "儿童". The quotes inside the name come out with a backslash before them.
        EXPECT_EQ(lastSent("tour/join.json")->param("peerFriend"),
                  "[{r:0,name:\"张\\\"小\\\"明\",cardNumber:\"310101199001011230\",isAdult:0},"
                  "{r:1,name:\"张小宝\",cardNumber:\"310101201801011234\",isAdult:1}]");
        // Back to the same form, which must still hold its companions for the deletion below.
        nav->popViewController(false);
        finishAnimations();
    }
    ASSERT_EQ(top<MaterialViewController>(), form);

    // Deleting the child lowers the child count.
    ASSERT_TRUE(tap(companion(*form, 1)->delectBtn()));
    finishAnimations();
    EXPECT_EQ(shownTable(form->view())->numberOfRows(1), 1);
    EXPECT_TRUE(isShown(form->view(), "2成人 0儿童"));
    // The row left over keeps its own name, so the deletion took the right companion and not just
    // the last count.
    EXPECT_EQ(companion(*form, 0)->nameTextField()->text(), "张\"小\"明");
}

// On the form a field's placeholder reads as a hint, dimmer than what was typed, both over the
// dark picture.
TEST_F(TourSignUpTest, PlaceholdersReadDimmerThanTypedText) {
    auto form = openForm();
    auto first = findById<MainMessageCell>(form->view(), "tour.firstTraveller");
    fill(first->nameTextField(), "韩梅梅");
    // The new companion's name field is empty and so shows its placeholder, which puts typed text
    // and a hint into one picture.
    addCompanion(*form);
    auto hint = companion(*form, 0)->nameTextField();
    ASSERT_EQ(hint->text(), "");
    window()->layoutIfNeeded();
    auto shot = render::Renderer(1).renderWindow(*window());
    ASSERT_TRUE(shot);
    // The brightest pixel over the left part of a field, where its text stands.
    auto brightest = [&](const ui::TextField& field) {
        // Converted to the window's coordinates, which then serve directly as pixel positions. The
        // lowest two points of the field are left out.
        const ui::Rect r = field.convertRectTo({0, 0, 60, field.bounds().height() - 2}, nullptr);
        int most = 0;
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
                const auto p = shot->pixel(x, y);
                // The smallest channel counts as a pixel's brightness, so only near-white scores
                // high: (255, 80, 80) counts as 80. The largest such value in the area is kept.
                most = std::max(most, std::min({int(p.r), int(p.g), int(p.b)}));
            }
        return most;
    };
    // The gap between 215 and 240 demands a clear difference, not one of a shade or two.
    EXPECT_GT(brightest(*first->nameTextField()), 240);
    EXPECT_LT(brightest(*hint), 215);
}

TEST_F(TourSignUpTest, TheCompanionsTextEscapesAndKeepsItsShape) {
    struct Case {
        std::vector<TourCompanion> companions;
        const char* text;
    };
    // No companions give "[]" rather than an empty text. A backslash is doubled and a line break
    // becomes a backslash and an n, so the text stays on one line.
    for (const auto& c : {Case{{}, "[]"},
                          Case{{{"李雷", "E123", false}}, "[{r:0,name:\"李雷\",cardNumber:\"E123\",isAdult:0}]"},
                          Case{{{"a\\b", "1\n2", true}}, "[{r:0,name:\"a\\\\b\",cardNumber:\"1\\n2\",isAdult:1}]"}}) {
        EXPECT_EQ(TourCompanionsText::textFor(c.companions), c.text);
    }
}

TEST_F(TourSignUpTest, TheFormChecksInOrderAndTheCardKindNamesTheFields) {
    // Each round opens a new form with one empty companion. The last, with card type 3, stays on
    // top and is used below, its companion still blank.
    for (auto [type, placeholder] : {std::pair{2, "护照号码"}, {3, "证件号码"}}) {
        auto form = openForm(type);
        addCompanion(*form);
        EXPECT_EQ(findById<MainMessageCell>(form->view(), "tour.firstTraveller")->iDNumTextField()->placeholder(), placeholder);
        EXPECT_EQ(companion(*form, 0)->iDNumTextField()->placeholder(), placeholder);
    }
    auto form = top<MaterialViewController>();
    auto main = findById<MainMessageCell>(form->view(), "tour.firstTraveller");
    struct Step {
        std::shared_ptr<ui::TextField> field;
        const char* text;
        const char* message;
    };
    // The steps build on one another: each fills the field the previous message asked for, so the
    // next message shows what is checked after it. The first step fills nothing, and an empty mail
    // address counts as a wrong format.
    for (const auto& s : {Step{nullptr, "", "主成员姓名未填写"}, Step{main->nameTextField(), "韩梅梅", "主成员证件号未填写"},
                          Step{main->iDNumTextField(), "G12345678", "主成员邮箱格式错误"},
                          Step{main->mailBoxTextField(), "meimei@example.com", "同行人员资料填写不完整"}}) {
        if (s.field) fill(s.field, s.text);
        ASSERT_TRUE(tapText(form->view(), "下一步"));
        // Read before the clock moves, as the message is gone afterwards and must not be met again
        // in the next step.
        auto texts = shownHUDTexts(form->view());
        advance(2s);
        EXPECT_NE(std::find(texts.begin(), texts.end(), s.message), texts.end()) << s.message;
        EXPECT_EQ(nav->topViewController(), form);
    }
    fill(companion(*form, 0)->nameTextField(), "李雷");
    fill(companion(*form, 0)->iDNumTextField(), "E123");
    ASSERT_TRUE(tapText(form->view(), "下一步"));
    finishAnimations();
    auto last = top<LastMessageController>();
    ASSERT_TRUE(last);
    // The main traveller and one companion, both adults.
    EXPECT_TRUE(isShown(last->view(), "2成人 0儿童"));
    // The departure cities of the tour in the city wheel.
    const auto wheel = findById<XYPickerView>(last->view(), "picker.wheel")->pickerView();
    // Read from the wheel itself, so the order of the tour's `setOut` is checked too.
    std::vector<std::string> cities;
    for (int64_t row = 0; row < wheel->numberOfRowsInComponent(0); ++row) cities.push_back(wheel->titleForRow(row, 0));
    EXPECT_EQ(cities, (std::vector<std::string>{"上海", "北京", "广州"}));
    // The sign-up carries the form's members and the mobile checked before.
    ASSERT_TRUE(tapText(last->view(), "立即报名"));
    runUntil([&] { return sentCount("tour/join.json") == 1 && sent().unanswered() == 0; });
    auto join = lastSent("tour/join.json");
    EXPECT_EQ(join->param("peerFriend"), "[{r:0,name:\"李雷\",cardNumber:\"E123\",isAdult:0}]");
    // The number openForm gave the form, carried through the last page into the request.
    EXPECT_EQ(join->param("mobile"), kXiaomanMobile);
    EXPECT_EQ(join->param("productid"), "303");
    EXPECT_EQ(join->param("tid"), "20001");
}

TEST_F(TourSignUpTest, TheSignUpSendsWhatWasCommittedAndGoesToTheRoot) {
    // The mobile has passed the server's check before the sign-up names it. The last page is then
    // built by hand and shown in a new controller that replaces this one.
    passPhoneCheck(kXiaomanMobile);
    auto last = std::make_shared<LastMessageController>();
    last->setNameStr("韩梅梅");
    last->setIDNumStr("310101199001011230");
    last->setPhoneNumStr(kXiaomanMobile);
    last->setMailBoxStr("meimei@example.com");
    last->setCardType(1);
    last->setAdressArray({"上海", "北京", "广州"});
    last->setProductId(303);
    // A topic id of 0 is still sent, as "0", and not left out.
    last->setTopicId(0);
    last->setAllPeoStr("1成人 0儿童");
    last->setPeerFriendStr("[]");
    nav = showInNavigation(last, true);
    // The page at the bottom of the stack, where a successful sign-up must return to; `last`
    // stands above it.
    const auto root = nav->viewControllers().front();
    EXPECT_TRUE(isShown(last->view(), "1成人 0儿童"));

    // The picker: "确定" takes the row, "取消" keeps what was chosen.
    // The departure field: a tap on it opens the picker.
    const auto departure = fieldWithPlaceholder(last->view(), "出发地");
    ASSERT_TRUE(departure);
    ASSERT_TRUE(tap(departure));
    finishAnimations();
    const auto picker = onlyShown<XYPickerView>(last->view());
    ASSERT_TRUE(picker);
    picker->pickerView()->selectRow(1, 0, false);
    // Told by hand that the row was chosen, as the user's turn of the wheel would. Row 1 of the
    // three cities is "北京".
    picker->didSelectRow(*picker->pickerView(), 1, 0);
    ASSERT_TRUE(tapText(last->view(), "确定"));
    finishAnimations();
    EXPECT_TRUE(isShown(last->view(), "北京"));
    ASSERT_TRUE(tap(departure));
    finishAnimations();
    ASSERT_TRUE(tapText(last->view(), "取消"));
    finishAnimations();
    EXPECT_TRUE(isShown(last->view(), "北京"));

    // Without a message `c` is left out.
    ASSERT_TRUE(tapText(last->view(), "立即报名"));
    // The count runs on through the test: 1 here, 2 for the refused sign-up and 3 for the accepted
    // one.
    runUntil([&] { return sentCount("tour/join.json") == 1 && sent().unanswered() == 0; });
    auto first = lastSent("tour/join.json");
    EXPECT_EQ(first->param("tid"), "0");
    EXPECT_EQ(first->param("productid"), "303");
    EXPECT_EQ(first->param("cardType"), "1");
    EXPECT_EQ(first->param("setOut"), "北京");
    EXPECT_EQ(first->param("peerFriend"), "[]");
    EXPECT_FALSE(first->hasParam("c"));

    // A message still being typed is committed before the sign-up goes.
    server.reply("tour/join.json", Reply::envelope(500, "名额已满", nullptr));
    // The hint shows while the message box is empty and must go as soon as the box has the focus,
    // before a key is typed.
    const std::string hint = "可注明需要的出发日期，酒店要求，成员特殊要求";
    ASSERT_TRUE(isShown(last->view(), hint));
    ASSERT_TRUE(onlyShown<ui::TextView>(last->view())->becomeFirstResponder());  // the message box
    EXPECT_TRUE(isNotShown(last->view(), hint));
    ASSERT_TRUE(typeText("10月3日出发"));
    last->signUpClick();  // while the message is still being typed (the keyboard covers the button)
    runUntil([&] { return sentCount("tour/join.json") == 2 && sent().unanswered() == 0; });
    // The box never gave up the focus, so the text can only be here if the sign-up itself took it
    // over.
    EXPECT_EQ(lastSent("tour/join.json")->param("c"), "10月3日出发");
    EXPECT_EQ(nav->topViewController(), last);  // a refused sign-up keeps the page as typed

    // Removes the scripted refusal, so the third sign-up gets the server's usual answer.
    server.clearReplies("tour/join.json");
    last->signUpClick();
    runUntil([&] { return sentCount("tour/join.json") == 3 && sent().unanswered() == 0; });
    auto texts = shownHUDTexts(last->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "报名成功"), texts.end());
    // The two steps enclose the moment of leaving: 1.4 seconds after the success the page still
    // stands, and by 1.6 it has gone back to the root.
    advance(1400ms);
    EXPECT_EQ(nav->topViewController(), last);
    advance(200ms);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace
}  // namespace zarv::test
