#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Widgets/PostActions.h"
#include "Widgets/TagImageView.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Post/VideoShowController.h"
#include "Publish/SendTopicViewController.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "services/PhotoLibrary.h"
#include "services/QQApiInterface.h"
#include "services/WeChatApi.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/StatusBarNotice.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using Detail = TieZiDetailViewController;
using Video = VideoShowController;

// The post reply of either page: author 3 unless told, likes, favourite state, share address.
json actionsPost(int64_t author = 3, int64_t praiseCount = 3, int64_t iscoll = 0, json users = json::array(),
          const std::string& share = "https://www.zarv.cn/t/5", int replyTotal = 0, int loaded = 0) {
    json replies = json::array();
    for (int i = 0; i < loaded; ++i)
        replies.push_back({{"id", 900 + i}, {"c", "回复" + std::to_string(i)}, {"ct", 1718600000000},
                           {"user", {{"uid", 100 + i}, {"nick", "用户" + std::to_string(i)}}}});
    return {{"topic",
             {{"id", 5}, {"title", "露营装备"}, {"des", "露营短片"}, {"praise", praiseCount}, {"iscoll", iscoll},
              {"imageText", json::array()}, {"user", {{"uid", author}, {"nick", "作者"}}},
              {"video", {{"pic", {{"img", ""}}}}}}},
            {"praise", {{"ct", 1718600000000}, {"ispraise", 0}, {"users", users}}},
            {"share", share},
            {"replytotal", replyTotal},
            {"reply", replies}};
}

class PostActionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The pages show posts of the tests' own making, which the server does not hold.
        for (const char* path : {"topic/praise.json", "topic/collect.json", "topic/del.json", "reply/add.json"}) answerAsCanned(path);
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        auto defaults = fnd::UserDefaults::standard();
        defaults->setBool(true, "firstTieZiDetailViewController");
        defaults->setObject(fnd::Value("我"), "selfnick");
        defaults->setObject(fnd::Value("http://127.0.0.1:1/me.png"), "selfhead");
        W = ui::Screen::main().bounds().width();
    }
    void TearDown() override {
        nav_.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<Detail> openDetail(const json& attachment) {
        server.reply("topic/info.json", Reply::envelope(200, "", attachment));
        auto page = Detail::initWithNibName("TieZiDetailViewController");
        page->setTopicNumbel(++nextId_);
        tid_ = std::to_string(nextId_);
        opened("topic/info.json", [&] { nav_ = showInNavigation(page, true); });
        finishAnimations();
        return page;
    }
    std::shared_ptr<Video> openVideo(const json& attachment) {
        server.reply("topic/vInfo.json", Reply::envelope(200, "", attachment));
        auto page = std::make_shared<Video>();
        page->setTopicNumbel(++nextId_);
        tid_ = std::to_string(nextId_);
        opened("topic/vInfo.json", [&] { nav_ = showInNavigation(page, true); });
        finishAnimations();
        return page;
    }
    std::shared_ptr<ui::ViewController> top() { return nav_->topViewController(); }
    // Opens the options sheet with the bar's right button (an icon).
    static void openOptions(ui::ViewController& page) {
        ASSERT_TRUE(tap(findById(page.view(), "nav.action")));
    }
    // The options sheet on screen, its titles in index order.
    static std::vector<std::string> sheetTitles() {
        std::vector<std::string> titles;
        auto sheets = ui::ActionSheet::visibleSheets();
        for (int64_t i = 0; !sheets.empty() && i < sheets.back()->numberOfButtons(); ++i)
            titles.push_back(sheets.back()->buttonTitleAtIndex(i));
        return titles;
    }
    std::vector<std::string> hudTexts(ui::ViewController& page) {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(page.view())) texts.push_back(hud->labelText());
        return texts;
    }
    // What the likers row (the row of section) shows: its texts, the count first, and how many
    // avatars.
    struct Likers {
        std::vector<std::string> texts;
        size_t avatars = 0;
        bool operator==(const Likers&) const = default;
    };
    static Likers likers(ui::ViewController& page, int64_t section) {
        auto table = shownTable(page.view());
        Likers out{rowTexts(*table, {section, 0})};
        out.avatars = likerPictures(page, section).size();
        return out;
    }
    // The addresses of the avatars the likers row shows.
    static std::vector<std::string> likerPictures(ui::ViewController& page, int64_t section) {
        std::vector<std::string> out;
        if (auto cell = shownTable(page.view())->cellForRow({section, 0}))
            for (auto& image : findAll<ui::ImageView>(cell))
                if (isVisible(*image) && image->bounds().size == ui::Size{30, 30}) out.push_back(image->imageURL());
        return out;
    }
    // Types the text into the input on top and sends it with the bar's "发送".
    void typeAndSend(const std::string& text) {
        ASSERT_TRUE(std::dynamic_pointer_cast<TextInputViewController>(top()));
        if (!text.empty()) {
            ASSERT_TRUE(typeText(text));
        }
        ASSERT_TRUE(tapText(top()->view(), "发送"));
        runUntilIdle();
        finishAnimations();
    }
    // The floating marks now over the like button.
    static std::vector<std::string> marks(ui::View& holder) {
        std::vector<std::string> out;
        for (auto& label : findAll<ui::Label>(holder.shared_from_this())) out.push_back(label->text());
        return out;
    }
    // Runs show and waits until the page's request on path is answered and applied.
    void opened(const std::string& path, const std::function<void()>& show) {
        const size_t before = sentCount(path);
        show();
        runUntil([&] { return sentCount(path) > before && lastSent(path)->answered; });
        runUntilIdle();
    }
    void answerSent(const std::string& path) {
        runUntil([&] { auto s = lastSent(path); return s && s->answered; });
        runUntilIdle();
    }

    std::shared_ptr<ui::NavigationController> nav_;
    int64_t nextId_ = 700;
    std::string tid_;  // the post id of the page opened last
    double W = 375;
};

