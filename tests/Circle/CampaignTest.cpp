/*
 * Drives the campaign pages in a simulated app against a scripted server, then checks what is on
 * screen and what was asked of the server. The JSON builders make the server's answers, the
 * fixture opens a page inside a navigation controller and waits for its replies, and the tests
 * tap, scroll and type before reading the request log. Server answers, login state and user
 * defaults are shared by the pages of a test, so each must be set before the step that depends on
 * it. The last test needs no app: it parses records straight from JSON text.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "Core/AppEnvironment.h"
#include "../Publish/SendQueueTestSupport.h"
#include "ScreenFinders.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "Core/ActJoinSummary.h"
#include "Core/ActReply.h"
#include "Core/ActSummary.h"
#include "Core/QAVLoginUtil.h"
#include "Core/ZoomSummary.h"
#include "Category/VOZedor.h"
#include "Circle/ShowZarvDetalViewController.h"
#include "Circle/ShowZarvMainCell.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Circle/ShowZarvSendViewController.h"
#include "MediaFixtures.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Profile/TadeViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Publish/SendTopicManager.h"
#include "Publish/VideoShotMainViewController.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "net/NetworkStatusMonitor.h"
#include "services/WeChatApi.h"
#include "ui/Application.h"
#include "net/Reachability.h"
#include "services/PhotoLibrary.h"
#include "ui/AlertView.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using demo::Reply;
using json = nlohmann::json;

// These two paths both choose which request gets a scripted answer and pick requests out of the
// log, so the scripting and the counting must use the same text.
constexpr const char* kHome = "act/home.json";
constexpr const char* kEntry = "act/joininfo.json";

// The author's uid is derived from the entry's id, so entry 9101 belongs to user 12101. The 12
// likes are the base from which the like test counts to 13 and back.
json entryJson(int64_t id, const std::string& text = "阳台上新添的藤编收纳篮") {
    return {{"id", id}, {"c", text}, {"pic", "http://127.0.0.1:1/p.png"}, {"reply", 3}, {"praise", 12},
            {"user", {{"uid", 3000 + id}, {"nick", "春日收纳家"}, {"head", "http://127.0.0.1:1/u.png"}}}};
}

// The count is the number of rows in this answer, while total is what the server claims to have;
// homeJson(10, 12, true) therefore leaves two rows to page for. Ids run up from firstId, so row 1
// of the list is entry 9102.
json homeJson(int count, int64_t total, bool own, int type = 0, int64_t firstId = 9101) {
    json datas = json::array();
    for (int i = 0; i < count; ++i) datas.push_back(entryJson(firstId + i));
    json a = {{"act", {{"id", 91}, {"title", "晒出你的春日好物"}, {"head", "http://127.0.0.1:1/h.png"}, {"des", "春天来了。"}, {"type", type}}},
              {"sharetitle", "春日好物"}, {"share", "https://share.zarv.invalid/act/91"}, {"total", total}, {"datas", datas}};
    // The own entry has id 9100, just below the list's first id, so it cannot be mistaken for a
    // row. Without one the key is left out altogether, not sent as null.
    if (own) a["me"] = entryJson(9100, "我的春日好物");
    return a;
}

// The author's uid is 500 above the reply's id: reply 9803 comes from user 10303, which the reply
// test expects when it opens that author's page.
json replyJson(int64_t id, const std::string& text) {
    return {{"id", id}, {"c", text}, {"ct", 1773000000000}, {"user", {{"uid", 500 + id}, {"nick", "阿橙"}, {"head", ""}}}};
}

// Entry 9101's page; its replies carry the ids of the demo's replies to it, which a reply answers.
json entryPage(int loaded, int64_t total, int praise = 0) {
    // The loaded replies and the claimed total are independent: entryPage(3, 5) sends replies 9803
    // to 9805 and leaves two still to be fetched.
    json replies = json::array();
    for (int i = 0; i < loaded; ++i) replies.push_back(replyJson(9803 + i, "好看！求链接"));
    return {{"info", entryJson(9101)}, {"sharetitle", "春日好物"}, {"share", "https://share.zarv.invalid/act/91/9101"},
            {"praise", praise}, {"replytotal", total}, {"reply", replies}};
}

// Adds the campaign pages to the send queue's fixture, whose server, request log and published
// posts the tests use directly. One navigation controller is kept at a time, and the helpers act
// on the page at its top.
class CampaignTest : public SendQueueTest {
protected:
    void SetUp() override {
        SendQueueTest::SetUp();
        // The reply test looks for this nickname as the author of the row echoed for the user's
        // own reply.
        fnd::UserDefaults::standard()->setObject(fnd::Value("我"), "selfnick");
        fnd::UserDefaults::standard()->setObject(fnd::Value("http://127.0.0.1:1/me.png"), "selfhead");
    }
    void TearDown() override {
        // The pages are let go first, while everything the base fixture set up for them is still
        // in place.
        nav.reset();
        SendQueueTest::TearDown();
    }
    // Opens campaign 91 and returns once its first page is answered, so server answers have to be
    // scripted before the call.
    std::shared_ptr<ShowZarvMainViewController> openHome() {
        auto home = std::make_shared<ShowZarvMainViewController>();
        home->setActNumber(91);
        nav = showInNavigation(home, true);
        // Both conditions are needed: before the page has asked for anything, no request is
        // unanswered either, and the wait would end at once.
        runUntil([&] { return sentCount(kHome) > 0 && sent().unanswered() == 0; });
        finishAnimations();
        return home;
    }
    // Opens an entry as a list row would: the summary already known, its id, and the video flag
    // and address handed over separately. All are set before the page is shown, since showing it
    // starts the load.
    std::shared_ptr<ShowZarvDetalViewController> openEntry(bool video = false, const std::string& url = "",
                                                           int64_t id = 9101) {
        auto page = std::make_shared<ShowZarvDetalViewController>();
        page->setPassTopicMessage(ActJoinSummary(fnd::Value::fromJSON(entryJson(id).dump())));
        page->setJoinNumbel(id);
        page->setIsVideoShow(video);
        page->setVideoURL(url);
        nav = showInNavigation(page, true);
        runUntil([&] { return sentCount(kEntry) > 0 && sent().unanswered() == 0; });
        finishAnimations();
        return page;
    }
    // Gives null when the top page is of another type, so it serves as a check of where the
    // navigation went and as a condition to wait on.
    template <class Page>
    std::shared_ptr<Page> top() {
        return std::dynamic_pointer_cast<Page>(nav->topViewController());
    }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the next
    // line. The same holds for answerTextPage.
    void closeLoginSheet() {
        auto sheets = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_TRUE(findViewByText(sheets[0], "请先登录"));
        sheets[0]->closeSelf();
        finishAnimations();
    }
    // Types a text into the text page on top and sends it.
    void answerTextPage(const std::string& text) {
        auto input = top<TextInputViewController>();
        ASSERT_TRUE(input);
        typeText(text);
        ASSERT_TRUE(tapText(input->view(), "发送"));
        finishAnimations();
    }

    // Replaced by each openHome or openEntry, so after a loop it holds the page opened last.
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(CampaignTest, HomeShowsTheOwnEntryApartAndPagesTheListAlone) {
    server.onRequest(kHome, [](const demo::Request& r) {
        // Next pages carry other totals and no campaign or own entry: the page keeps the first ones.
        if (r.param("start") == "0") return Reply::envelope(200, "", homeJson(10, 12, true));
        return Reply::envelope(200, "", {{"datas", json::array({entryJson(9201), entryJson(9202)})}, {"total", 99}});
    });
    auto home = openHome();
    auto first = lastSent(kHome);
    EXPECT_EQ(first->param("actid"), "91");
    EXPECT_EQ(first->param("start"), "0");
    EXPECT_EQ(first->param("size"), "10");
    auto& table = *shownTable(home->view());
    // Section 0 is kept for the user's own entry and section 1 for the list, so the own entry
    // never shifts the list's row numbers.
    EXPECT_EQ(table.numberOfRows(0), 1);
    const auto own = rowTexts(table, {0, 0});
    EXPECT_NE(std::find(own.begin(), own.end(), "我的春日好物"), own.end());
    EXPECT_EQ(table.numberOfRows(1), 10);
    EXPECT_TRUE(isShown(home->view(), "春天来了。"));
    EXPECT_TRUE(isNotShown(home->view(), "无相关信息"));
    EXPECT_FALSE(isVisible(*findById(home->view(), "nav.back")));  // the page draws its own head

    pullUp(table);
    // The first page's 10 rows and the second's 2 make 12.
    runUntil([&] { return table.numberOfRows(1) == 12; });
    EXPECT_EQ(lastSent(kHome)->param("start"), "10");  // the own entry does not count
    EXPECT_EQ(table.numberOfRows(0), 1);
    table.setContentOffset(table.minimumContentOffset());  // back at the top, the campaign's head is the first one's
    EXPECT_TRUE(isShown(home->view(), "春天来了。"));
    // The first page's total holds: all 12 are there, nothing more is asked for.
    const size_t asked = sentCount(kHome);
    // 12 rows meet the first page's total of 12. Had the second page's total of 99 been taken
    // over, this pull would send another request.
    pullUp(table);
    runUntilIdle();
    EXPECT_EQ(sentCount(kHome), asked);

    // A cached first page shows at once; the server's replaces it without doubling the rows.
    waitForCacheWrites();
    auto again = std::make_shared<ShowZarvMainViewController>();
    again->setActNumber(91);
    // Held before the page is pushed, so the 10 rows waited for next can only come from the cache.
    server.hold(kHome);
    nav->pushViewController(again, false);
    runUntil([&] { return shownTable(again->view()) && shownTable(again->view())->numberOfRows(1) == 10; });
    server.release(kHome);
    runUntil([&] { return sent().unanswered() == 0; });
    // 20 rows here would mean that the server's page was added to the cached one instead of
    // replacing it.
    EXPECT_EQ(shownTable(again->view())->numberOfRows(1), 10);
}

TEST_F(CampaignTest, TheOwnEntryShowsOverAnEmptyListWithTheEmptyView) {
    // The empty view depends on the list alone: with an own entry there is one row in section 0,
    // and the view still shows.
    for (bool own : {true, false}) {
        server.reply(kHome, Reply::envelope(200, "", homeJson(0, 0, own)));
        auto home = openHome();
        auto table = shownTable(home->view());
        EXPECT_EQ(table->numberOfRows(0), own ? 1 : 0) << own;
        EXPECT_EQ(table->numberOfRows(1), 0);
        EXPECT_TRUE(isShown(home->view(), "无相关信息")) << own;
    }
}

TEST_F(CampaignTest, RowHeightsFollowTheTextAndShortTextsSitHigher) {
    const double W = ui::Screen::main().bounds().width();
    // On the 375-point screen: the 319-point photo, the text under it, the counts below; a text of
    // one line (or none) sits 8 points higher.
    struct Case {
        const char* text;
        bool short_;
        int32_t height;
    };
    // The one-line and the empty text both count as short, so the 18 points between 381 and 363
    // come from the line of text itself. The long text's 412 is 31 above the one-line height, 8 of
    // them because it is not short.
    for (auto c : {Case{"一行字", true, 381}, Case{"", true, 363},
                   Case{"春天来了，晒出你身边的春日好物：一件新衣、一盆绿植、一次出游都可以，点赞最多的三位有礼物。", false, 412}}) {
        const auto entry = fnd::Value::fromJSON(entryJson(1, c.text).dump());
        EXPECT_EQ(ShowZarvMainCell::showZarvMainCell_Height(ActJoinSummary(entry), W), c.height) << c.text;
        auto cell = ShowZarvMainCell::create();
        cell->setupShowZarvMainCell(ActJoinSummary(entry), false);
        // The separator: 20 under the text, 7 less for a short one.
        EXPECT_EQ(findById<ui::View>(cell, "row.divider")->frame().y(), findById<ui::Label>(cell, "row.body")->frame().maxY() + (c.short_ ? 13 : 20)) << c.text;
    }
    // Counts are as wide as their digits; the video mark only on a video campaign.
    auto cell = ShowZarvMainCell::create();
    auto entry = fnd::Value::fromJSON(entryJson(1).dump());
    // Four digits make the label 36 wide, 9 points a digit. The like mark is placed 25 past the
    // label's right edge, so it moves along as the count grows longer.
    entry.set("reply", 1234);
    cell->setupShowZarvMainCell(ActJoinSummary(entry), true);
    const auto replies = findViewByText(cell, "1234");
    ASSERT_TRUE(replies);
    EXPECT_EQ(replies->frame().width(), 36);
    EXPECT_EQ(findById<ui::ImageView>(cell, "card.likeMark")->frame().x(), replies->frame().maxX() + 25);
    EXPECT_TRUE(findById<ui::ImageView>(cell, "card.videoMark")->image());
    // The same cell is filled a second time, as a reused row would be, so the video mark set by
    // the call before has to be cleared and not merely left unset.
    cell->setupShowZarvMainCell(ActJoinSummary(entry), false);
    EXPECT_FALSE(findById<ui::ImageView>(cell, "card.videoMark")->image());
}

TEST_F(CampaignTest, EachChannelReportsTheShareUnderTheCampaign) {
    server.reply(kHome, Reply::envelope(200, "", homeJson(2, 2, false)));
    app().installApp("weixin");
    app().installApp("mqqapi");
    auto home = openHome();
    const auto share = findById<ui::Button>(home->view(), "campaign.share");
    ASSERT_TRUE(tap(share));
    finishAnimations();
    EXPECT_EQ(findAll<QAVSheetView>(std::shared_ptr<ui::View>(window())).size(), 1u);
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    struct Case {
        const char* channel;
        const char* c;
    };
    // The reported value is a channel prefix followed by the campaign's id, 91 here. The two
    // WeChat channels share one prefix, so the report does not tell a chat from the timeline.
    for (auto c : {Case{"微信", "wx_act_91"}, Case{"朋友圈", "wx_act_91"}, Case{"QQ", "qq_act_91"}, Case{"新浪微博", "wb_act_91"}}) {
        // Taken before the tap, so the wait below ends on this channel's own report and not on one
        // left from the channel before.
        const size_t before = sentCount("share/info.json");
        // The first channel uses the sheet opened above; a later one opens it again when the
        // previous choice has closed it.
        if (findAll<QAVSheetView>(std::shared_ptr<ui::View>(window())).empty()) {
            ASSERT_TRUE(tap(share));
            finishAnimations();
        }
        ASSERT_TRUE(tapText(std::shared_ptr<ui::View>(window()), c.channel));
        finishAnimations();
        runUntil([&] { return sentCount("share/info.json") > before; });
        EXPECT_EQ(lastSent("share/info.json")->param("c"), c.c) << c.channel;
    }
    // The campaign's name is the shared page's title.
    ASSERT_FALSE(svc::WeChatApi::shared().messages().empty());
    // homeJson sends 春日好物 as the share title and 晒出你的春日好物 as the campaign's title, so this tells
    // which of the two the message carries.
    EXPECT_EQ(svc::WeChatApi::shared().messages().back().title, "春日好物");
}

TEST_F(CampaignTest, APhotoJoinGoesThroughPickerCropAndComposerToTheQueue) {
    server.reply(kHome, Reply::envelope(200, "", homeJson(2, 2, false)));
    // Signed out first: the tap on join must leave the home page on top and put up the login
    // sheet, and the same button is tapped again after signing in.
    QAVLoginUtil::setLoginState(false);
    auto home = openHome();
    const auto join = findById<ui::ImageView>(home->view(), "campaign.join");
    ASSERT_TRUE(tap(join));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), home);  // the login sheet instead
    closeLoginSheet();

    // Signed in (the visitor's session the app fell back to uploads nothing).
    storeUser(42);
    QAVLoginUtil::setLoginState(true);
    const auto file = tempDir() / "photo.jpg";
    // A real JPEG on disk, because the library makes its asset from an image file.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(800, 600, 1)));
    svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) {
        r.addAssets(r.createAlbum("春天"), {r.createAssetFromImageFile(file)});
    });
    // Lets the library's change settle before the picker opens, which has to find the album's one
    // photo.
    runUntilIdle();
    ASSERT_TRUE(tap(join));
    finishAnimations();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    runUntilIdle();
    // One photo to pick: no done button, a mark goes straight on to the crop.
    EXPECT_TRUE(isNotShown(picker->view(), "完成"));
    const auto tile = onlyShown<PhotoSelectView>(picker->view());  // the album's one photo
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tap(findById<ui::ImageView>(tile, "select.mark")));
    // The crop page does not have to be there right after the tap, so the test waits for it to
    // reach the top.
    runUntil([&] { return top<PhotoCutViewController>() != nullptr; });
    finishAnimations();
    ASSERT_TRUE(tapText(top<PhotoCutViewController>()->view(), "确定"));
    finishAnimations();
    auto composer = top<ShowZarvSendViewController>();
    ASSERT_TRUE(composer);
    EXPECT_TRUE(isShown(composer->view(), "晒出你的春日好物"));
    auto box = onlyShown<ui::TextView>(composer->view());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isFirstResponder());

    // An empty text is sent too; the page returns to the campaign home, past picker and crop.
    ASSERT_TRUE(tapText(composer->view(), "晒Zarv"));
    finishAnimations();
    // The composer leaves at once, before the post is out: the upload is the queue's work and does
    // not need the page.
    EXPECT_EQ(nav->topViewController(), home);
    // The queue is set going by hand and the clock moved on a second; only then is the join
    // request waited for among the published posts.
    AppEnvironment::current().topicSender()->loadWaitUpLoadFileModel();
    advance(1s);
    runUntil([&] { return published.postsFor("act/join.json").size() == 1; });
    ASSERT_EQ(published.postsFor("act/join.json").size(), 1u);
    auto entry = published.postsFor("act/join.json")[0];
    EXPECT_EQ(entry.param("actid"), "91");
    // The value itself is not fixed by the test; it only has to be present and other than zero.
    EXPECT_NE(entry.param("mid"), "");
    EXPECT_NE(entry.param("mid"), "0");
    EXPECT_EQ(entry.param("c"), "");
}

TEST_F(CampaignTest, AVideoCampaignJoinsThroughTheRecordingPage) {
    json campaign = homeJson(2, 2, false, 1);
    // Only the second entry, 9102, gets a video, and its address is relative. That is row 1 of
    // section 1, the row opened further down.
    campaign["datas"][1]["video"] = {{"url", "v/9102.mp4"}, {"pic", {{"img", "http://127.0.0.1:1/c.png"}}}};
    server.reply(kHome, Reply::envelope(200, "", campaign));
    QAVLoginUtil::setLoginState(true);
    auto home = openHome();
    auto table = shownTable(home->view());
    EXPECT_TRUE(findById<ui::ImageView>(table->cellForRow({1, 1}), "card.videoMark")->image());  // rows carry the video mark
    ASSERT_TRUE(tap(findById<ui::ImageView>(home->view(), "campaign.join")));
    finishAnimations();
    auto shoot = top<VideoShotMainViewController>();
    ASSERT_TRUE(shoot);
    // The recording page must be given the campaign's id, as it has no other page here to take it
    // from.
    EXPECT_EQ(shoot->isSendActNumber(), 91);
    // A row opens the entry with its video address (its own reply held: it names the entry again).
    nav->popViewController(false);
    finishAnimations();
    server.hold("act/joininfo.json");
    table->userSelectRow({1, 1});
    finishAnimations();
    auto detail = top<ShowZarvDetalViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(lastSent(kEntry)->param("joinid"), "9102");
    // It plays the video: a relative address is made full, as the entry page does with the one of
    // its own reply.
    auto player = onlyShown<XYPlayerView>(detail->view());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player()->currentItem());
    // The row's v/9102.mp4 must come out with the media base address in front, before any reply
    // for the entry has arrived.
    EXPECT_EQ(player->player()->currentItem()->url(), VOZedor::mediaBaseAddress() + "v/9102.mp4");
    // Released and waited for, so that no request is still open when the test ends.
    server.release("act/joininfo.json");
    runUntil([&] { return sent().unanswered() == 0; });
}

TEST_F(CampaignTest, LeavingTheComposerAsksAndReturnsToTheCampaignOrTheRoot) {
    // With a campaign home in the navigation the composer goes back to it, otherwise to the first
    // page. In both cases the page pushed in between is skipped, so a plain pop of one page would
    // fail.
    for (bool fromCampaign : {true, false}) {
        auto composer = std::make_shared<ShowZarvSendViewController>();
        composer->setActid(91);
        composer->setTitleStr("晒出你的春日好物");
        composer->setHeadImage(ui::Image::solid(ui::Color::white(), {10, 10}));
        std::shared_ptr<ui::ViewController> home;
        if (fromCampaign) {
            server.reply(kHome, Reply::envelope(200, "", homeJson(1, 1, false)));
            home = openHome();
        } else {
            nav = showInNavigation(std::make_shared<ui::ViewController>(), true);
        }
        const auto root = nav->viewControllers().front();
        nav->pushViewController(std::make_shared<ui::ViewController>(), false);  // the picker and crop stand here
        nav->pushViewController(composer, false);
        finishAnimations();
        const auto back = findById(composer->view(), "nav.back");
        ASSERT_TRUE(tap(back));
        // Choosing to go on editing keeps the composer on top, and a second tap on back has to ask
        // again.
        ASSERT_TRUE(pressAlertButton("继续编辑"));
        finishAnimations();
        EXPECT_EQ(nav->topViewController(), composer);
        ASSERT_TRUE(tap(back));
        ASSERT_TRUE(pressAlertButton("放弃编辑"));
        finishAnimations();
        EXPECT_EQ(nav->topViewController(), fromCampaign ? home : root) << fromCampaign;
    }
}

TEST_F(CampaignTest, TheEntryLoadsReportsAndSharesOnlyWhenOnline) {
    // The online pass comes last on purpose of the steps after the loop: they go on with the page
    // it leaves open.
    for (bool online : {false, true}) {
        fnd::UserDefaults::standard()->setBool(online, "Products_Online");
        server.reply(kEntry, Reply::envelope(200, "", entryPage(3, 3)));
        auto page = openEntry();
        auto sentEntry = lastSent(kEntry);
        EXPECT_EQ(sentEntry->param("joinid"), "9101");
        EXPECT_EQ(sentEntry->param("start"), "0");
        EXPECT_EQ(sentEntry->param("size"), "10");
        auto strip = findById<ui::View>(page->view(), "post.shareStrip");
        EXPECT_EQ(static_cast<bool>(strip), online);
        EXPECT_TRUE(findAll<XYPlayerView>(page->view()).empty());  // a photo entry makes no player
        EXPECT_FALSE(findById<ui::ImageView>(page->view(), "post.mainPicture")->isHidden());
        EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 3);
        // Offline there is no share strip, so the sharing steps have nothing to tap.
        if (!strip) continue;
        // The shared page is titled with the campaign's name.
        app().installApp("weixin");
        ASSERT_TRUE(tap(strip));
        finishAnimations();
        ASSERT_TRUE(tapText(std::shared_ptr<ui::View>(window()), "微信"));
        finishAnimations();
        ASSERT_FALSE(svc::WeChatApi::shared().messages().empty());
        EXPECT_EQ(svc::WeChatApi::shared().messages().back().title, "春日好物");
    }
    EXPECT_FALSE(net::NetworkStatusMonitor::sharedManager().isMonitoring());

    auto page = top<ShowZarvDetalViewController>();
    const auto more = findById(page->view(), "nav.action");
    ASSERT_TRUE(tap(more));
    ASSERT_TRUE(pressAlertButton("举报"));
    finishAnimations();
    // The text page is closed by this without a request, so the report has to be started over from
    // the menu.
    answerTextPage("");  // an empty report is not sent
    EXPECT_EQ(sentCount("topic/report.json"), 0u);
    ASSERT_TRUE(tap(more));
    ASSERT_TRUE(pressAlertButton("举报"));
    finishAnimations();
    answerTextPage("广告");
    runUntil([&] { return sentCount("topic/report.json") == 1 && sent().unanswered() == 0; });
    // A report on an entry carries the entry's id in the topic's parameter.
    EXPECT_EQ(lastSent("topic/report.json")->param("tid"), "9101");
    EXPECT_EQ(lastSent("topic/report.json")->param("reasons"), "广告");
    auto texts = shownHUDTexts(page->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "举报成功"), texts.end());

    // A failed load says the server's message on the page, beside the client's one notice, and
    // shows nothing of the opener's entry (no cached answer of its own).
    server.reply(kEntry, Reply::envelope(500, "活动已结束", nullptr));
    // The result is dropped on purpose: this uses up the notices shown so far, so the call at the
    // end returns only those of the failed load.
    newOverlayTexts();
    // Another id than before, because entry 9101 has been answered in this test and a cached
    // answer could show in place of the failure.
    auto failed = openEntry(false, "", 9555);
    EXPECT_EQ(shownTexts(failed->view()), std::vector<std::string>{"活动已结束"});
    EXPECT_EQ(newOverlayTexts(), std::vector<std::string>{"活动已结束"});
}

TEST_F(CampaignTest, AVideoEntryAsksOnCellularEachTimeAndPlaysOnWiFi) {
    server.reply(kEntry, Reply::envelope(200, "", entryPage(0, 0)));
    const auto clip = localClip(tempDir());
    // Set before the page opens, since whether it asks or plays is decided by the connection at
    // that time.
    net::Reachability::shared()->setStatusForTesting(net::Reachability::ReachableViaWWAN);
    auto page = openEntry(true, clip);
    runUntilIdle();
    const auto player = onlyShown<XYPlayerView>(page->view());
    ASSERT_TRUE(player);
    EXPECT_TRUE(findById<ui::ImageView>(page->view(), "post.mainPicture")->isHidden());
    ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
    // Kept to be compared with the alert shown after coming back, which proves that a new one was
    // put up and not the old one found again.
    const auto firstAsk = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(player->player()->rate(), 0);
    ASSERT_TRUE(pressAlertButton("继续播放"));
    EXPECT_EQ(player->player()->rate(), 1);
    // Covering the page stops playback. The consent given before does not carry over: on return
    // the rate stays 0 until the new alert is answered.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    finishAnimations();
    EXPECT_EQ(player->player()->rate(), 0);
    nav->popViewController(false);
    finishAnimations();
    runUntilIdle();
    ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
    EXPECT_NE(ui::AlertView::visibleAlerts().back(), firstAsk);  // asked again
    EXPECT_EQ(player->player()->rate(), 0);
    ASSERT_TRUE(pressAlertButton("停止播放"));
    EXPECT_EQ(player->player()->rate(), 0);

    net::Reachability::shared()->setStatusForTesting(net::Reachability::ReachableViaWiFi);
    // The same clip on WiFi starts by itself: the rate is 1 with no alert button pressed.
    auto wifi = openEntry(true, clip);
    runUntilIdle();
    const auto playing = onlyShown<XYPlayerView>(wifi->view());
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->player()->rate(), 1);
    EXPECT_TRUE(playing->maskView()->startBtn()->isSelected());
}

TEST_F(CampaignTest, LikesShowAtOnceAndARefusedOneIsTakenBack) {
    server.reply(kEntry, Reply::envelope(200, "", entryPage(0, 0)));
    QAVLoginUtil::setLoginState(false);
    auto page = openEntry();
    auto zan = findById<ui::Button>(page->view(), "post.like");
    // The like state is read from the button's picture, the only place where the page shows it.
    auto liked = [&] { return zan->imageForState(ui::Normal)->name() == "赞已点击"; };
    ASSERT_TRUE(tap(zan));
    runUntilIdle();
    // Signed out, the tap must change neither the picture nor the count of 12, and nothing may be
    // sent.
    EXPECT_EQ(sentCount("act/praise.json"), 0u);
    EXPECT_FALSE(liked());
    EXPECT_TRUE(isShown(page->view(), "12"));
    closeLoginSheet();

    QAVLoginUtil::setLoginState(true);
    // A quick like and unlike: both sent, 1 then 2, while the first is still out.
    server.hold("act/praise.json");
    // With the answer held, the 13 can only come from the page itself; the second tap then takes
    // it back to 12 before the server has said anything.
    ASSERT_TRUE(tap(zan));
    EXPECT_TRUE(liked());
    EXPECT_TRUE(isShown(page->view(), "13"));
    ASSERT_TRUE(tap(zan));
    EXPECT_TRUE(isShown(page->view(), "12"));
    server.release("act/praise.json");
    runUntil([&] { return sentCount("act/praise.json") == 2 && sent().unanswered() == 0; });
    auto likes = sent().requestsFor("act/praise.json");
    EXPECT_EQ(likes[0].param("type"), "1");
    EXPECT_EQ(likes[1].param("type"), "2");
    EXPECT_EQ(likes[0].param("joinid"), "9101");
    finishAnimations();

    // A refused like restores the state and the count.
    server.reply("act/praise.json", Reply::envelope(500, "操作失败", nullptr));
    // The page counts to 13 at once, and the refusal brings back both 12 and the unliked picture.
    ASSERT_TRUE(tap(zan));
    EXPECT_TRUE(isShown(page->view(), "13"));
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_FALSE(liked());
    EXPECT_TRUE(isShown(page->view(), "12"));
    // The count goes on from the restored one.
    ASSERT_TRUE(tap(zan));
    // 13 again, not 14: a refused like must leave nothing behind in the count. The refusal is
    // still scripted, so this one is answered the same way.
    EXPECT_TRUE(isShown(page->view(), "13"));
    runUntil([&] { return sent().unanswered() == 0; });
}

TEST_F(CampaignTest, RepliesEchoOrGrowTheMoreCountAndPageOn) {
    QAVLoginUtil::setLoginState(true);
    // Three of five loaded: a reply to the entry is not echoed, the more count grows.
    server.reply(kEntry, Reply::envelope(200, "", entryPage(3, 5)));
    auto page = openEntry();
    auto& table = *shownTable(page->view());
    ASSERT_TRUE(tapText(page->view(), "回帖:"));
    finishAnimations();
    answerTextPage("");  // nothing is sent for an empty text
    EXPECT_EQ(sentCount("act/addReply.json"), 0u);
    ASSERT_TRUE(tapText(page->view(), "回帖:"));
    finishAnimations();
    answerTextPage("真好看");
    runUntil([&] { return sentCount("act/addReply.json") == 1 && sent().unanswered() == 0; });
    auto sentReply = lastSent("act/addReply.json");
    EXPECT_EQ(sentReply->param("joinid"), "9101");
    EXPECT_EQ(sentReply->param("c"), "真好看");
    // A reply to the entry itself names no parent; only a reply to another reply sends one.
    EXPECT_FALSE(sentReply->hasParam("pid"));
    EXPECT_EQ(table.numberOfRows(0), 3);
    // Row 2 is the last one loaded and carries the more button. Its count was 5 - 3 = 2 and
    // becomes 3 with the user's own reply, which stays among those not yet loaded.
    auto last = std::dynamic_pointer_cast<TieZiReplyCell_2>(table.cellForRow({0, 2}));
    ASSERT_TRUE(last);
    table.scrollToRow({0, 2}, ui::TableViewScrollPosition::Top, false);
    const auto lastTexts = rowTexts(table, {0, 2});
    EXPECT_NE(std::find(lastTexts.begin(), lastTexts.end(), "打开更多回复 (3篇)"), lastTexts.end());

    // More: from the loaded count, ten a page; an empty page only takes the more button away.
    server.reply(kEntry, Reply::envelope(200, "", {{"reply", json::array()}}));
    last->actionMore();
    runUntil([&] { return sent().unanswered() == 0; });
    EXPECT_EQ(lastSent(kEntry)->param("start"), "3");
    EXPECT_EQ(lastSent(kEntry)->param("size"), "10");
    EXPECT_EQ(table.numberOfRows(0), 3);
    EXPECT_TRUE(isNotShown(last, "打开更多回复 (3篇)"));
    server.reply(kEntry, Reply::envelope(200, "", {{"reply", json::array({replyJson(9901, "a"), replyJson(9902, "b"), replyJson(9903, "c")})}}));
    // The action is called directly, so it works although the button is hidden. Three more rows
    // make 6, which equals the 5 replies claimed at first plus the user's own, so the list now
    // counts as complete.
    last->actionMore();
    runUntil([&] { return table.numberOfRows(0) == 6; });

    // All loaded: a reply to a reply is echoed with its answered text and user.
    server.clearReplies(kEntry);
    // The first row is brought back on screen so that the table has a cell for it.
    table.scrollToRow({0, 0}, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<TieZiReplyCell_2>(table.cellForRow({0, 0}));
    ASSERT_TRUE(first);
    first->replyBtnAction();
    finishAnimations();
    answerTextPage("同问");
    // With all 6 loaded, the new reply is added as row 6 without another load of the entry, unlike
    // the reply sent while some were missing.
    runUntil([&] { return table.numberOfRows(0) == 7; });
    EXPECT_EQ(lastSent("act/addReply.json")->param("pid"), "9803");
    // The echo: its author and text, and the answered text in its box.
    const auto echo = rowTexts(table, {0, 6});
    for (const char* text : {"我", "同问"}) EXPECT_NE(std::find(echo.begin(), echo.end(), text), echo.end()) << text;
    EXPECT_TRUE(std::any_of(echo.begin(), echo.end(), [](const std::string& t) { return t.find("好看！求链接") != std::string::npos; }));

    // A reply's author opens the user's page.
    auto row = std::dynamic_pointer_cast<TieZiReplyCell_2>(table.cellForRow({0, 0}));
    ASSERT_TRUE(row);
    row->actionUserHead();
    finishAnimations();
    auto user = top<TadeViewController>();
    ASSERT_TRUE(user);
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), std::to_string(500 + 9803));
}

// Entries, campaigns and circles are read however the server sends them: ids and counts sent as
// texts or whole doubles read as numbers, an entry's text shows only when it is a text, and the
// addresses that the pages make into full ones are handed on as sent.
TEST(CampaignRecordsTest, EntriesCampaignsAndCirclesReadTheWayTheServerMaySendThem) {
    // Each field comes in an unusual form: ids and counts as texts or as 12.0, and the entry's
    // text as the number 5, which must read as no text and not as "5".
    const ActJoinSummary entry(fnd::Value::fromJSON(
        R"({"id": "9101", "reply": "3", "praise": 12.0, "c": 5, "pic": null,
            "video": {"url": "v/9101.mp4", "pic": {"img": 7}}, "user": {"uid": "3001", "head": null}})"));
    EXPECT_EQ(entry.id(), 9101);
    EXPECT_EQ(entry.reply(), 3);
    EXPECT_EQ(entry.praise(), 12);
    EXPECT_FALSE(entry.hasContent());
    EXPECT_EQ(entry.content(), "");
    EXPECT_TRUE(entry.pic().isNil());
    EXPECT_EQ(entry.videoURL().stringValue(), "v/9101.mp4");
    // The cover's address sent as the number 7 is still handed on as "7", while hasImgText tells
    // that it did not come as a text.
    EXPECT_EQ(entry.videoCover().img(), "7");
    EXPECT_FALSE(entry.videoCover().hasImgText());
    EXPECT_EQ(entry.user().uid(), 3001);
    EXPECT_FALSE(entry.user().hasHead());
    // A video sent as a bare text instead of a dictionary gives no address and an empty cover.
    const ActJoinSummary none(fnd::Value::fromJSON(R"({"video": "v/1.mp4"})"));
    EXPECT_TRUE(none.videoURL().isNil());
    EXPECT_EQ(none.videoCover().img(), "");

    // Type 1 means video whether it comes as a number, a text or a double; another number, null or
    // a missing key does not.
    const struct {
        const char* json;
        bool video;
    } campaigns[] = {
        {R"({"type": 1})", true}, {R"({"type": "1"})", true}, {R"({"type": 1.0})", true},
        {R"({"type": 2})", false}, {R"({"type": null})", false}, {R"({})", false},
    };
    for (const auto& c : campaigns) EXPECT_EQ(ActSummary(fnd::Value::fromJSON(c.json)).isVideo(), c.video) << c.json;

    // A null own entry must read as not existing, while an entry holding nothing but an id can
    // still be read.
    const ActReply reply(fnd::Value::fromJSON(R"({"praise": "1", "replytotal": "14", "me": null, "info": {"id": 9101}})"));
    EXPECT_TRUE(reply.praised());
    EXPECT_EQ(reply.replyTotal(), 14);
    EXPECT_FALSE(reply.me().exists());
    EXPECT_EQ(reply.info().id(), 9101);

    const ZoomSummary circle(fnd::Value::fromJSON(R"({"id": "21", "member": "1200", "nick": "咖啡研究所", "users": [{"head": "http://127.0.0.1:1/u.png"}]})"));
    EXPECT_EQ(circle.id(), 21);
    EXPECT_EQ(circle.member(), 1200);
    EXPECT_EQ(circle.users().at(0).head(), "http://127.0.0.1:1/u.png");
}

}  // namespace
}  // namespace zarv::test
