/*
 * Drives the topic page through a simulated app against a scripted server, checking its requests,
 * rows, header and footer, and where taps lead. Tests register a canned JSON answer before opening
 * the page, then spin the run loop until the expected rows or views appear, and finally compare
 * frames, sent parameters and the page on top of the navigation stack. One fixture holds the page
 * and its navigation controller; a second builds on it with a photo library, for the way from the
 * add element through picker and crop to the composer. Row heights and count widths are checked on
 * a lone cell, without server or page.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Circle/ZoomMainViewController.h"
#include "Home/TopicSpecialCell.h"
#include "Home/TopicSpecialViewController.h"
#include "MediaFixtures.h"
#include "Post/TieZiDetailViewController.h"
#include "Profile/TadeViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Publish/SendTopicViewController.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "foundation/Files.h"
#include "services/Analytics.h"
#include "services/PhotoLibrary.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

constexpr const char* kPostSpecialPath = "topic/theme.json";

// Builds one post. The author's uid follows from the post id, 1000 + id, so a test can tell whose
// page was opened: post 21000 belongs to user 22000.
json postJson(int64_t id, bool picture = true) {
    json p = {{"id", id}, {"title", "阳台小花园的第一个春天"}, {"reply", 5}, {"praise", 123},
              {"user", {{"uid", 1000 + id}, {"nick", "晴天的猫"}, {"head", "http://127.0.0.1:1/u.png"}}},
              {"community", {{"id", 13}, {"name", "家居生活"}}}};
    // The nested braces matter: outermost is the array's list, then the object, then its key and
    // value. With one pair less, the element would be an array of two strings instead of an object
    // with an "img" key.
    p["pics"] = picture ? json::array({{{"img", "http://127.0.0.1:1/p.png"}}}) : json::array();
    return p;
}

// Builds a first page. The `ts` argument is the number of theme posts, with ids from 21000 up,
// while `total` is set independently: 15 of 20 leaves another page to load, 2 of 2 is complete.
// The post in `myLast` has id 21900, outside the range of the theme posts, so the two sections
// can't be confused.
json reply(int isadd, int ts, int total, json extraTheme = json::object()) {
    json theme = {{"id", 601}, {"title", "晒晒你的小角落"}, {"des", "家里总有一个角落是专门留给自己的。"}, {"head", "http://127.0.0.1:1/h.png"},
                  {"isadd", isadd}, {"defaultitle", "我的小角落"}};
    // Overwrites the defaults above. A null value stays in the theme as an explicit null and
    // doesn't remove the key. The argument must be an object, hence the default `json::object()`:
    // update throws on a null value.
    theme.update(extraTheme);
    json posts = json::array();
    for (int i = 0; i < ts; ++i) posts.push_back(postJson(21000 + i));
    return {{"theme", theme}, {"myLast", json::array({postJson(21900)})}, {"ts", posts}, {"total", total}};
}

class PostSpecialTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    void TearDown() override {
        // Both pointers are released before the base teardown; as members they would otherwise
        // live on until the fixture itself is destroyed.
        topic.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The theme id is set before the page is shown, because the first request already carries it.
    // Register the server's reply before calling this.
    void open() {
        topic = std::make_shared<TopicSpecialViewController>();
        topic->setThemeId(601);
        nav = showInNavigation(topic, true);
    }
    // Dereferences the lookup unchecked, so call it only once the page is open and its table is
    // shown.
    ui::TableView& table() { return *shownTable(topic->view()); }
    // Gives -1 without a footer view, which keeps a missing footer apart from one of height 0.
    double footerHeight() { return table().tableFooterView() ? table().tableFooterView()->frame().height() : -1; }
    // The round add element over the list, a picture without text.
    std::shared_ptr<ui::View> addElement() { return findById<ui::View>(topic->view(), "topic.addBar"); }

    // Null until `open()` has run.
    std::shared_ptr<TopicSpecialViewController> topic;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PostSpecialTest, LoadsTheThemeWithItsOwnPostsFirstAndTheAddElementByTheServer) {
    server.reply(kPostSpecialPath, Reply::envelope(200, "", reply(1, 15, 20)));
    open();
    auto sent = lastSent(kPostSpecialPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("themeid"), "601");
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "15");
    runUntil([&] { return shownRowCount(topic->view(), 1) == 15; });
    EXPECT_EQ(table().numberOfRows(0), 1);
    EXPECT_EQ(table().numberOfRows(1), 15);
    EXPECT_FALSE(addElement()->isHidden());
    EXPECT_EQ(footerHeight(), 45);
    EXPECT_EQ(svc::Analytics::shared().eventsNamed("topicSubject").size(), 1u);
    // The header: the picture (trunc(375 × 0.75625 + 7) = 290) and the description under it.
    const double withDes = table().tableHeaderView()->frame().height();
    EXPECT_GT(withDes, 290 + 40);

    // A theme that takes nothing: no add element, a 10-point footer; no description: the picture alone.
    server.reply(kPostSpecialPath, Reply::envelope(200, "", reply(0, 15, 20, {{"des", nullptr}})));
    advance(1s);
    pullToRefresh(table());
    // The first reply left the element visible, so its hiding is the sign that the refreshed theme
    // has been applied.
    runUntil([&] { return addElement()->isHidden(); });
    EXPECT_EQ(footerHeight(), 10);
    EXPECT_EQ(table().tableHeaderView()->frame().height(), 290);
    // The page was opened once but loaded twice: the event goes with the load, not with the
    // opening.
    EXPECT_EQ(svc::Analytics::shared().eventsNamed("topicSubject").size(), 2u);
}

TEST_F(PostSpecialTest, NextPagesStartAtTheThemePostsAndKeepTheFirstTotal) {
    // Answers by the requested offset, so both pages come from one handler. The five later posts
    // have ids from 21500, apart from the first page's 21000 to 21014.
    server.onRequest(kPostSpecialPath, [](const demo::Request& r) {
        const int start = std::stoi(r.param("start"));
        // Later pages carry a wrong total and no theme; the page goes by the first one.
        if (start == 0) return Reply::envelope(200, "", reply(1, 15, 20));
        json more = {{"ts", json::array({postJson(21500), postJson(21501), postJson(21502), postJson(21503), postJson(21504)})},
                     {"total", 999}};
        return Reply::envelope(200, "", more);
    });
    open();
    runUntil([&] { return shownRowCount(topic->view(), 1) == 15; });
    pullUp(table());
    runUntil([&] { return shownRowCount(topic->view(), 1) == 20; });
    // Sixteen rows are on the page at this point, but the user's own post in section 0 doesn't
    // count towards the offset: 15, not 16.
    EXPECT_EQ(lastSent(kPostSpecialPath)->param("start"), "15");
    EXPECT_EQ(table().numberOfRows(0), 1);
    EXPECT_EQ(table().numberOfRows(1), 20);
    advance(1s);
    // 15 + 5 posts reach the first total of 20, so the pull-up footer is gone. Had the page taken
    // over 999 from the second reply, it would still expect more.
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(topic->view())).empty());
    // The theme of the first page stays in the header.
    table().setContentOffset(table().minimumContentOffset());
    EXPECT_TRUE(isShown(topic->view(), "家里总有一个角落是专门留给自己的。"));
}

TEST_F(PostSpecialTest, RowsOpenThePostTheCircleAndTheAuthor) {
    server.reply(kPostSpecialPath, Reply::envelope(200, "", reply(1, 2, 2)));
    open();
    runUntil([&] { return shownRowCount(topic->view(), 1) == 2; });
    // Section 0 holds the own post, 21900; row 1 of section 1 is the second theme post, 21000 + 1.
    for (auto [path, id] : {std::pair{ui::IndexPath{0, 0}, 21900}, {ui::IndexPath{1, 1}, 21001}}) {
        table().userSelectRow(path);
        finishAnimations();
        auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
        ASSERT_TRUE(detail) << id;
        EXPECT_EQ(detail->fromType(), 7u);
        const std::string tid = std::to_string(id);
        // Comparing the id matters in the second round, when the request of the first detail page
        // is already recorded and a mere check for any request would pass at once.
        runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == tid; });
        // Back to the topic, so that the next round selects its row from the same starting page.
        nav->popViewController(false);
        finishAnimations();
    }
    table().scrollToRow({1, 0}, ui::TableViewScrollPosition::Top, false);
    auto cell = std::dynamic_pointer_cast<TopicSpecialCell>(table().cellForRow({1, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tap(findById<ui::ImageView>(cell, "user.headPicture")));
    finishAnimations();
    auto author = std::dynamic_pointer_cast<TadeViewController>(nav->topViewController());
    ASSERT_TRUE(author);
    // The user's page loads the user it was opened for.
    runUntil([&] { return lastSent("user/hisPage.json") && lastSent("user/hisPage.json")->param("touid") == "22000"; });
    ASSERT_TRUE(lastSent("user/hisPage.json"));
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "22000");
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(tapText(cell, "家居生活"));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZoomMainViewController>(nav->topViewController()));
}

TEST_F(PostSpecialTest, RowHeightsAndCountWidths) {
    // No picture, no title: 10 + (0 − 5), then 57.
    EXPECT_EQ(TopicSpecialCell::topicSpecialCellHeight(Post(fnd::Value::dict({{"pics", fnd::Value::array()}})), 375), 62);
    // A picture: trunc(375 × 0.50625 + 15) + 10 = 214, the missing title − 5, then 57.
    EXPECT_EQ(TopicSpecialCell::topicSpecialCellHeight(Post(fnd::Value::dict(
                  {{"pics", fnd::Value::array({fnd::Value::dict({{"img", "x"}})})}})), 375),
              266);
    auto cell = TopicSpecialCell::create();
    auto record = fnd::Value::fromJSON(postJson(1, false).dump());
    cell->setupTopicSpecialCell(Post(record));
    EXPECT_EQ(cell->firstImgAspect(), 375);
    // The counts are 5 and 123: one digit gives 8, three digits give 24.
    EXPECT_EQ(cell->replyLabWidth(), 8);
    EXPECT_EQ(cell->praiseLabWidth(), 24);
    EXPECT_TRUE(isShown(cell, "5"));
    EXPECT_TRUE(isShown(cell, "晴天的猫"));
    // The title ends above the author line, which ends 20 above the row's end; the same with a
    // picture and a two-line title.
    auto fits = [&](const fnd::Value& post) {
        // The expected height is computed for the cell's own width, so the cell must have been set
        // up with the same post beforehand.
        const double h = TopicSpecialCell::topicSpecialCellHeight(Post(post), cell->bounds().width());
        EXPECT_EQ(cell->frame().height(), h);
        const auto author = findById<ui::View>(cell, "card.user");
        EXPECT_EQ(author->frame().maxY(), h - 20);
        EXPECT_LE(findViewByText(cell, post.get("title").stringValue())->frame().maxY(), author->frame().y());
    };
    fits(record);
    record = fnd::Value::fromJSON(postJson(2, true).dump());
    record.set("title", "阳台小花园的第一个春天：从一包种子到满墙的绿萝和薄荷，这半年我学会了什么");
    // The same cell is filled a second time, as a reused one would be, so a value left from the
    // post without a picture would show: the aspect has to go from 375 to 0.
    cell->setupTopicSpecialCell(Post(record));
    EXPECT_EQ(cell->firstImgAspect(), 0);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(findViewByText(cell, "阳台小花园的第一个春天：从一包种子到满墙的绿萝和薄荷，这半年我学会了什么"))->displayedLineCount(), 2);
    fits(record);
}

class PostSpecialAddTest : public PostSpecialTest {
protected:
    // One photo in an album of the library, which the picker lists.
    void addPhoto() {
        const auto file = tempDir() / "photo.jpg";
        // A failed ASSERT in this helper, as in `pickFirstPhoto()`, leaves only the helper; the
        // calling test carries on.
        ASSERT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(800, 600, 1)));
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) {
            r.addAssets(r.createAlbum("阳台"), {r.createAssetFromImageFile(file)});
        });
        runUntilIdle();
    }
    // Looks at the top page anew on each call and gives null when that isn't the picker, so tests
    // assert it before they use its view.
    std::shared_ptr<PhotoSelectViewController> picker() {
        return std::dynamic_pointer_cast<PhotoSelectViewController>(nav->topViewController());
    }
    // Taps the mark of the first photo the picker shows.
    void pickFirstPhoto() {
        auto tile = findById<PhotoSelectView>(picker()->view(), "album.firstTile");
        ASSERT_TRUE(tile);
        ASSERT_TRUE(tap(findById<ui::ImageView>(tile, "select.mark")));
    }
};

TEST_F(PostSpecialAddTest, TheAddElementWaitsForALoginThenPicksCropsAndComposes) {
    server.reply(kPostSpecialPath, Reply::envelope(200, "", reply(1, 2, 2)));
    open();
    runUntil([&] { return !addElement()->isHidden(); });
    ASSERT_TRUE(tap(addElement()));
    finishAnimations();
    // The stored user from SetUp isn't enough: without the login state the tap brings up a sheet
    // and no page is pushed.
    EXPECT_EQ(nav->topViewController(), topic);
    auto sheets = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(findViewByText(sheets[0], "请先登录"));
    sheets[0]->closeSelf();
    finishAnimations();

    // Set while the topic is already open and without reloading it; the next tap has to go by the
    // new state.
    QAVLoginUtil::setLoginState(true);
    addPhoto();
    // Cancelled from the picker: back on the topic, which stays.
    ASSERT_TRUE(tap(addElement()));
    finishAnimations();
    ASSERT_TRUE(picker());
    EXPECT_TRUE(findViewByText(picker()->view(), "选择封面图"));
    ASSERT_TRUE(tap(findById(picker()->view(), "album.close")));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), topic);

    ASSERT_TRUE(tap(addElement()));
    finishAnimations();
    ASSERT_TRUE(picker());
    EXPECT_TRUE(isNotShown(picker()->view(), "完成"));  // one photo: a mark goes straight on
    pickFirstPhoto();
    runUntil([&] { return std::dynamic_pointer_cast<PhotoCutViewController>(nav->topViewController()) != nullptr; });
    finishAnimations();
    auto cut = std::dynamic_pointer_cast<PhotoCutViewController>(nav->topViewController());
    ASSERT_TRUE(cut);
    // It shows the picked picture whole.
    EXPECT_TRUE(std::ranges::any_of(findAll<ui::ImageView>(cut->view()),
                                    [](const auto& v) { return v->image() && v->image()->size().width == 800; }));
    // Cancelling the crop goes back one page, to the picker.
    ASSERT_TRUE(tap(findById(cut->view(), "nav.back")));
    finishAnimations();
    ASSERT_TRUE(picker());
    // The same photo is picked again, so the picker must still accept a mark after a cancelled
    // crop.
    pickFirstPhoto();
    runUntil([&] { return std::dynamic_pointer_cast<PhotoCutViewController>(nav->topViewController()) != nullptr; });
    finishAnimations();
    ASSERT_TRUE(tapText(nav->topViewController()->view(), "确定"));
    finishAnimations();
    auto composer = std::dynamic_pointer_cast<SendTopicViewController>(nav->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->sendType(), 1);
    EXPECT_EQ(composer->tid(), 0);
    // The id given to the topic page in `open()` has travelled through picker and crop to the
    // composer.
    EXPECT_EQ(composer->themeId(), 601);
    EXPECT_TRUE(isShown(composer->view(), "我的小角落"));
    ASSERT_TRUE(composer->headImage());
    // The crop's band, not the picked picture.
    const auto size = composer->headImage()->size();
    // The picked photo is 800 × 600, a ratio of 0.75, far outside the tolerance of 0.01; passing
    // the uncropped picture on would fail here.
    EXPECT_NEAR(size.height / size.width, 0.853125, 0.01);
    // Left, the composer comes back to the topic.
    ASSERT_TRUE(tap(findById(composer->view(), "nav.back")));
    ASSERT_TRUE(pressAlertButton("放弃编辑"));
    finishAnimations();
    // A single step back ends on the topic, not on the crop page or the picker visited before the
    // composer.
    EXPECT_EQ(nav->topViewController(), topic);
}

// Here the login state and the photo are in place before the page opens, so the first tap leads
// straight to the picker. The theme carries an explicit null as its default title, and the
// composer shows its prompt for a title instead.
TEST_F(PostSpecialAddTest, WithoutADefaultTitleTheComposerHasNone) {
    server.reply(kPostSpecialPath, Reply::envelope(200, "", reply(1, 1, 1, {{"defaultitle", nullptr}})));
    QAVLoginUtil::setLoginState(true);
    addPhoto();
    open();
    runUntil([&] { return !addElement()->isHidden(); });
    ASSERT_TRUE(tap(addElement()));
    finishAnimations();
    ASSERT_TRUE(picker());
    pickFirstPhoto();
    runUntil([&] { return std::dynamic_pointer_cast<PhotoCutViewController>(nav->topViewController()) != nullptr; });
    finishAnimations();
    ASSERT_TRUE(tapText(nav->topViewController()->view(), "确定"));
    finishAnimations();
    auto composer = std::dynamic_pointer_cast<SendTopicViewController>(nav->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_TRUE(isShown(composer->view(), "增加标题"));
    EXPECT_EQ(composer->themeId(), 601);
}

}  // namespace
}  // namespace zarv::test