// --- Likes

TEST_F(PostActionsTest, ALikeRisesAPlusOneAndAddsTheUserAfterTheReply) {
    auto page = openDetail(actionsPost(3, 3));
    EXPECT_EQ(likers(*page, Detail::kSectionHooked), (Likers{{"3", "暂无人对此贴中Zarv"}, 0}));

    // The like button is a picture; the marks rise over its holder.
    auto like = findById<ui::Button>(page->view(), "post.like");
    auto holder = findById(page->view(), "post.likeBar");
    ASSERT_TRUE(like && holder);
    server.hold("topic/praise.json");
    ASSERT_TRUE(tap(like));
    EXPECT_EQ(like->imageForState(ui::Normal), ui::Image::named("赞已点击"));
    auto labels = findAll<ui::Label>(holder);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), "+1");
    EXPECT_EQ(labels[0]->textColor(), ui::Color::rgba(1, 50 / 255.0, 0));
    // A second tap while the request is out does nothing.
    ASSERT_TRUE(tap(like));
    EXPECT_EQ(like->imageForState(ui::Normal), ui::Image::named("赞已点击"));
    runUntil([&] { return server.heldCount("topic/praise.json") == 1; });
    server.release("topic/praise.json");
    answerSent("topic/praise.json");
    EXPECT_EQ(sentCount("topic/praise.json"), 1u);
    auto sent = lastSent("topic/praise.json");
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("tid"), tid_);
    EXPECT_EQ(sent->param("type"), "1");
    // The likers row counts the like once and shows the user among the likers.
    EXPECT_EQ(likers(*page, Detail::kSectionHooked), (Likers{{"4"}, 1}));
    EXPECT_EQ(likerPictures(*page, Detail::kSectionHooked), std::vector<std::string>{"http://127.0.0.1:1/me.png"});
    // The mark rises and fades, then goes.
    advance(std::chrono::seconds(2));
    finishAnimations();
    EXPECT_TRUE(marks(*holder).empty());

    // Signed out: the login sheet, no request, no mark.
    QAVLoginUtil::setLoginState(false);
    ASSERT_TRUE(tap(like));
    EXPECT_EQ(sentCount("topic/praise.json"), 1u);
    EXPECT_TRUE(marks(*holder).empty());
    EXPECT_EQ(findAll<QAVSheetView>(window()).size(), 1u);
}

