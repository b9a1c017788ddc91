// After-sales against the demo server and its upload service: the goods list with each line's
// state, the return and exchange request with its photos, and the return shipping note.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Category/ColorHex.h"
#include "Category/TextSize.h"
#include "MediaFixtures.h"
#include "ScreenFinders.h"
#include "Order/GoodsListCell.h"
#include "Order/GoodsListViewController.h"
#include "Order/LogisticsController.h"
#include "Order/MyOrderFatherController.h"
#include "Order/SHfuwuController.h"
#include "Order/TuihuanController.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "SeedPhones.h"
#include "UIDriver.h"
#include "UploadService.h"
#include "Widgets/QAVPickerView.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "render/Renderer.h"
#include "services/PhotoLibrary.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Builds one product line of an order. The skuId is derived from the id, so 3002 gives 30021, and
// a test can tell at once whether a request carried the right one of the two. `standards` sets how
// many specification entries the line has: the first is a colour, later ones are sizes, and 0
// leaves the list empty.
json goods(int64_t id, int state, int standards = 2) {
    json list = json::array();
    for (int i = 0; i < standards; ++i) list.push_back({{"name", i == 0 ? "颜色" : "尺码"}, {"info", {{"name", i == 0 ? "曜石黑" : "L"}}}});
    return {{"id", id}, {"skuId", id * 10 + 1}, {"title", "商品" + std::to_string(id)}, {"pnum", 1}, {"standards", list},
            {"exchangestatus", state}};
}

// Wraps the lines in an order and goes through JSON text, because the pages take an fnd::Value and
// not a json object. Tests that check the `orderid` parameter expect the default 9807 from here.
fnd::Value order(std::vector<json> lines, int64_t orderid = 9807) {
    json products = json::array();
    for (auto& l : lines) products.push_back(l);
    return fnd::Value::fromJSON(json{{"orderid", orderid}, {"ostatus", 300}, {"appraise", 1}, {"products", products}}.dump());
}

// Gives each test its own upload service and reload counter. `nav` is filled by openList(), so
// top() and whatever relies on it may be called only after a list has been opened.
class AfterSalesTest : public AppTest {
protected:
    // The base SetUp runs first, since tempDir() and the server are used straight after it. The
    // upload service is started before it is attached to the server.
    void SetUp() override {
        AppTest::SetUp();
        uploads = std::make_unique<demo::UploadService>(demo::UploadService::Options{tempDir() / "store"});
        uploads->start();
        server.attach(*uploads);
        // Orders of the tests' own making, which the server does not hold.
        for (const char* path : {"exchange/apply.json", "exchange/send.json", "exchange/info.json"}) answerAsCanned(path);
        storeUser(7);
        // Counts the reload notifications, so a test can check that a sent request announces
        // itself exactly once.
        reloads = fnd::NotificationCenter::defaultCenter().addObserver(kShuaxinjiemian, [this](const fnd::Notification&) { ++reloadCount; });
    }
    // The order matters. The pages are dropped first, then the clock and the loop run so that
    // delayed work can finish while the upload service is still up, and the base class is torn
    // down last. The screen size is put back here too, because a failed assertion may leave a test
    // before it restores the size itself.
    void TearDown() override {
        // `nav` is still null when a test ended before it opened a list.
        if (nav) nav->setViewControllers({std::make_shared<ui::ViewController>()});
        nav.reset();
        window()->setRootViewController(nullptr);
        advance(5s);
        runUntilIdle();
        uploads->stop();
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }

