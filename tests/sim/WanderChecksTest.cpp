#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SeedPhones.h"
#include "WanderChecks.h"
#include "ZarvTest.h"
#include "foundation/Files.h"

namespace zarv::test {
namespace {

using sim::Finding;
using sim::ScreenNode;

ScreenNode view(std::string className, std::string text = "", ui::Rect shown = {0, 0, 100, 20}, std::vector<ScreenNode> children = {}) {
    ScreenNode node;
    node.className = std::move(className);
    node.text = std::move(text);
    node.shownRect = shown;
    node.children = std::move(children);
    return node;
}

ScreenNode label(std::string text, ui::Rect shown = {0, 0, 100, 20}) { return view("Label", std::move(text), shown); }

ScreenNode row(std::vector<ScreenNode> children, ui::Rect shown = {0, 0, 375, 80}) {
    auto node = view("TableViewCell", "", shown, std::move(children));
    node.isRow = true;
    return node;
}

// A list of one section holding the rows (rowCount of them in all, the shown ones by default).
ScreenNode list(std::vector<ScreenNode> rows, ui::Rect shown = {0, 64, 375, 603}, int64_t rowCount = -1, bool loadedToEnd = true) {
    auto node = view("QAVTableView", "", shown, std::move(rows));
    node.isList = true;
    node.sectionRows = {rowCount >= 0 ? rowCount : static_cast<int64_t>(node.children.size())};
    for (auto& row : node.children)
        if (row.isRow && row.section < 0) row.section = 0;
    node.loadedToEnd = loadedToEnd;
    return node;
}

// A tab of a tab strip: a button and its title label.
ScreenNode tab(std::string title, bool selected, ui::Rect shown) {
    auto button = view("Button", title, shown, {label(title, shown)});
    button.isControl = true;
    button.selected = selected;
    return button;
}

// A window with one page whose root view holds the views.
ScreenNode screen(std::vector<ScreenNode> views) {
    auto page = view("View", "", {0, 0, 375, 667}, std::move(views));
    page.page = "SomePage";
    return view("Window", "", {0, 0, 375, 667}, {page});
}

const ui::Rect kOffScreen{};

TEST(WanderChecksTest, BrokenTextsAreNullNanUndefinedAsWordsAndBracesOfJSON) {
    struct Case {
        std::string text;
        bool broken;
    };
    const std::vector<Case> cases = {
        {"null", true},           {"(null)", true},       {"NULL", true},          {"价格null元", true},
        {"nan", true},            {"¥NaN", true},         {"undefined", true},     {"{\"title\": 1}", true},
        {"看看}", true},          {"Nanjing", false},     {"nullable", false},     {"annulled", false},
        {"用了三个月的降噪耳机", false}, {"[微笑]", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sim::findBrokenTexts(screen({label(c.text)})).size(), c.broken ? 1u : 0u);
    }
    const auto found = sim::findBrokenTexts(screen({label("null")}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"broken text", "SomePage: Label \"null\" reads \"null\""}));
    // What is not on the screen is not read.
    EXPECT_TRUE(sim::findBrokenTexts(screen({label("null", kOffScreen)})).empty());
}

TEST(WanderChecksTest, WaitsLeftOnTheScreenAreFound) {
    auto spinner = view("ActivityIndicator");
    spinner.waitingFor = "a spinner";
    auto picture = view("ImageView", "", {0, 0, 60, 60});
    picture.waitingFor = "a placeholder picture (http://127.0.0.1/pic/a.png)";
    auto offScreen = view("QAVRefreshFooter_Triangle", "", kOffScreen);
    offScreen.waitingFor = "a loading footer";
    const auto found = sim::findWaits(screen({spinner, label("加载中"), picture, offScreen}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (Finding{"still loading", "SomePage shows a spinner (ActivityIndicator)"}));
    EXPECT_EQ(found[1].detail, "SomePage shows a placeholder picture (http://127.0.0.1/pic/a.png) (ImageView)");
}

TEST(WanderChecksTest, ARecordInTwoRowsOfOneListIsFoundOnce) {
    auto post = [](const std::string& title, double y) {
        return row({label(title, {10, y + 10, 300, 20}), label("25", {10, y + 40, 20, 20})}, {0, y, 375, 80});
    };
    const auto found = sim::findRecordsTwice(screen({list({post("台灯", 64), post("帆布包", 144), post("台灯", 224), post("台灯", 304)})}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"record twice", "SomePage: two rows of QAVTableView read \"台灯 | 25\""}));

    // Two replies the walk typed alike are no record twice by their text (the server's answers
    // tell whether they are one record), even cut short; a row that only reads like a word the
    // walk typed still is.
    auto reply = [](const std::string& text, double y) {
        return row({label(text, {10, y + 10, 300, 20}), label("用了三个月的降噪耳机", {10, y + 40, 300, 20})}, {0, y, 375, 80});
    };
    const std::vector<std::string> typed = {"这个颜色很耐看，下次还会再买", "好看"};
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({reply("这个颜色很耐看，下次还会再买", 64), reply("这个颜色很耐看，下次还会再买", 144)})}), typed).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({reply("这个颜色很耐看，下次…", 64), reply("这个颜色很耐看，下次…", 144)})}), typed).empty());
    EXPECT_EQ(sim::findRecordsTwice(screen({list({reply("这个颜色很耐看，下次还会再买", 64), reply("这个颜色很耐看，下次还会再买", 144)})})).size(), 1u);
    EXPECT_EQ(sim::findRecordsTwice(screen({list({reply("好", 64), reply("好", 144)})}), typed).size(), 1u);

    // Rows that differ in one text, rows of two lists, rows of numbers only, rows of one text (a
    // post's body repeating its heading), a row off the screen.
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({post("台灯", 64), row({label("台灯"), label("26")})})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({post("台灯", 64)}), list({post("台灯", 64)})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({row({label("1"), label("2")}), row({label("1"), label("2")})})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({row({label("一段小标题")}), row({label("一段小标题")})})})).empty());
    EXPECT_TRUE(sim::findRecordsTwice(screen({list({post("台灯", 64), row({label("台灯"), label("25")}, kOffScreen)})})).empty());
}