TEST_F(PostActionsTest, UnlikingAtZeroStaysAtZeroAndAFailedLikePutsTheLookBack) {
    // A post the user likes, which the server counts at 0; another liker is shown too.
    json liked = actionsPost(3, 0, 0, json::array({{{"uid", 7}, {"nick", "我"}}, {{"uid", 8}, {"nick", "阿青"}}}));
    liked["praise"]["ispraise"] = 1;
    auto page = openDetail(liked);
    auto like = findById<ui::Button>(page->view(), "post.like");
    auto holder = findById(page->view(), "post.likeBar");
    ASSERT_TRUE(like && holder);
    EXPECT_EQ(like->imageForState(ui::Normal), ui::Image::named("赞已点击"));
    EXPECT_EQ(likers(*page, Detail::kSectionHooked), (Likers{{"0"}, 2}));
    // Counts below zero are not shown: at 0 an unlike stays 0, sends 2 and shows "-1" in grey.
    ASSERT_TRUE(tap(like));
    auto labels = findAll<ui::Label>(holder);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front()->text(), "-1");
    EXPECT_EQ(labels.front()->textColor(), ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
    answerSent("topic/praise.json");
    EXPECT_EQ(lastSent("topic/praise.json")->param("type"), "2");
    EXPECT_EQ(likers(*page, Detail::kSectionHooked), (Likers{{"0"}, 1}));  // the user's own entry went
    finishAnimations();

    // A failed like: the button and the count come back, no second mark.
    server.replyOnce("topic/praise.json", Reply::httpError(500));
    ASSERT_TRUE(tap(like));
    answerSent("topic/praise.json");
    EXPECT_EQ(like->imageForState(ui::Normal), ui::Image::named("帖子_赞"));
    EXPECT_EQ(marks(*holder).size(), 1u);
    EXPECT_EQ(likers(*page, Detail::kSectionHooked), (Likers{{"0"}, 1}));
    // The count went back to 0: the next like counts 1 and sends a like, not an unlike.
    advance(std::chrono::seconds(2));
    finishAnimations();
    ASSERT_TRUE(tap(like));
    answerSent("topic/praise.json");
    EXPECT_EQ(lastSent("topic/praise.json")->param("type"), "1");
    EXPECT_EQ(likers(*page, Detail::kSectionHooked), (Likers{{"1"}, 2}));
}

// --- Options

TEST_F(PostActionsTest, TheOptionsSheetOffersWhatTheUserMayDo) {
    struct Case {
        int64_t author;
        int64_t self;
        int64_t iscoll;
        bool online;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {3, 7, 0, false, {"收藏", "举报", "取消"}},
        {3, 7, 2, true, {"取消收藏", "举报", "取消", "分享"}},
        {7, 7, 0, true, {"收藏", "举报", "取消", "分享", "修改", "删除"}},
        {0, 0, 0, false, {"收藏", "举报", "取消"}},  // no author id: never own
    };
    for (const auto& c : cases) {
        fnd::UserDefaults::standard()->setInteger(c.self, "selfuid");
        auto page = openDetail(actionsPost(c.author, 1, c.iscoll));
        fnd::UserDefaults::standard()->setBool(c.online, "Products_Online");
        openOptions(*page);
        EXPECT_EQ(sheetTitles(), c.titles) << c.author << " " << c.iscoll;
        ASSERT_TRUE(pressAlertButton("取消"));
    }
}

TEST_F(PostActionsTest, FavouriteReportAndEditGoThroughTheSheet) {
    auto page = openDetail(actionsPost(7, 1, 2));
    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("取消收藏"));
    answerSent("topic/collect.json");
    EXPECT_EQ(lastSent("topic/collect.json")->param("type"), "2");
    EXPECT_EQ(hudTexts(*page), std::vector<std::string>{"取消收藏"});
    advance(std::chrono::seconds(3));
    openOptions(*page);
    EXPECT_EQ(sheetTitles().front(), "收藏");
    ASSERT_TRUE(pressAlertButton("收藏"));
    answerSent("topic/collect.json");
    EXPECT_EQ(lastSent("topic/collect.json")->param("type"), "1");
    advance(std::chrono::seconds(3));
    openOptions(*page);
    EXPECT_EQ(sheetTitles().front(), "取消收藏");

    // Report: an empty text sends nothing; a text goes as reasons.
    ASSERT_TRUE(pressAlertButton("举报"));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<TextInputViewController>(top());
    ASSERT_TRUE(input);
    EXPECT_TRUE(isShown(input->view(), "举报"));
    typeAndSend("");
    EXPECT_EQ(sentCount("topic/report.json"), 0u);
    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("举报"));
    finishAnimations();
    typeAndSend("广告");
    answerSent("topic/report.json");
    EXPECT_EQ(lastSent("topic/report.json")->param("reasons"), "广告");

    // Edit: the composer with the post (once the report's message has gone).
    advance(std::chrono::seconds(3));
    while (top() != page) {
        nav_->popViewController(false);
        finishAnimations();
    }
    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("修改"));
    finishAnimations();
    auto composer = std::dynamic_pointer_cast<SendTopicViewController>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->tid(), nextId_);
    EXPECT_EQ(composer->sendType(), 1);
    EXPECT_TRUE(isShown(composer->view(), "露营装备"));
}