    // The goods list of an order, pushed above a first page as the order pager pushes it.
    std::shared_ptr<GoodsListViewController> openList(const fnd::Value& order) {
        auto page = std::make_shared<GoodsListViewController>();
        page->setStoreDic(Order(order));
        // Each call replaces `nav`, so a test that opens several lists in a loop starts each round
        // with a fresh page stack.
        nav = showInNavigation(page, true);
        runUntilIdle();
        return page;
    }
    // Scrolls the row to the top and lays the table out before asking for its cell, so rows below
    // the first screenful can be reached as well. The cell is looked up anew on each call; after a
    // state change, call this again instead of keeping an old cell.
    std::shared_ptr<ui::TableViewCell> line(GoodsListViewController& page, int64_t r) {
        auto table = shownTable(page.view());
        table->scrollToRow(ui::IndexPath::forRow(r, 0), ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        return table->cellForRow(ui::IndexPath::forRow(r, 0));
    }
    // Null when the top page is of another type, so asserting the result also proves that the
    // expected page was opened.
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The request form of a line in state 0, opened from the list.
    std::shared_ptr<SHfuwuController> openForm(const json& l = goods(3002, 0)) {
        // Uses EXPECT because the ASSERT macros need a function that returns void. If the form
        // does not open, the result is null and the caller has to check it.
        auto list = openList(order({l}));
        EXPECT_TRUE(tapText(line(*list, 0), "申请退/换"));
        finishAnimations();
        return top<SHfuwuController>();
    }
    // Adds n photos to the library and returns their asset ids. `made` keeps counting across
    // calls, so file names never repeat within a test and widths differ too: with the default
    // width the first photos are 41, 42 and 43 wide.
    std::vector<std::string> photos(int n, int width = 40, int height = 30) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) {
            // Moves the clock before each photo so that no two are added at the same moment, which
            // gives "newest" a definite meaning.
            advance(1s);
            const auto file = tempDir() / ("photo" + std::to_string(++made) + ".jpg");
            // The file has to be on disk before the change block below names it as the source of
            // the asset.
            EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(width + made, height, 0)));
            svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { ids.push_back(r.createAssetFromImageFile(file)); });
            runUntilIdle();
        }
        return ids;
    }
    // Through the add button and the picker: the newest photos marked, "完成".
    void pickPhotos(SHfuwuController& form, int n) {
        // An ASSERT that fails in here leaves this helper only, and the calling test runs on.
        // Callers therefore check the form's photos afterwards.
        ASSERT_TRUE(tap(addButton(form)));
        finishAnimations();
        runUntilIdle();
        auto picker = top<PhotoSelectViewController>();
        ASSERT_TRUE(picker);
        const auto tiles = pickerTiles(*picker);
        ASSERT_GE(tiles.size(), static_cast<size_t>(n));
        // Checked before marking, so that the same number found afterwards must come from the
        // marks and not from some other text on the page.
        ASSERT_TRUE(isNotShown(picker->view(), std::to_string(n)));
        for (int i = 0; i < n; ++i) ASSERT_TRUE(tap(markOf(tiles[i])));
        // The count of marked photos beside the done button.
        ASSERT_TRUE(isShown(picker->view(), std::to_string(n)));
        ASSERT_TRUE(tapText(picker->view(), "完成"));
        finishAnimations();
        runUntilIdle();
    }
    // The strip of photos under the description, the add button after them.
    static std::shared_ptr<ui::ScrollView> photoStrip(SHfuwuController& form) {
        return findById<ui::ScrollView>(form.view(), "afterSales.pictures");
    }
    // The photos the form shows above its add button.
    static std::vector<std::shared_ptr<ui::ImageView>> photoTiles(SHfuwuController& form) {
        std::vector<std::shared_ptr<ui::ImageView>> tiles;
        // Looks at direct subviews only, so an image view nested inside the add button is not
        // counted as a photo.
        for (const auto& sub : photoStrip(form)->subviews())
            if (auto tile = std::dynamic_pointer_cast<ui::ImageView>(sub)) tiles.push_back(tile);
        return tiles;
    }
    // The one button in the strip.
    static std::shared_ptr<ui::Button> addButton(SHfuwuController& form) {
        auto buttons = findAll<ui::Button>(photoStrip(form));
        EXPECT_EQ(buttons.size(), 1u);
        return buttons.empty() ? nullptr : buttons[0];
    }
    // The picker's photo tiles on screen in reading order (the two beside the camera first).
    static std::vector<std::shared_ptr<PhotoSelectView>> pickerTiles(PhotoSelectViewController& picker) {
        // The tiles sit in different containers, so their own frames cannot be compared. Their
        // origins are converted to window coordinates, and tiles that are not visible are dropped
        // before sorting.
        auto tiles = findAll<PhotoSelectView>(picker.view());
        std::erase_if(tiles, [](const auto& tile) { return !isVisible(*tile); });
        std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) {
            const ui::Point pa = a->convertPointTo({0, 0}, nullptr), pb = b->convertPointTo({0, 0}, nullptr);
            // Top to bottom, then left to right: a tile at (200, 0) comes before one at (0, 100).
            // The y values are compared exactly, so tiles of one row must share the same y to be
            // ordered by x.
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        return tiles;
    }
    // The round mark in a tile's corner that marks and unmarks its photo.
    static std::shared_ptr<ui::ImageView> markOf(const std::shared_ptr<PhotoSelectView>& tile) {
        return findById<ui::ImageView>(tile, "select.mark");
    }
    static bool marked(const std::shared_ptr<PhotoSelectView>& tile) {
        // The mark's image name tells the state. A mark without an image counts as unmarked.
        auto mark = markOf(tile)->image();
        return mark && mark->name() == PhotoSelectView::kMarkedImageName;
    }
    // Types into the description box, the form's one text box, opened by a tap.
    void describe(SHfuwuController& form, const std::string& text) {
        // Needs exactly one text view on show. Once the text is in, the page's own tap() is called
        // directly instead of sending a touch to some spot on the screen.
        ASSERT_TRUE(tap(onlyShown<ui::TextView>(form.view())));
        ASSERT_TRUE(typeText(text));
        form.tap();
        finishAnimations();
    }
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        // typeText() is not told which field to use, so the field must be tapped first to receive
        // the text.
        ASSERT_TRUE(tap(field));
        ASSERT_TRUE(typeText(text));
    }
    // The courier in row `row` of the sheet the courier button opens.
    void chooseCourier(LogisticsController& page, int64_t row) {
        // Finds the button by its prompt, which gives way to the courier's name once one is
        // chosen. This helper therefore works once per page.
        ASSERT_TRUE(tapText(page.view(), "请选择快递公司"));
        finishAnimations();
        auto sheet = onlyShown<QAVPickerView>(page.view());
        ASSERT_TRUE(sheet);
        auto wheel = onlyShown<ui::PickerView>(sheet);
        ASSERT_TRUE(wheel);
        // Rows count from 0. The choice still has to be confirmed with the button below.
        wheel->pickRow(row, 0);
        ASSERT_TRUE(tapText(page.view(), "确定"));
        finishAnimations();
    }
    // Collects the texts of the progress overlays showing under `root`. With none showing the
    // result is empty, so a "does not contain" check passes then as well.
    std::vector<std::string> overlays(const std::shared_ptr<ui::View>& root) {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(root))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }
    // Runs the loop and the clock until cond holds (uploads retry on the clock).
    void settle(const std::function<bool()>& cond) {
        // Running the loop alone is not enough when a retry waits for the test clock, so each
        // round runs the loop for up to 100 ms and then moves the clock by 500 ms. A hundred
        // rounds cover at most 50 seconds of clock time. The clock stays put if the condition
        // already holds.
        for (int i = 0; i < 100 && !cond(); ++i) {
            loop().runUntil(cond, std::chrono::milliseconds(100));
            if (cond()) break;
            advance(500ms);
        }
        ASSERT_TRUE(cond());
    }

    std::unique_ptr<demo::UploadService> uploads;
    // Null until openList() is called, and set back to null in TearDown().
    std::shared_ptr<ui::NavigationController> nav;
    fnd::ObserverToken reloads;
    int reloadCount = 0;
    // Number of photos made so far in this test; photos() builds file names and widths from it.
    int made = 0;
};