TEST(WanderChecksTest, PricesAreReadAsShown) {
    struct Case {
        std::string text;
        std::optional<int64_t> fen;
    };
    const std::vector<Case> cases = {
        {"¥1299", 129900}, {"￥1299.00", 129900}, {"¥ 99.5", 9950},   {"¥1,299", 129900}, {"¥39起", 3900},
        {"1399.00元", 139900}, {"2499元", 249900},
        {"1299", {}},      {"¥", {}},              {"¥12.345", {}},   {"合计：¥1299", {}}, {"¥12.", {}},
        {"元", {}},        {"共3元", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sim::priceIn(c.text), c.fen);
    }
}

TEST(WanderChecksTest, APriceBesideAGoodsTitleIsOneOfTheSeedsPricesForIt) {
    sim::SeedRecords goods;
    goods.addPrice("降噪耳机 Pro", 129900);
    goods.addPrice("降噪耳机 Pro", 139900);  // a SKU's
    goods.addPrice("香薰机", 29900);
    auto card = [](std::vector<ScreenNode> views) { return row(std::move(views)); };

    EXPECT_TRUE(sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro"), label("¥1399.00")})})}), goods).empty());
    const auto found = sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro"), label("¥129900")})})}), goods);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"wrong price", "SomePage: \"降噪耳机 Pro\" shows \"¥129900\", the seed's prices are ¥1299, ¥1399"}));

    // A row of two goods tells no price apart; a price outside the title's row is another's.
    EXPECT_TRUE(sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro"), label("香薰机"), label("¥1")})})}), goods).empty());
    EXPECT_TRUE(sim::findWrongPrices(screen({list({card({label("降噪耳机 Pro")}), card({label("¥1")})})}), goods).empty());
    // A goods page: the title and the price in its head, beside nothing of another goods.
    const auto head = view("View", "", {0, 64, 375, 200}, {label("香薰机"), view("View", "", {0, 100, 375, 40}, {label("¥399")})});
    EXPECT_EQ(sim::findWrongPrices(screen({head}), goods).size(), 1u);
    // A text that is no goods' title is not checked.
    EXPECT_TRUE(sim::findWrongPrices(screen({card({label("台灯"), label("¥1")})}), goods).empty());
    // An order's sums under its one goods, each after its label, are no price of the goods; the
    // goods' own price beside them still is.
    auto order = [&](const char* own) {
        return view("View", "", {0, 64, 375, 400},
                    {label("香薰机"), label(own), label("运费"), label("10.00 元"), label("商品合计"), label("309.00 元")});
    };
    EXPECT_TRUE(sim::findWrongPrices(screen({order("299.00 元")}), goods).empty());
    EXPECT_EQ(sim::findWrongPrices(screen({order("309.00 元")}), goods).size(), 1u);
}