TEST_F(PostActionsTest, DeletingAsksPostsTheNotificationAndPopsLater) {
    auto page = openDetail(actionsPost(7));
    std::vector<fnd::Value> posted;
    std::vector<std::string> hudWhenPosted;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        PostActions::kDelTopicSuccessNotification, [&](const fnd::Notification& n) {
            posted.push_back(n.userInfo);
            hudWhenPosted = hudTexts(*page);
        });
    // Cancelling the confirmation leaves the post alone.
    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("删除"));
    ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->message(), "确定要删除该贴吗?");
    ASSERT_TRUE(pressAlertButton("取消"));
    runUntilIdle();
    EXPECT_EQ(sentCount("topic/del.json"), 0u);

    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("删除"));
    ASSERT_TRUE(pressAlertButton("删除"));
    answerSent("topic/del.json");
    EXPECT_EQ(lastSent("topic/del.json")->param("tid"), tid_);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].get("Tid").intValue(), nextId_);
    EXPECT_TRUE(hudWhenPosted.empty());
    EXPECT_EQ(hudTexts(*page), std::vector<std::string>{"帖子删除成功"});
    advance(std::chrono::milliseconds(1400));
    EXPECT_EQ(top(), page);
    advance(std::chrono::milliseconds(200));
    finishAnimations();
    EXPECT_NE(top(), page);
}

TEST_F(PostActionsTest, LeavingThePageWhileItsRequestsAreOutFreesItAndTheServerStillGetsThem) {
    auto page = openDetail(actionsPost(7, 3, 0, json::array(), "https://www.zarv.cn/t/5", 1, 1));
    const int64_t tid = nextId_;
    std::vector<int64_t> deleted;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        PostActions::kDelTopicSuccessNotification,
        [&](const fnd::Notification& n) { deleted.push_back(n.userInfo.get("Tid").intValue()); });
    const char* paths[] = {"topic/praise.json", "reply/add.json", "topic/del.json"};
    for (const char* path : paths) server.hold(path);

    // A like, the deletion and a reply go out; the user leaves before any answer. (The messages
    // shown while the deletion is out keep taps away: the reply goes out as the input sends it.)
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "post.like")));
    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("删除"));
    ASSERT_TRUE(pressAlertButton("删除"));
    page->replies()->sendReplyDic(fnd::Value(), "路过");
    for (const char* path : paths) runUntil([&] { return server.heldCount(path) == 1; });
    std::weak_ptr<Detail> left = page;
    nav_->popViewController(false);
    finishAnimations();
    page.reset();
    runUntilIdle();
    EXPECT_TRUE(left.expired());

    // The server takes them all; the lists that showed the post are told it is gone.
    for (const char* path : paths) {
        server.release(path);
        answerSent(path);
        EXPECT_EQ(sentCount(path), 1u) << path;
        EXPECT_EQ(lastSent(path)->param("tid"), std::to_string(tid)) << path;
    }
    EXPECT_EQ(lastSent("reply/add.json")->param("c"), "路过");
    EXPECT_EQ(deleted, std::vector<int64_t>{tid});
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(left.expired());
}

// --- Share