TEST_F(AfterSalesTest, EachStateHasItsButton) {
    struct Case {
        int state;
        const char* title;
        bool enabled;
    };
    // State 5 looks just like state 0 here. The two differ only in what a tap does, which the next
    // test checks.
    const Case cases[] = {{0, "申请退/换", true}, {1, "申请中", false},    {10, "同意退/换", true}, {20, "寄回中", false},
                          {100, "完成退换货", false}, {200, "商家拒绝", false}, {5, "申请退/换", true}};
    std::vector<json> lines;
    // The state is part of the id, so the line in state 10 is goods 3010 and its title names it.
    for (const auto& c : cases) lines.push_back(goods(3000 + c.state, c.state));
    auto page = openList(order(lines));
    EXPECT_TRUE(isShown(page->view(), "售后服务"));
    // Must be changed together with the table of cases above.
    EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 7);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto cell = line(*page, static_cast<int64_t>(i));
        ASSERT_TRUE(cell) << c.state;
        auto button = buttonTitled(cell, c.title);
        ASSERT_TRUE(button) << c.state;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.state;
        // Title and border share one colour: orange-red while the button can be tapped, grey while
        // it cannot.
        const ui::Color colour = c.enabled ? rgb(255, 51, 0) : rgb(153, 153, 153);
        EXPECT_EQ(button->titleColorForState(ui::Normal), colour) << c.state;
        EXPECT_EQ(button->borderColor(), colour) << c.state;
        EXPECT_EQ(button->borderWidth(), 0.5);
        // Wide enough for its title, and never narrower than 71.
        EXPECT_GE(button->frame().width(), 71) << c.state;
        // The title needs its own width plus 20 points, with half a point allowed for rounding. A
        // button of the minimum 71 can thus hold a title of about 51 points; a longer one has to
        // widen it.
        EXPECT_LE(button->titleLabel()->sizeThatFits({1000, 100}).width + 20, button->frame().width() + 0.5) << c.state;
        // Each specification is written as name, colon, value and four spaces, the last one
        // included, so the trailing spaces belong to the expected text.
        EXPECT_TRUE(isShown(cell, "颜色:曜石黑    尺码:L    ")) << c.state;
    }
    EXPECT_DOUBLE_EQ(buttonTitled(line(*page, 1), "申请中")->frame().width(), 71);  // "申请中" is short
    EXPECT_GT(buttonTitled(line(*page, 4), "完成退换货")->frame().width(), 71);
    // The height is worked out from the line and the table width without building a cell. A line
    // without specifications has exactly the base height of 86, and two of them make it taller.
    EXPECT_EQ(GoodsListCell::goodsListCellHeight(OrderLine(fnd::Value::fromJSON(goods(1, 0, 0).dump())), 375), 86);
    EXPECT_GT(GoodsListCell::goodsListCellHeight(OrderLine(fnd::Value::fromJSON(goods(1, 0, 2).dump())), 375), 86);
}