TEST(WanderChecksTest, ACountOverAListLoadedToItsEndIsTheRecordsItShows) {
    sim::SeedRecords seed;
    for (const char* title : {"台灯", "帆布包", "折叠伞", "手冲壶"}) seed.addTitle(title);
    auto rows = [](int n, int64_t section = 0, double top = 150) {
        std::vector<ScreenNode> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(row({label("第 " + std::to_string(i) + " 条"), label("阿橙")}, {0, top + 80 * i, 375, 80}));
            out.back().section = section;
        }
        return out;
    };
    const ui::Rect over{15, 70, 200, 20};
    const ui::Rect below{0, 100, 375, 567};
    auto counts = [&](std::vector<ScreenNode> views) { return sim::findWrongCounts(screen(std::move(views)), seed); };

    const auto found = counts({label("共3条回复", over), list(rows(2), below)});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Finding{"wrong count", "SomePage: \"共3条回复\" over QAVTableView of 2 rows"}));
    EXPECT_EQ(counts({label("全部评论(3)", over), list(rows(2), below)}).size(), 1u);
    // The same number; a list with more to load; a count far above it; a text of two numbers.
    EXPECT_TRUE(counts({label("共2条回复", over), list(rows(2), below)}).empty());
    EXPECT_TRUE(counts({label("共3条回复", over), list(rows(2), below, 2, false)}).empty());
    EXPECT_TRUE(counts({label("共3条回复", {15, 0, 200, 20}), list(rows(2), below)}).empty());
    EXPECT_TRUE(counts({label("共36篇晒物,14个商品", over), list(rows(2), below)}).empty());

    // Tabs in the list's header: the selected one counts the list, once; another counts nothing.
    auto withHeader = [&](std::vector<ScreenNode> header, std::vector<ScreenNode> listRows) {
        auto l = list(std::move(listRows), below);
        l.children.insert(l.children.begin(), view("View", "", {0, 100, 375, 44}, std::move(header)));
        return l;
    };
    EXPECT_EQ(counts({withHeader({tab("晒物 · 3", true, {0, 100, 187, 44}), tab("商品 · 2", false, {187, 100, 187, 44})}, rows(2))}),
              (std::vector<Finding>{{"wrong count", "SomePage: \"晒物 · 3\" over QAVTableView of 2 rows"}}));
    EXPECT_TRUE(counts({withHeader({tab("晒物 · 2", true, {0, 100, 187, 44}), tab("商品 · 9", false, {187, 100, 187, 44})}, rows(2))}).empty());

    // A count in a row scrolled up to the list's top edge is no count above it.
    auto scrolled = list(rows(2), below);
    scrolled.children[0].children[0].text = "商品评价 (20)";
    scrolled.children[0].children[0].shownRect = {15, 100, 345, 1};
    EXPECT_TRUE(counts({scrolled}).empty());

    // A count in the header far above the rows counts something else (a circle's members).
    auto far = withHeader({label("认证已拥有(8)", {15, 100, 200, 20})}, rows(2));
    for (auto& r : far.children)
        if (r.isRow) r.shownRect = r.shownRect.offsetBy(0, 150);
    EXPECT_TRUE(counts({far}).empty());

    // A section's header counts its section only: a head section of three rows, then two posts.
    auto sections = list({}, below);
    sections.sectionRows = {3, 2};
    for (auto& r : rows(1, 0, 100)) sections.children.push_back(r);
    auto header = tab("晒物 · 2", true, {0, 200, 187, 44});
    header.headerOfSection = 1;
    sections.children.push_back(header);
    for (auto& r : rows(2, 1, 250)) sections.children.push_back(r);
    EXPECT_TRUE(counts({sections}).empty());
    sections.children[1].text = sections.children[1].children[0].text = "晒物 · 4";
    EXPECT_EQ(counts({sections}).size(), 1u);

    // Posts two to a row: five posts fill three rows.
    std::vector<ScreenNode> pairs;
    for (int i = 0; i < 2; ++i) pairs.push_back(row({label("台灯"), label("帆布包")}, {0, 150.0 + 100 * i, 375, 100}));
    EXPECT_TRUE(counts({label("共5篇", over), list(pairs, below, 3)}).empty());
    EXPECT_EQ(counts({label("共7篇", over), list(pairs, below, 3)}),
              (std::vector<Finding>{{"wrong count", "SomePage: \"共7篇\" over QAVTableView of 3 rows of 2"}}));
}