TEST_F(PostActionsTest, SharingSendsToTheChosenServiceAndReportsEveryChannel) {
    ui::Application::shared().installApp("weixin");
    ui::Application::shared().installApp("mqqapi");
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    fnd::UserDefaults::standard()->setBool(true, "Products_Online");
    // Before the address arrived nothing opens.
    auto early = openDetail(actionsPost(3, 1, 0, json::array(), ""));
    openOptions(*early);
    ASSERT_TRUE(pressAlertButton("分享"));
    finishAnimations();
    EXPECT_TRUE(findAll<QAVSheetView>(window()).empty());

    auto page = openDetail(actionsPost());
    // The bar's share icons open the sheet too.
    std::shared_ptr<ui::Button> moments;
    for (auto& b : findAll<ui::Button>(page->view()))
        if (b->imageForState(ui::Normal) == ui::Image::named("朋友圈ShareIcon") && isVisible(*b)) moments = b;
    ASSERT_TRUE(moments);
    ASSERT_TRUE(tap(moments));
    ASSERT_EQ(findAll<QAVSheetView>(window()).size(), 1u);
    findAll<QAVSheetView>(window())[0]->removeFromSuperview();
    struct Case {
        std::string title;
        std::string channel;
    };
    const auto tid = tid_;
    for (const auto& c : std::vector<Case>{{"微信", "wx_topic_" + tid}, {"朋友圈", "wx_topic_" + tid}, {"QQ", "qq_topic_" + tid},
                                           {"新浪微博", "wb_topic_" + tid}}) {
        openOptions(*page);
        ASSERT_TRUE(pressAlertButton("分享"));
        finishAnimations();
        auto sheets = findAll<QAVSheetView>(window());
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_TRUE(isShown(sheets[0], "分享到"));
        ASSERT_TRUE(tapText(sheets[0], c.title));
        finishAnimations();
        for (auto& sheet : findAll<QAVSheetView>(window())) sheet->removeFromSuperview();
        answerSent("share/info.json");
        EXPECT_EQ(lastSent("share/info.json")->param("c"), c.channel) << c.title;
    }
    const auto& messages = svc::WeChatApi::shared().messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "露营装备");
    EXPECT_EQ(messages[0].webpageUrl, "https://www.zarv.cn/t/5");
    EXPECT_EQ(messages[0].scene, 0);
    EXPECT_EQ(messages[1].scene, 1);
}

// --- The head picture and the reading time