TEST_F(AfterSalesTest, LinesOpenTheRequestOrTheShippingNote) {
    // The forms' buttons that go on are filled with the app's one orange.
    auto inTheHouseOrange = [&](ui::View& pageView, const std::string& title) {
        auto button = buttonTitled(pageView.shared_from_this(), title);
        if (!button) return false;
        // The layout must be up to date before the picture is taken, or the sampled point could
        // miss the button.
        window()->layoutIfNeeded();
        // At scale 1 a point is a pixel, so the converted window position can index the picture
        // directly.
        auto shot = render::Renderer(1).renderWindow(*window());
        // Samples 4 points in from the left edge at half height, to hit the fill and not the
        // letters of the title.
        const ui::Point p = button->convertPointTo({4, button->bounds().height() / 2}, nullptr);
        const auto pixel = shot->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        // Each channel may be off by 2, which absorbs rounding in the renderer.
        return std::abs(pixel.r - 237) <= 2 && std::abs(pixel.g - 78) <= 2 && std::abs(pixel.b - 23) <= 2;
    };
    // The rows are tapped by position below: row 0 is in state 0, row 1 in state 10 and row 2 in
    // state 5.
    auto page = openList(order({goods(3001, 0), goods(3002, 10), goods(3003, 5), goods(3004, 20)}));
    // State 5: enabled, and nothing happens.
    ASSERT_TRUE(tapText(line(*page, 2), "申请退/换"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);

    ASSERT_TRUE(tapText(line(*page, 0), "申请退/换"));
    finishAnimations();
    auto form = top<SHfuwuController>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(isShown(form->view(), "商品3001"));
    EXPECT_TRUE(inTheHouseOrange(*form->view(), "下一步"));
    // The request that follows is for this order.
    ASSERT_TRUE(tapText(form->view(), "退货"));
    describe(*form, "有划痕");
    ASSERT_TRUE(tapText(form->view(), "下一步"));
    finishAnimations();
    ASSERT_TRUE(top<TuihuanController>());
    EXPECT_TRUE(inTheHouseOrange(*top<TuihuanController>()->view(), "提交申请"));
    // The count covers the whole test. The return request brings it to 1, and the shipping note
    // opened later brings it to 2.
    runUntil([&] { return server.requestCount("exchange/info.json") == 1; });
    EXPECT_EQ(server.lastRequest("exchange/info.json")->param("orderid"), "9807");
    // Goes back past both the request page and the form in one step, without animation, so the
    // list can be used at once.
    nav->popToViewController(page, false);

    ASSERT_TRUE(tapText(line(*page, 1), "同意退/换"));
    finishAnimations();
    auto shipping = top<LogisticsController>();
    ASSERT_TRUE(shipping);
    EXPECT_TRUE(isShown(shipping->view(), "退货/换货"));
    // The note it sends is for the order and the line's goods.
    runUntil([&] { return server.requestCount("exchange/info.json") == 2; });
    EXPECT_EQ(server.lastRequest("exchange/info.json")->param("orderid"), "9807");
    // The request is counted before its reply has been shown, so this waits for the service desk's
    // phone number to appear on the page.
    runUntil([&] { return isShown(shipping->view(), kAfterSalesDeskMobile); });
    EXPECT_TRUE(inTheHouseOrange(*shipping->view(), "提交"));
    chooseCourier(*shipping, 0);
    type(fieldWithPlaceholder(shipping->view(), "请输入快递单号"), "550012");
    ASSERT_TRUE(tapText(shipping->view(), "提交"));
    runUntil([&] { return server.requestCount("exchange/send.json") == 1; });
    const auto note = server.lastRequest("exchange/send.json");
    EXPECT_EQ(note->param("orderid"), "9807");
    // The tapped line is goods 3002, and its skuId is 3002 * 10 + 1 = 30021. Values from one of
    // the other three lines would show here.
    EXPECT_EQ(note->param("productid"), "3002");
    EXPECT_EQ(note->param("skuId"), "30021");
}

TEST_F(AfterSalesTest, TheFormWantsAKindAndADescription) {
    struct Case {
        const char* name;
        bool chooseKind;
        const char* text;
    };
    // Neither a kind nor a description is enough alone. Every case starts with a newly opened
    // form, so nothing carries over from the one before.
    const Case cases[] = {{"nothing", false, ""}, {"description only", false, "有划痕"}, {"kind only", true, ""}};
    for (const auto& c : cases) {
        auto form = openForm();
        ASSERT_TRUE(form);
        if (c.chooseKind) {
            ASSERT_TRUE(tapText(form->view(), "退货"));
        }
        // Tests the first character, so an empty text leaves the description box untouched.
        if (*c.text) describe(*form, c.text);
        ASSERT_TRUE(tapText(form->view(), "下一步"));
        finishAnimations();
        EXPECT_THAT(overlays(form->view()), ::testing::Contains(std::string(SHfuwuController::kIncomplete))) << c.name;
        EXPECT_EQ(nav->topViewController(), form) << c.name;
    }
}

TEST_F(AfterSalesTest, AnExchangeWithTwoPhotosUploadsThemAndSendsTheirIds) {
    // One photo more than is picked later, so the picker also holds one that must not be uploaded.
    photos(3);
    auto form = openForm();
    ASSERT_TRUE(form);
    // Choosing an exchange after a return has to move the choice. The border colours show that one
    // kind is selected at a time, and the request below must carry type 2.
    ASSERT_TRUE(tapText(form->view(), "退货"));
    ASSERT_TRUE(tapText(form->view(), "换货"));
    EXPECT_EQ(buttonTitled(form->view(), "换货")->borderColor(), rgb(23, 23, 23));
    EXPECT_EQ(buttonTitled(form->view(), "退货")->borderColor(), rgb(226, 226, 226));
    ASSERT_TRUE(tapText(form->view(), " 已有检测报告"));
    // Both report choices show their whole mark on the screen, the text after it.
    for (const auto& choice : {buttonTitled(form->view(), " 已有检测报告"), buttonTitled(form->view(), " 没有检测报告")}) {
        choice->layoutIfNeeded();
        // imageRect() and titleRect() are in the button's own coordinates, so they are converted
        // before being compared with the screen's edges, 0 and 375.
        const ui::Rect mark = choice->convertRectTo(choice->imageRect(), nullptr);
        EXPECT_GE(mark.minX(), 0);
        EXPECT_LE(mark.maxX(), 375);
        EXPECT_GT(choice->titleRect().minX(), choice->imageRect().maxX());
        EXPECT_LE(choice->convertRectTo(choice->titleRect(), nullptr).maxX(), 375);
    }
    EXPECT_TRUE(isShown(form->view(), SHfuwuController::kPlaceholder));
    describe(*form, "屏幕有坏点");
    EXPECT_TRUE(isNotShown(form->view(), SHfuwuController::kPlaceholder));
    pickPhotos(*form, 2);
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(photoTiles(*form).size(), 2u);

    ASSERT_TRUE(tapText(form->view(), "下一步"));
    finishAnimations();
    auto submit = top<TuihuanController>();
    ASSERT_TRUE(submit);
    // The request is counted as it arrives: the reply is in once the page shows it.
    runUntil([&] { return !findAllByTextContaining(submit->view(), "上海").empty(); });
    EXPECT_EQ(sentCount("exchange/info.json"), 1u);
    EXPECT_EQ(server.lastRequest("exchange/info.json")->param("orderid"), "9807");
    type(fieldWithPlaceholder(submit->view(), "请输入姓名"), "林晓");
    type(fieldWithPlaceholder(submit->view(), "请输入手机号码"), kLinXiaoMobile);

    // Holding the reply freezes the page between the last upload and the answer, so its state
    // while sending can be checked.
    server.hold("exchange/apply.json");
    ASSERT_TRUE(tapText(submit->view(), "提交申请"));
    // Checked right after the tap, before the loop runs again, so the first upload is still the
    // one on display.
    EXPECT_THAT(shownHUDTexts(submit->view()), ::testing::Contains(std::string("正在传送发送图片1/2")));
    EXPECT_FALSE(buttonTitled(submit->view(), "提交申请")->isEnabled());
    // The request goes out once both uploads are done, and those may need the clock as well as the
    // loop, hence settle().
    settle([&] { return server.heldCount("exchange/apply.json") == 1; });
    EXPECT_THAT(shownHUDTexts(submit->view()), ::testing::Contains(std::string("正在传送发送图片2/2")));

    // Two JPEG files went up, one after the other; their ids are sent in photo order.
    const auto posted = uploads->requestsFor(demo::UploadService::kUploadPath);
    // Exactly two requests also means that neither upload was sent twice.
    ASSERT_EQ(posted.size(), 2u);
    std::vector<std::string> mids;
    for (const auto& u : posted) {
        // A JPEG file starts with the bytes FF D8 FF, so this shows that the body is the image
        // data itself.
        EXPECT_EQ(u.body.substr(0, 3), "\xFF\xD8\xFF");
        mids.push_back(u.param("mid"));
    }
    const auto apply = server.requestsFor("exchange/apply.json").back();
    EXPECT_EQ(apply.method, "POST");
    EXPECT_EQ(apply.param("orderid"), "9807");
    EXPECT_EQ(apply.param("productid"), "3002");
    EXPECT_EQ(apply.param("skuId"), "30021");
    // An exchange is sent as 2; the next test sends a return as 1. Likewise `report` is 1 here
    // because a report was chosen, and 0 there, where neither choice was tapped.
    EXPECT_EQ(apply.param("type"), "2");
    EXPECT_EQ(apply.param("report"), "1");
    EXPECT_EQ(apply.param("reason"), "屏幕有坏点");
    EXPECT_EQ(apply.param("name"), "林晓");
    EXPECT_EQ(apply.param("mobile"), kLinXiaoMobile);
    // Joined by a bare comma, in the order the uploads arrived.
    EXPECT_EQ(apply.param("mids"), mids[0] + "," + mids[1]);
    EXPECT_NE(mids[0], mids[1]);

    server.release("exchange/apply.json");
    // Waits for the answer to the latest request and then lets the loop empty, so the page has
    // dealt with the reply before it is checked.
    runUntil([&] { return sent().requests().back().answered; });
    runUntilIdle();
    EXPECT_THAT(overlays(submit->view()), ::testing::Contains(std::string(TuihuanController::kSent)));
    EXPECT_EQ(reloadCount, 1);
    // Brackets the delay before the page closes: it must still be there after 1400 ms and be gone
    // after 1600 ms.
    advance(1400ms);
    EXPECT_EQ(nav->topViewController(), submit);
    advance(200ms);
    finishAnimations();
    // Back to the page above the root.
    ASSERT_GE(nav->viewControllers().size(), 2u);
    // The stack was root, list, form and request page, so index 1 is the goods list the request
    // started from.
    EXPECT_EQ(nav->topViewController(), nav->viewControllers()[1]);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(AfterSalesTest, WithoutPhotosThereIsNoOverlayAndNoMids) {
    auto form = openForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(tapText(form->view(), "退货"));
    describe(*form, "尺码偏小");
    ASSERT_TRUE(tapText(form->view(), "下一步"));
    finishAnimations();
    auto submit = top<TuihuanController>();
    ASSERT_TRUE(submit);
    // Name and phone both needed.
    type(fieldWithPlaceholder(submit->view(), "请输入姓名"), "林晓");
    ASSERT_TRUE(tapText(submit->view(), "提交申请"));
    EXPECT_THAT(overlays(submit->view()), ::testing::Contains(std::string(TuihuanController::kIncomplete)));
    advance(2s);
    type(fieldWithPlaceholder(submit->view(), "请输入手机号码"), kLinXiaoMobile);
    ASSERT_TRUE(tapText(submit->view(), "提交申请"));
    // With no photos there is nothing to upload, so the upload progress text must not appear even
    // for a moment after the tap.
    EXPECT_THAT(overlays(submit->view()), ::testing::Not(::testing::Contains(::testing::HasSubstr("正在传送"))));
    runUntil([&] { return server.requestCount("exchange/apply.json") == 1; });
    runUntil([&] { return sent().requests().back().answered; });
    runUntilIdle();
    const auto apply = server.lastRequest("exchange/apply.json");
    // The parameter has to be missing altogether; an empty `mids` would fail this.
    EXPECT_FALSE(apply->hasParam("mids"));
    EXPECT_EQ(apply->param("type"), "1");
    EXPECT_EQ(apply->param("report"), "0");
    EXPECT_EQ(uploads->requestCount(), 0u);
    EXPECT_THAT(overlays(submit->view()), ::testing::Contains(std::string(TuihuanController::kSent)));
    advance(1600ms);
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(AfterSalesTest, AFailedUploadSendsNothingAndKeepsTheInputs) {
    photos(2);
    auto form = openForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(tapText(form->view(), "换货"));
    describe(*form, "颜色不对");
    pickPhotos(*form, 2);
    ASSERT_TRUE(tapText(form->view(), "下一步"));
    finishAnimations();
    auto submit = top<TuihuanController>();
    ASSERT_TRUE(submit);
    type(fieldWithPlaceholder(submit->view(), "请输入姓名"), "林晓");
    type(fieldWithPlaceholder(submit->view(), "请输入手机号码"), kLinXiaoMobile);
    // Set just before submitting. Every upload from here on is answered with status 500, so
    // retrying cannot help.
    uploads->faultAlways(demo::UploadService::Fault::answer(500));
    ASSERT_TRUE(tapText(submit->view(), "提交申请"));
    // The button is disabled while the page is sending, so its becoming enabled again tells that
    // the page has given up.
    settle([&] { return buttonTitled(submit->view(), "提交申请")->isEnabled(); });
    EXPECT_THAT(overlays(submit->view()), ::testing::Contains(std::string(TuihuanController::kUploadFailed)));
    EXPECT_THAT(overlays(submit->view()), ::testing::Not(::testing::Contains(::testing::HasSubstr("正在传送"))));
    // Gives a late retry or a delayed send time to show itself before checking that no request
    // went out.
    advance(5s);
    runUntilIdle();
    EXPECT_EQ(sentCount("exchange/apply.json"), 0u);
    // Proves that an upload was tried at all. How many tries are made is left open.
    EXPECT_GE(uploads->requestCount(demo::UploadService::kUploadPath), 1u);
    EXPECT_TRUE(isShown(submit->view(), "林晓"));
    EXPECT_EQ(nav->topViewController(), submit);
    EXPECT_TRUE(buttonTitled(submit->view(), "提交申请")->isEnabled());
}

TEST_F(AfterSalesTest, ThePhotoGridPutsThreeToARow) {
    {
        // The size is changed before the form is opened, so the form is laid out for 320 points
        // from the start.
        ui::Screen::main().setSize({320, 568});
        auto form = openForm();
        ASSERT_TRUE(form);
        // (320 - 90) / 3 is 76.67, and the tile size is cut down to the whole 76. The 90 is two
        // gaps of 10 plus 35 at either side.
        EXPECT_EQ(SHfuwuController::tileSize(320), 76);
        // Without photos: the add button first, with its hint beside it.
        EXPECT_EQ(addButton(*form)->frame(), ui::Rect(35, 0, 76, 76));
        EXPECT_TRUE(isShown(form->view(), "请上传说明图片"));
        // Removes the 320-point form before the screen is widened again, so it plays no part in
        // the rest of the test.
        nav->setViewControllers({std::make_shared<ui::ViewController>()});
        finishAnimations();
        ui::Screen::main().setSize({375, 667});
    }
    photos(4);
    auto form = openForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(tap(addButton(*form)));
    finishAnimations();
    runUntilIdle();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    // The two beside the camera, and a third from the grid's rows.
    const auto pickable = pickerTiles(*picker);
    ASSERT_GE(pickable.size(), 3u);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(tap(markOf(pickable[i])));
    ASSERT_TRUE(isShown(picker->view(), "3"));
    ASSERT_TRUE(tapText(picker->view(), "完成"));
    finishAnimations();
    // Tiles of (375 - 90) / 3 = 95 with 10 between; the add button starts the second row.
    const auto tiles = photoTiles(*form);
    ASSERT_EQ(tiles.size(), 3u);
    // The tiles start at x = 35, 140 and 245. The last ends at 340, which leaves the same 35
    // points on the right as on the left.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tiles[i]->frame(), ui::Rect(35 + 105.0 * i, 0, 95, 95)) << i;
    EXPECT_EQ(addButton(*form)->frame(), ui::Rect(35, 105, 95, 95));
    EXPECT_TRUE(isNotShown(form->view(), "请上传说明图片"));
    // Two rows, each a 95-point tile plus its gap of 10, and 30 more below: 240 in all.
    EXPECT_EQ(photoStrip(*form)->contentSize().height, 105 * 2 + 30);

    // The picker opens again with the three marked; its back button keeps them.
    ASSERT_TRUE(tap(addButton(*form)));
    finishAnimations();
    picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(isShown(picker->view(), "3"));
    EXPECT_EQ(std::ranges::count_if(pickerTiles(*picker), marked), 3);
    // Leaves through the back button instead of "完成", so the photos must survive without being
    // confirmed again.
    ASSERT_TRUE(tap(findById(picker->view(), "album.close")));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(photoTiles(*form).size(), 3u);
}

TEST_F(AfterSalesTest, SixPhotosAtMostAndACameraShotClosesOnlyThePicker) {
    // With the camera shot added this makes nine photos, more than the seven that get marked.
    photos(8);
    auto form = openForm();
    ASSERT_TRUE(form);
    // A camera shot from the picker joins the photos; the form stays open.
    ASSERT_TRUE(tap(addButton(*form)));
    finishAnimations();
    runUntilIdle();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(tap(findById(picker->view(), "camera.preview")));
    finishAnimations();
    const auto shot = tempDir() / "shot.jpg";
    // The picture must exist as a file before takePicture() is given its path.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(shot, jpegPhoto(36, 24, 0)));
    ASSERT_TRUE(AppEnvironment::current().photokit()->ipc()->takePicture(shot));
    finishAnimations();
    runUntilIdle();
    // The second call is for transitions that begin only while the loop is handling the new
    // picture.
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(photoTiles(*form).size(), 1u);

    // Seven marked in the picker: the first six are kept.
    ASSERT_TRUE(tap(addButton(*form)));
    finishAnimations();
    runUntilIdle();
    picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    // The shot comes back marked; six more marked after it, in the order of the tiles.
    ASSERT_TRUE(isShown(picker->view(), "1"));
    // Starts at 1 for the shot that is already marked. The loop skips marked tiles and stops at 7,
    // so it adds six. It does not scroll, so enough tiles must be on screen at once.
    int marks = 1;
    for (const auto& tile : pickerTiles(*picker))
        if (!marked(tile) && marks < 7) {
            ASSERT_TRUE(tap(markOf(tile)));
            ++marks;
        }
    ASSERT_TRUE(isShown(picker->view(), "7"));
    // Which photos the form keeps shows nowhere as text: the picker's and the form's lists.
    const std::vector<PHAsset> chosen = picker->selectPhoto();
    ASSERT_EQ(chosen.size(), 7u);
    ASSERT_TRUE(tapText(picker->view(), "完成"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), form);
    // The order of marking is kept and the seventh photo is dropped, so the form's list must equal
    // the first six entries.
    EXPECT_EQ(form->selectPhotoArray(), std::vector<PHAsset>(chosen.begin(), chosen.begin() + 6));
    EXPECT_EQ(photoTiles(*form).size(), 6u);
    EXPECT_EQ(addButton(*form)->frame().y(), 210);  // under two rows of 95-point tiles, 10 apart
}

TEST_F(AfterSalesTest, TheShippingNoteWantsACourierAndADigitNumber) {
    auto list = openList(order({goods(3002, 10)}));
    ASSERT_TRUE(tapText(line(*list, 0), "同意退/换"));
    finishAnimations();
    auto page = top<LogisticsController>();
    ASSERT_TRUE(page);
    runUntil([&] { return !findAllByTextContaining(page->view(), "上海").empty(); });
    EXPECT_EQ(sentCount("exchange/info.json"), 1u);
    EXPECT_EQ(server.lastRequest("exchange/info.json")->method, "GET");
    EXPECT_EQ(server.lastRequest("exchange/info.json")->param("orderid"), "9807");
    EXPECT_TRUE(isShown(page->view(), "售后服务中心 周师傅"));
    EXPECT_TRUE(isShown(page->view(), kAfterSalesDeskMobile));

    // No courier: whatever the number.
    const auto number = fieldWithPlaceholder(page->view(), "请输入快递单号");
    ASSERT_TRUE(number);
    // "012345" is accepted further down, so seeing the courier message for it here shows that the
    // missing courier is reported whatever the number field holds.
    for (const char* text : {"", "1234", "012345"}) {
        number->setText(text);
        ASSERT_TRUE(tapText(page->view(), "提交"));
        EXPECT_THAT(overlays(page->view()), ::testing::Contains(std::string(LogisticsController::kNoCourier))) << text;
        advance(2s);
    }
    ASSERT_TRUE(tapText(page->view(), "请选择快递公司"));
    finishAnimations();
    auto sheets = findAll<QAVPickerView>(page->view());
    ASSERT_EQ(sheets.size(), 1u);
    auto wheel = onlyShown<ui::PickerView>(sheets[0]);
    ASSERT_TRUE(wheel);
    ASSERT_EQ(wheel->numberOfRowsInComponent(0), 6);
    EXPECT_EQ(wheel->titleForRow(1, 0), "青鸾快递");
    wheel->pickRow(1, 0);
    ASSERT_TRUE(tapText(page->view(), "确定"));
    finishAnimations();
    EXPECT_TRUE(isShown(page->view(), "青鸾快递"));
    EXPECT_TRUE(isNotShown(page->view(), "请选择快递公司"));

    // One reason for refusal each: too short, a letter, a space, and full-width digits. The last
    // are digits in Unicode but not ASCII, so a check that accepts any Unicode digit would let
    // them through.
    for (const char* text : {"1234", "12a45", "12 345", "１２３４５"}) {
        number->setText(text);
        ASSERT_TRUE(tapText(page->view(), "提交"));
        EXPECT_THAT(overlays(page->view()), ::testing::Contains(std::string(LogisticsController::kBadNumber))) << text;
        advance(2s);
    }
    EXPECT_EQ(sentCount("exchange/send.json"), 0u);

    // Clears the rejected text first, since typing adds to what the field already holds.
    number->setText("");
    // The leading zero must reach the server. Turning the number into an integer on the way would
    // send 12345.
    type(number, "012345");
    server.hold("exchange/send.json");
    ASSERT_TRUE(tapText(page->view(), "提交"));
    runUntil([&] { return server.heldCount("exchange/send.json") == 1; });
    EXPECT_FALSE(buttonTitled(page->view(), "提交")->isEnabled());
    // A second tap while it is out sends nothing more.
    tapText(page->view(), "提交");
    EXPECT_EQ(sentCount("exchange/send.json"), 1u);
    const auto sentNote = server.lastRequest("exchange/send.json");
    EXPECT_EQ(sentNote->method, "POST");
    EXPECT_EQ(sentNote->param("expressno"), "012345");
    EXPECT_EQ(sentNote->param("orderid"), "9807");
    // The wheel's row 1, the second courier, goes out as its id 2 and not as its row number.
    EXPECT_EQ(sentNote->param("expressid"), "2");
    EXPECT_EQ(sentNote->param("productid"), "3002");
    EXPECT_EQ(sentNote->param("skuId"), "30021");
    server.release("exchange/send.json");
    runUntil([&] { return sent().requests().back().answered; });
    runUntilIdle();
    // Remembered here and compared at the end, to show that the list was brought up to date
    // without another request.
    const size_t asked = sent().requests().size();
    EXPECT_THAT(overlays(page->view()), ::testing::Contains(std::string(LogisticsController::kSent)));
    EXPECT_EQ(reloadCount, 1);
    advance(1400ms);
    EXPECT_EQ(nav->topViewController(), page);
    advance(200ms);
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), list);
    // The line is on its way back, without asking the server for the order again.
    auto button = buttonTitled(line(*list, 0), "寄回中");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(sent().requests().size(), asked);
}

}  // namespace
}  // namespace zarv::test