// A page of the window: its root view (the page's class) over the views.
ScreenNode page(std::string name, std::vector<ScreenNode> views, uintptr_t id = 1) {
    auto root = view("View", "", {0, 0, 375, 667}, std::move(views));
    root.page = std::move(name);
    root.pageId = id;
    return root;
}

TEST(WanderChecksTest, APageThatShowsNothingOfItsOwnIsEmpty) {
    auto bar = view("HeadNavigationView", "", {0, 0, 375, 64}, {label("商品详情", {100, 20, 175, 44})});
    bar.isBar = true;
    auto buy = view("Button", "立即购买", {200, 617, 175, 50}, {label("立即购买", {200, 617, 175, 50})});
    buy.isControl = true;
    // A bar of actions across the bottom: its words are no content.
    auto actions = view("View", "", {0, 617, 375, 50}, {label("分享", {0, 617, 100, 50}), buy});
    auto placeholder = view("ImageView", "", {0, 64, 375, 375});
    auto photo = placeholder;
    photo.showsPicture = true;
    auto emptyList = list({}, {0, 439, 375, 178});
    auto window = [](std::vector<ScreenNode> pages) { return view("Window", "", {0, 0, 375, 667}, std::move(pages)); };
    auto goods = [&](std::vector<ScreenNode> content) {
        std::vector<ScreenNode> views = {bar, actions};
        views.insert(views.end(), content.begin(), content.end());
        return page("ProductDetailController", views);
    };

    // A bar's title, a bar of actions, a grey placeholder over an empty list: nothing of its own.
    EXPECT_EQ(sim::findEmptyPages(window({goods({placeholder, emptyList})})),
              (std::vector<Finding>{{"page left empty", "ProductDetailController shows nothing of its own (no text, no picture)"}}));
    // A photo, a line of text, the words of an empty list, a field to type in: something.
    auto field = view("TextField", "", {10, 100, 355, 40});
    field.isInput = true;
    for (const auto& content : {photo, label("北欧风陶瓷手冲咖啡壶 600ml"), list({row({label("无相关信息"), label("TA还没有发帖")})}), field})
        EXPECT_TRUE(sim::findEmptyPages(window({goods({placeholder, content})})).empty());
    // A page that still waits is left to the check of waits; a page sliding in is not judged; a
    // navigation holding a page is no page of its own.
    auto spinner = view("ActivityIndicator");
    spinner.waitingFor = "a spinner";
    EXPECT_TRUE(sim::findEmptyPages(window({goods({spinner})})).empty());
    auto sliding = goods({});
    sliding.shownRect = {360, 0, 15, 667};
    EXPECT_TRUE(sim::findEmptyPages(window({sliding})).empty());
    auto navigation = page("NavigationController", {page("ProductDetailController", {photo}, 2), bar}, 3);
    EXPECT_TRUE(sim::findEmptyPages(window({navigation})).empty());

    // A notice over the screen says why: the page under it is not empty now, nor after the
    // notice has gone; another empty page still is.
    auto notice = view("ProgressHUD", "", {100, 300, 175, 60}, {label("商品不存在", {110, 320, 155, 20})});
    notice.isNotice = true;
    const auto told = sim::emptyPagesUnderNotice(window({goods({placeholder}), notice}));
    EXPECT_EQ(told, (std::set<uintptr_t>{1}));
    EXPECT_TRUE(sim::findEmptyPages(window({goods({placeholder}), notice})).empty());
    EXPECT_TRUE(sim::findEmptyPages(window({goods({placeholder})}), told).empty());
    auto other = goods({placeholder});
    other.pageId = 4;
    EXPECT_EQ(sim::findEmptyPages(window({other}), told).size(), 1u);
    // A spinner's notice without a word tells nothing.
    auto spinning = view("ProgressHUD", "", {100, 300, 175, 60});
    spinning.isNotice = true;
    EXPECT_TRUE(sim::emptyPagesUnderNotice(window({goods({placeholder}), spinning})).empty());
}