TEST_F(PostActionsTest, APressOnTheHeadPictureSavesItWithTheMark) {
    json withHead = actionsPost();
    withHead["topic"]["imageText"] = json::array({{{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/p.png"}, {"w", 750}, {"h", 640}}}}});
    auto page = openDetail(withHead);
    // The head picture: the only tagged picture on the page.
    auto heads = findAll<TagImageView>(page->view());
    ASSERT_EQ(heads.size(), 1u);
    auto head = heads[0];
    // No picture yet: nothing.
    ASSERT_TRUE(longPress(head, 2.1));
    runUntilIdle();
    EXPECT_FALSE(ui::StatusBarNotice::current());
    head->setImage(ui::Image::solid(ui::Color::red(), {120, 100}, 1));
    // A press shorter than two seconds does nothing.
    EXPECT_FALSE(longPress(head, 1.5));
    ASSERT_TRUE(longPress(head, 2.1));
    EXPECT_FALSE(head->isUserInteractionEnabled());
    runUntilIdle();
    advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(ui::StatusBarNotice::current());
    EXPECT_EQ(ui::StatusBarNotice::current()->text(), "图片已保存至相册");
    EXPECT_TRUE(head->isUserInteractionEnabled());
    // Saved three times the size of the shown picture, into the app's album.
    int saved = 0;
    for (const auto& album : svc::PhotoLibrary::fetchAssetCollections(svc::PhotoLibrary::kTypeAlbum,
                                                                      svc::PhotoLibrary::kSubtypeUserLibrary))
        for (const auto& asset : svc::PhotoLibrary::fetchAssets(*album))
            if (asset->pixelWidth == 360 && asset->pixelHeight == 300) ++saved;
    EXPECT_EQ(saved, 1);

    // A failed save says so and gives the touches back.
    svc::PhotoLibrary::setChangeFailure("磁盘已满");
    ASSERT_TRUE(longPress(head, 2.1));
    runUntilIdle();
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(ui::StatusBarNotice::current()->text(), "图片保存失败");
    EXPECT_TRUE(head->isUserInteractionEnabled());
}

TEST_F(PostActionsTest, TheReadingTimeIsReportedFromElevenSeconds) {
    struct Case {
        std::chrono::milliseconds stay;
        std::string seconds;  // "" for no report
    };
    for (const auto& c : std::vector<Case>{{std::chrono::milliseconds(10000), ""},
                                           {std::chrono::milliseconds(11000), "11"},
                                           {std::chrono::milliseconds(75000), "75"}}) {
        const size_t sentBefore = sentCount("topic/vs.json");
        const auto wall = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(fnd::RunLoop::main().wallNow().time_since_epoch()).count();
        };
        // The page counts whole seconds from the second its view loaded in (the clock stands while
        // it opens): the stay ends on the second it names.
        const int64_t loadedAt = wall() / 1000 * 1000;
        auto page = openDetail(actionsPost());
        const std::string tid = tid_;
        advance(std::chrono::milliseconds(loadedAt + c.stay.count() - wall()));
        nav_->popViewController(false);
        finishAnimations();
        page.reset();
        nav_.reset();
        runUntilIdle();
        if (c.seconds.empty()) {
            EXPECT_EQ(sentCount("topic/vs.json"), sentBefore) << c.stay.count();
        } else {
            ASSERT_EQ(sentCount("topic/vs.json"), sentBefore + 1) << c.stay.count();
            EXPECT_EQ(lastSent("topic/vs.json")->param("s"), c.seconds);
            EXPECT_EQ(lastSent("topic/vs.json")->param("tid"), tid);
        }
    }
    // A page without a post id sends nothing.
    auto blank = Detail::initWithNibName("TieZiDetailViewController");
    nav_ = showInNavigation(blank, true);
    advance(std::chrono::seconds(30));
    const size_t sentBefore = sentCount("topic/vs.json");
    nav_.reset();
    blank.reset();
    runUntilIdle();
    EXPECT_EQ(sentCount("topic/vs.json"), sentBefore);
}

// --- The video post page

TEST_F(PostActionsTest, TheVideoPageHasItsFootBarOptionsAndReplies) {
    fnd::UserDefaults::standard()->setBool(true, "Products_Online");
    auto page = openVideo(actionsPost(7, 2, 0, json::array(), "https://www.zarv.cn/v/5", 2, 2));
    auto foot = findViewByText(page->view(), "评论:");
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->superview()->superview()->frame(), (ui::Rect{0, ui::Screen::main().bounds().height() - 49, W, 49}));
    // Author: delete but never edit; indices 0 favourite, 1 report, 2 cancel.
    openOptions(*page);
    EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"收藏", "举报", "取消", "分享", "删除"}));
    ASSERT_TRUE(pressAlertButton("取消"));

    // The reply box reads "评论" and the reply is echoed as the last row.
    ASSERT_TRUE(tapText(page->view(), "评论:"));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<TextInputViewController>(top());
    ASSERT_TRUE(input);
    EXPECT_TRUE(isShown(input->view(), "评论"));
    typeAndSend("拍得好");
    auto table = shownTable(page->view());
    runUntil([&] { return table->numberOfRows(Video::kSectionReply) == 3; });
    EXPECT_THAT(rowTexts(*table, {Video::kSectionReply, 2}), ::testing::Contains("拍得好"));
    EXPECT_EQ(lastSent("reply/add.json")->param("tid"), tid_);

    // The comment button puts the first reply half a width below the list's top.
    advance(std::chrono::seconds(2));  // the "回复成功" message has gone
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "post.comment")));
    const auto first = table->rectForRow({Video::kSectionReply, 0});
    EXPECT_EQ(table->contentOffset().y, first.y() - W / 2);

    // Shares report under "vtopic_".
    fnd::UserDefaults::standard()->setInteger(1, "hassina");
    openOptions(*page);
    ASSERT_TRUE(pressAlertButton("分享"));
    finishAnimations();
    ASSERT_TRUE(tapText(window(), "新浪微博"));
    finishAnimations();
    for (auto& sheet : findAll<QAVSheetView>(window())) sheet->removeFromSuperview();
    answerSent("share/info.json");
    EXPECT_EQ(lastSent("share/info.json")->param("c"), "wb_vtopic_" + tid_);

    // Like from the video foot bar: the likers row counts it and shows the user.
    EXPECT_EQ(likers(*page, Video::kSectionLikers), (Likers{{"2", "暂无人对此贴中Zarv"}, 0}));
    auto like = findById<ui::Button>(page->view(), "post.like");
    ASSERT_TRUE(tap(like));
    answerSent("topic/praise.json");
    EXPECT_EQ(likers(*page, Video::kSectionLikers), (Likers{{"3"}, 1}));
    EXPECT_EQ(like->imageForState(ui::Normal), ui::Image::named("赞已点击"));
}

}  // namespace
}  // namespace zarv::test