// A request as the app sent it to the demo server, answered with the body (HTTP 200 unless told).
net::SentRequest answered(const std::string& pathAndQuery, const std::string& body, int status = 200) {
    net::SentRequest request;
    request.url = "http://127.0.0.1:8080/" + pathAndQuery;
    request.path = pathAndQuery.substr(0, pathAndQuery.find('?'));
    for (size_t at = pathAndQuery.find('?'); at != std::string::npos;) {
        const size_t end = pathAndQuery.find('&', at + 1);
        const std::string pair = pathAndQuery.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        request.query.emplace(pair.substr(0, pair.find('=')), pair.substr(pair.find('=') + 1));
        at = end;
    }
    request.answered = true;
    request.answerStatus = status;
    request.answerBody = body;
    return request;
}

TEST(WanderChecksTest, AnAnswerOfTheServerOtherThanSuccessIsAFaultUnlessTheWalkProvokedIt) {
    const std::string server = "http://127.0.0.1:8080/";
    auto refusals = [&](const net::SentRequest& request, const std::vector<std::string>& typed = {}) {
        return sim::findRefusals({request}, server, typed);
    };
    EXPECT_EQ(refusals(answered("product/info.json?id=99999&uid=100086&pname=zarv", R"({"status":404,"message":"商品不存在","attachment":null})")),
              (std::vector<Finding>{{"server refused", "product/info.json?id=99999 answered 404 \"商品不存在\""}}));
    EXPECT_EQ(refusals(answered("pic/a.png", "", 404)), (std::vector<Finding>{{"server refused", "pic/a.png answered 404"}}));
    EXPECT_EQ(refusals(answered("shop/x.json", R"({"status":404,"message":"接口不存在"})", 404)),
              (std::vector<Finding>{{"server refused", "shop/x.json answered 404 \"接口不存在\""}}));
    EXPECT_EQ(refusals(answered("topic/info.json?tid=1", "<html>", 500)).size(), 1u);

    struct Case {
        std::string request;
        std::string body;
        int status;
        std::vector<std::string> typed;
    };
    const std::vector<Case> fine = {
        {"product/info.json?id=3001", R"({"status":200,"message":"","attachment":{}})", 200, {}},
        {"reply/add.json?tid=1", R"({"status":201,"message":"回复成功"})", 200, {}},
        {"order/finishPay.json?orderid=7", R"({"status":403,"message":"等待确认"})", 200, {}},
        {"pic/a.png", "", 200, {}},
        // No answer came (cancelled): nothing to judge.
        {"topic/info.json?tid=1", "", 0, {}},
        // The walk's own code and its word in a form, refused.
        {std::string("login/mobile.json?mobile=") + kXiaomanMobile + "&code=1234", R"({"status":400,"message":"验证码错误"})", 200, {"1234"}},
        {"user/edit.json?nick=%E5%A5%BD%E7%9C%8B", R"({"status":400,"message":"昵称已被占用"})", 200, {"好看"}},
        // Following oneself: the button is on one's own page too, and the server says no.
        {"care/edit.json?touid=7&status=1", R"({"status":400,"message":"不能关注自己"})", 200, {}},
    };
    for (const auto& c : fine) {
        SCOPED_TRACE(c.request);
        auto request = answered(c.request, c.body, c.status);
        if (c.request.starts_with("user/edit")) request.query = {{"nick", "好看"}};
        EXPECT_TRUE(refusals(request, c.typed).empty());
    }
    // What the walk typed does not excuse a record that is not there, a session refused or a
    // server error; a request to another host is not the server's.
    for (const auto& [request, status] : std::vector<std::pair<std::string, int>>{{"reply/add.json?tid=99999&content=好看", 404},
                                                                                 {"reply/add.json?tid=1&content=好看", 401},
                                                                                 {"reply/add.json?tid=1&content=好看", 500}}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(refusals(answered(request, R"({"status":)" + std::to_string(status) + R"(,"message":"x"})"), {"好看"}).size(), 1u);
    }
    auto elsewhere = answered("a.png", "", 404);
    elsewhere.url = "http://example.invalid/a.png";
    EXPECT_TRUE(refusals(elsewhere).empty());
}

TEST(WanderChecksTest, AListThatLoadedOneRecordTwiceIsFoundOnScreenOrNot) {
    sim::LoadedLists lists;
    auto page = [](int start, const std::string& rows) {
        return answered("reply/my.json?start=" + std::to_string(start) + "&size=2",
                        R"({"status":200,"message":"","attachment":{"total":5,"datas":[)" + rows + "]}}");
    };
    const std::string a = R"({"rid":1,"content":"好看","title":"台灯"})", b = R"({"rid":2,"content":"好看","title":"台灯"})";
    // Two replies that read alike are two records; the same reply on the next page (moved down
    // one by a reply added at the top) is one twice.
    EXPECT_TRUE(lists.take(page(0, a + "," + b)).empty());
    EXPECT_EQ(lists.take(page(2, b + R"(,{"rid":3},{"rid":4})")),
              (std::vector<Finding>{{"record twice", "reply/my.json datas answered one record twice (title 台灯, content 好看)"}}));
    // A first page begins the list again; another list is another; a request without paging is
    // no page of a list.
    EXPECT_TRUE(lists.take(page(0, a)).empty());
    EXPECT_TRUE(lists.take(answered("reply/my.json?start=0&touid=7", R"({"status":200,"attachment":{"datas":[)" + a + "]}}")).empty());
    EXPECT_TRUE(lists.take(answered("topic/info.json?tid=1", R"({"status":200,"attachment":{"pics":[)" + a + "," + a + "]}}")).empty());
    // What every page carries beside the rows, much the same (a user's verified items, one of
    // them changed), is no page of a list; a next page of two new records and an old one is.
    auto userPage = [](int start, const std::string& owned, const std::string& posts) {
        return answered("user/hisPage.json?touid=7&start=" + std::to_string(start),
                        R"({"status":200,"attachment":{"hrzs":[)" + owned + R"(],"hisTopic":[)" + posts + "]}}");
    };
    const std::string camera = R"({"title":"复古旁轴相机"})", strap = R"({"title":"胶片相机背带"})";
    EXPECT_TRUE(lists.take(userPage(0, camera + "," + strap, a)).empty());
    EXPECT_TRUE(lists.take(userPage(1, camera + "," + strap, b)).empty());
    EXPECT_TRUE(lists.take(userPage(2, camera + R"(,{"title":"拾光 SG35 胶片相机"})", R"({"rid":3})")).empty());
    EXPECT_EQ(lists.take(userPage(3, camera, R"({"rid":4},{"rid":5},)" + a)).size(), 1u);
    // The attachment itself a list.
    EXPECT_EQ(lists.take(answered("care/list.json?start=0", "{\"status\":200,\"attachment\":[" + b + "," + b + "]}")).size(), 1u);
}

class SeedRecordsTest : public ZarvTest {};

TEST_F(SeedRecordsTest, ReadsEveryPriceOfEachGoodsAndTheTitlesFromTheSeed) {
    fnd::Files::ensureDirectory(tempDir() / "seed");
    fnd::Files::writeFileAtomically(tempDir() / "seed" / "goods.json", R"([
      {"id": 1, "title": "降噪耳机 Pro", "price": 129900, "yprice": 159900,
       "skus": [{"id": 401, "price": 129900}, {"id": 402, "price": 139900}]},
      {"id": 2, "title": "香薰机", "price": 29900}])");
    fnd::Files::writeFileAtomically(tempDir() / "seed" / "posts.json", R"([{"id": 20101, "title": "用了三个月的降噪耳机"}])");
    std::string error;
    auto seed = sim::SeedRecords::read(tempDir(), &error);
    ASSERT_TRUE(seed) << error;
    ASSERT_TRUE(seed->pricesOf("降噪耳机 Pro"));
    EXPECT_EQ(*seed->pricesOf("降噪耳机 Pro"), (std::set<int64_t>{129900, 139900, 159900}));
    EXPECT_EQ(*seed->pricesOf("香薰机"), (std::set<int64_t>{29900}));
    EXPECT_FALSE(seed->pricesOf("台灯"));
    EXPECT_FALSE(seed->pricesOf("用了三个月的降噪耳机"));
    EXPECT_TRUE(seed->isTitle("用了三个月的降噪耳机"));
    EXPECT_TRUE(seed->isTitle("香薰机"));
    EXPECT_FALSE(seed->isTitle("台灯"));

    EXPECT_FALSE(sim::SeedRecords::read(tempDir() / "nowhere", &error));
    EXPECT_NE(error.find("goods.json"), std::string::npos);
}

}  // namespace
}  // namespace zarv::test
