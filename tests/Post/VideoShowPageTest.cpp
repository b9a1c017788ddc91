/*
 * Runs the video post page against the demo server, from the request it sends to its rows, player,
 * traffic question and the pages it opens. open sets up a page, shows it and returns once its
 * request has been answered and the screen is at rest; the small helpers then read the player,
 * start button, alerts and table. Expected row counts are worked out from the server's own answer
 * for the post, so they follow the seed data. The last cases check the address filter and two
 * kinds of row without needing the whole page for most of their checks.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

#include "AppTest.h"
#include "state/ServerState.h"
#include "Core/QAVLoginUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "MediaFixtures.h"
#include "ui/Font.h"
#include "Post/ExceedViewCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Post/TopicZarvView.h"
#include "Post/VideoDesCell.h"
#include "Post/VideoShowController.h"
#include "Widgets/XYPlayerView.h"
#include "Profile/TadeViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "net/Reachability.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using demo::Reply;
using json = nlohmann::json;
using VideoPage = VideoShowController;

// The demo posts: 22000 with related items, goods, links, likers, replies and related posts;
// 22001 without the author row, answered here without its related items.
constexpr int64_t kWithItems = 22000;
constexpr int64_t kWithoutItems = 22001;

class VideoShowPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        // 22001 is a post whose page names no items: the server's page for it, without them.
        json plain = answerFor(kWithoutItems);
        plain["articleds"] = json::array();
        // The handler keeps its own copy of the changed answer. Requests for other posts fall
        // through to the server's data, so only post 22001 loses its items.
        server.onRequest("topic/vInfo.json", [plain](const demo::Request& r) {
            return r.param("tid") == std::to_string(kWithoutItems) ? Reply::envelope(200, "", plain) : Reply::fromData();
        });
    }
    // The server's own page of a post (what the seed makes of it), as a person who is not
    // signed in sees it.
    json answerFor(int64_t tid) {
        demo::Request asked;
        asked.path = "topic/vInfo.json";
        asked.query = {{"tid", std::to_string(tid)}};
        // The state is asked directly and not by a request, so the handler set in SetUp has no
        // part in it. For post 22001 the result therefore still has its items.
        const auto answer = server.state()->answer(asked);
        EXPECT_TRUE(answer);
        // With no answer the caller gets a null value, and the failed check above has already
        // reported it.
        return answer ? json::parse(answer->body)["attachment"] : json();
    }
    // The rows of a list shown with a title row, and of one shown two to a row under it.
    static int64_t titled(const json& list) { return list.empty() ? 0 : static_cast<int64_t>(list.size()) + 1; }
    // The count is rounded up to full pairs and the title row added: 3 posts give 2 + 1 = 3 rows,
    // 4 posts also give 3. An empty list gives 0, without a title row.
    static int64_t twoARow(const json& list) { return list.empty() ? 0 : static_cast<int64_t>(list.size() + 1) / 2 + 1; }
    void TearDown() override {
        // The controller keeps the opened pages alive, so it is let go before the base cleans up.
        nav_.reset();
        AppTest::TearDown();
    }

    // Opens a post as a user would. An empty url means that the opener knows no video address, and
    // from says where the page was opened from.
    std::shared_ptr<VideoPage> open(int64_t tid, const std::string& url = "", uint64_t from = 0) {
        auto page = std::make_shared<VideoPage>();
        // These values are set before the page is shown, because showing it starts the request
        // that uses them.
        page->setTopicNumbel(tid);
        page->setFromType(from);
        page->setVideoURL(url);
        // Some cases open several pages. Without this count the wait below could end at once on
        // the answered request of an earlier page.
        const size_t before = sentCount("topic/vInfo.json");
        nav_ = showInNavigation(page, true);
        runUntil([&] { return sentCount("topic/vInfo.json") > before && lastSent("topic/vInfo.json")->answered; });
        runUntilIdle();
        finishAnimations();
        return page;
    }
    // The page's player: the only one on screen.
    static std::shared_ptr<XYPlayerView> playerOf(VideoPage& page) {
        auto players = findAll<XYPlayerView>(page.view());
        EXPECT_EQ(players.size(), 1u);
        return players.empty() ? nullptr : players.front();
    }
    // The rate the page's player plays at (0: paused or stopped).
    static double rate(VideoPage& page) {
        auto player = playerOf(page);
        // −1 means that there is no player at all, which keeps that apart from 0, a player that
        // stands still.
        return player && player->player() ? player->player()->rate() : -1;
    }
    // Whether the start button over the player shows the playing look.
    static bool startShowsPlaying(VideoPage& page) {
        auto masks = findAll<XYPlayerMaskView>(playerOf(page));
        EXPECT_EQ(masks.size(), 1u);
        // The selected state of the button stands for playing. No mask counts as not playing.
        return !masks.empty() && masks.front()->startBtn()->isSelected();
    }
    // The address the page's player plays.
    static std::string playing(VideoPage& page) {
        auto player = playerOf(page)->player();
        return player && player->currentItem() ? player->currentItem()->url() : "";
    }
    // The traffic question on screen, if any.
    static std::shared_ptr<ui::AlertView> alertShown() {
        auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    static int64_t rows(VideoPage& page, int64_t section) { return shownTable(page.view())->numberOfRows(section); }

    std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(VideoShowPageTest, AsksForThePostWithThePushMarkOnlyFromAPush) {
    // 12 is the only one of the three values that sets the mark; 11 sits right beside it and 0 is
    // the default.
    for (auto [from, banner] : {std::pair{uint64_t{12}, "1"}, {uint64_t{11}, "0"}, {uint64_t{0}, "0"}}) {
        open(kWithItems, "", from);
        auto sent = lastSent("topic/vInfo.json");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->query.find("tid")->second, "22000");
        EXPECT_EQ(sent->query.find("banner")->second, banner) << from;
    }
}

TEST_F(VideoShowPageTest, SectionsFollowThePost) {
    const json answer = answerFor(kWithItems);
    // These two checks guard the data the case rests on: two goods, so that the last is not also
    // the first, and three posts, so that there are at least two rows of them.
    ASSERT_GE(answer["product"].size(), 2u);
    ASSERT_GE(answer["ptopic"].size(), 3u);
    auto page = open(kWithItems);
    EXPECT_EQ(rows(*page, VideoPage::kSectionAuthor), 1);
    EXPECT_EQ(rows(*page, VideoPage::kSectionDes), 1);
    EXPECT_EQ(rows(*page, VideoPage::kSectionWeb), 2);
    EXPECT_EQ(rows(*page, VideoPage::kSectionGoods), titled(answer["product"]));  // the title row and the goods
    EXPECT_EQ(rows(*page, VideoPage::kSectionLikers), 1);
    EXPECT_EQ(rows(*page, VideoPage::kSectionReply), 4);
    EXPECT_EQ(rows(*page, VideoPage::kSectionRelated), twoARow(answer["ptopic"]));  // the title row and two posts a row
    auto table = shownTable(page->view());
    // Row 0 is the title, so the last index is one less than the count: 3 posts give 3 rows, and
    // the last is row 2.
    const int64_t lastRow = twoARow(answer["ptopic"]) - 1;
    // The row is brought on screen before its cell is asked for, so that there is a cell to look
    // at.
    table->scrollToRow({VideoPage::kSectionRelated, lastRow}, ui::TableViewScrollPosition::Middle, false);
    auto last = std::dynamic_pointer_cast<TieZiOtherTopicCell>(table->cellForRow({VideoPage::kSectionRelated, lastRow}));
    ASSERT_TRUE(last);
    // A last row of one post keeps its second place empty.
    EXPECT_EQ(findById(last, "post.otherTopic")->isHidden(), answer["ptopic"].size() % 2 == 1);
    // The last goods row has no bottom line.
    const int64_t lastGoods = titled(answer["product"]) - 1;
    table->scrollToRow({VideoPage::kSectionGoods, lastGoods}, ui::TableViewScrollPosition::Middle, false);
    auto goods = std::dynamic_pointer_cast<ExceedViewCell>(table->cellForRow({VideoPage::kSectionGoods, lastGoods}));
    ASSERT_TRUE(goods);
    EXPECT_TRUE(goods->lineView()->isHidden());

    const json plainAnswer = answerFor(kWithoutItems);
    auto plain = open(kWithoutItems);
    EXPECT_EQ(rows(*plain, VideoPage::kSectionAuthor), 0);  // showCare 0
    EXPECT_EQ(rows(*plain, VideoPage::kSectionGoods), titled(plainAnswer["product"]));
    EXPECT_EQ(rows(*plain, VideoPage::kSectionRelated), twoARow(plainAnswer["ptopic"]));
}

TEST_F(VideoShowPageTest, NoGoodsHideTheWholeGoodsSection) {
    // showCare is 1 here, yet the author row also needs a usable nuser, and a string is none. The
    // lists for goods and related posts are missing altogether, which has to give 0 rows and not a
    // lone title.
    server.reply("topic/vInfo.json", Reply::envelope(200, "", {{"topic", {{"des", "短片"}, {"showCare", 1}, {"nuser", "x"}}}}));
    auto page = open(99);
    EXPECT_EQ(rows(*page, VideoPage::kSectionGoods), 0);
    EXPECT_EQ(rows(*page, VideoPage::kSectionAuthor), 0);  // nuser is no dictionary
    EXPECT_EQ(rows(*page, VideoPage::kSectionRelated), 0);
}

TEST_F(VideoShowPageTest, ThePlayerSitsUnderTheLayerAndShrinksToHalfAsTheListScrolls) {
    // The top is 65, or 65 + 57 = 122 when the folded layer lies above the player. The player is
    // as high as it is wide, except on the 320 by 480 screen with items, where it is 240 high.
    struct Case {
        int64_t tid;
        double width, height, top, side;
    } cases[] = {{kWithItems, 375, 667, 122, 375}, {kWithItems, 320, 480, 122, 240}, {kWithoutItems, 375, 667, 65, 375},
                 {kWithoutItems, 320, 480, 65, 320}};
    for (const auto& c : cases) {
        // The size is set before the page opens, so that the page is laid out for it.
        ui::Screen::main().setSize({c.width, c.height});
        auto page = open(c.tid);
        auto player = playerOf(*page);
        EXPECT_EQ(player->frame(), (ui::Rect{0, c.top, c.width, c.side})) << c.tid << " " << c.height;
        // The table starts level with the player and stops 49 above the bottom: 667 − 122 − 49 =
        // 496.
        EXPECT_EQ(shownTable(page->view())->frame(), (ui::Rect{0, c.top, c.width, c.height - c.top - 49}));
        // The header is as high as the player and keeps that space free, so the first row begins
        // below it.
        EXPECT_EQ(shownTable(page->view())->tableHeaderView()->frame().height(), c.side);
        auto layers = findAll<TopicZarvView>(page->view());
        ASSERT_EQ(layers.size(), 1u);
        // The layer is there for both posts, and is hidden when there are no items.
        EXPECT_EQ(layers[0]->isHidden(), c.tid == kWithoutItems);

        scrollTo(*shownTable(page->view()), {0, 40});
        // Scrolling by 40 takes 40 off the height: 375 becomes 335 and 240 becomes 200. Half the
        // width, 187.5 or 160, is the floor, which the scroll to 900 reaches.
        EXPECT_EQ(player->frame().height(), std::max(c.side - 40, c.width / 2));
        scrollTo(*shownTable(page->view()), {0, 900});
        EXPECT_EQ(player->frame().height(), c.width / 2);
        scrollTo(*shownTable(page->view()), {0, -120});
        // Pulling the list down past its start neither enlarges the player nor moves it.
        EXPECT_EQ(player->frame().height(), c.side);
        EXPECT_EQ(player->frame().origin.y, c.top);
    }
}

TEST_F(VideoShowPageTest, OnWifiOnlyTheOpenersAddressStartsByItself) {
    const std::string clip = localClip(tempDir());
    // The address comes from the opener here, so the page may start it without waiting for the
    // user.
    auto opened = open(kWithItems, clip);
    EXPECT_EQ(playing(*opened), clip);  // never replaced by the post's address
    EXPECT_EQ(rate(*opened), 1);
    EXPECT_TRUE(startShowsPlaying(*opened));
    EXPECT_FALSE(playerOf(*opened)->isPauseByUser());

    auto fromPost = open(kWithoutItems);
    EXPECT_EQ(playing(*fromPost), server.urlFor("video/v3.mov"));
    // The player exists and already holds the post's address, but it waits for the user: its rate
    // is 0 and the button does not show playing.
    ASSERT_TRUE(playerOf(*fromPost)->player());
    EXPECT_EQ(rate(*fromPost), 0);
    EXPECT_FALSE(startShowsPlaying(*fromPost));
}

TEST_F(VideoShowPageTest, OnACellularNetworkEveryAppearanceAsks) {
    // The network kind is set before the page opens, because the question is asked when the page
    // appears.
    net::Reachability::shared()->setStatusForTesting(net::Reachability::ReachableViaWWAN);
    auto page = open(kWithItems, localClip(tempDir()));
    runUntilIdle();
    auto first = alertShown();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "流量使用提示");
    EXPECT_EQ(first->message(), "继续播放，运营商将收取流量费用");
    // The address is known, but nothing plays while the question is open.
    EXPECT_EQ(rate(*page), 0);
    ASSERT_TRUE(pressAlertButton("继续播放"));
    EXPECT_EQ(rate(*page), 1);
    EXPECT_TRUE(startShowsPlaying(*page));

    // Away and back: paused on leaving, asked again on returning.
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    finishAnimations();
    EXPECT_EQ(rate(*page), 0);
    nav_->popViewController(false);
    finishAnimations();
    runUntilIdle();
    ASSERT_TRUE(alertShown());
    // first still holds the old alert, so a different pointer proves that a new question was put
    // up.
    EXPECT_NE(alertShown(), first);
    EXPECT_EQ(alertShown()->title(), "流量使用提示");
    ASSERT_TRUE(pressAlertButton("停止播放"));
    EXPECT_EQ(rate(*page), 0);
    // After a refusal the button has to agree with the player and show the stopped look.
    EXPECT_FALSE(startShowsPlaying(*page));
}

TEST_F(VideoShowPageTest, RelatedPostsOpenTheirKindOfPage) {
    // The first row of related posts holds a picture post and a video post.
    const json related = answerFor(kWithItems)["ptopic"];
    ASSERT_GE(related.size(), 2u);
    // The kinds are checked first, because the case relies on the first post being a picture post
    // (1) and the second a video post (4).
    ASSERT_EQ(related[0]["type"], 1);
    ASSERT_EQ(related[1]["type"], 4);
    const std::string picturePost = std::to_string(related[0]["id"].get<int64_t>());
    const std::string videoPost = std::to_string(related[1]["id"].get<int64_t>());
    const std::string videoUrl = related[1]["video"]["url"];
    auto page = open(kWithItems);
    auto table = shownTable(page->view());
    // Row 0 is the title, so row 1 holds the first two posts; actionTopic1 opens the first and
    // actionTopic2 the second.
    table->scrollToRow({VideoPage::kSectionRelated, 1}, ui::TableViewScrollPosition::Middle, false);
    auto cell = std::dynamic_pointer_cast<TieZiOtherTopicCell>(table->cellForRow({VideoPage::kSectionRelated, 1}));
    ASSERT_TRUE(cell);
    cell->actionTopic2();
    finishAnimations();
    auto video = std::dynamic_pointer_cast<VideoPage>(nav_->topViewController());
    ASSERT_TRUE(video);
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), videoPost);
    // The opened page plays the address given in the related post's record. It gets fromType 0,
    // while the picture page below gets 21.
    EXPECT_EQ(playing(*video), videoUrl);
    EXPECT_EQ(video->fromType(), 0u);
    // Goes back first, so that the second tap again starts from the page that owns the cell.
    nav_->popViewController(false);
    finishAnimations();
    cell->actionTopic1();
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), picturePost);
    EXPECT_EQ(detail->fromType(), 21u);
}

TEST_F(VideoShowPageTest, OnlyWebAndLocalFileAddressesReachThePlayer) {
    // http and https are kept, and file addresses as long as the host is empty or localhost. A
    // file address with another host, and other schemes, are dropped.
    struct Case {
        const char* url;
        bool kept;
    } cases[] = {{"http://127.0.0.1:1/v.mov", true}, {"https://a.example/v.mov", true}, {"file:///tmp/v.mov", true},
                 {"file://localhost/tmp/v.mov", true}, {"file://other.host/v.mov", false}, {"ftp://a.example/v.mov", false},
                 {"javascript:alert(1)", false}};
    for (const auto& c : cases) {
        // A new page for each address, so that one kept earlier cannot hide a refusal.
        VideoPage page;
        page.setVideoURL(c.url);
        // A refused address leaves videoURL empty, so empty has to mean not kept.
        EXPECT_EQ(page.videoURL().empty(), !c.kept) << c.url;
    }
}

TEST_F(VideoShowPageTest, DescriptionRowHeightsAndTheHeadTapWithoutAUser) {
    auto cell = VideoDesCell::create();
    const auto one = fnd::Value::dict({{"des", "短短一行"}});
    const auto two = fnd::Value::dict({{"des", std::string(40, 'x') + "十分钟学会手冲，第一杯就成功了。磨豆、闷蒸、分三段注水，跟着视频做一遍就会。"}});
    cell->setVideoDesCellWithDict(Post(one));
    auto shown = findViewByText(cell, "短短一行");
    ASSERT_TRUE(shown);
    // Less than 30 high means that the short text has stayed on one line.
    EXPECT_LT(shown->frame().height(), 30);
    // One line with its margins; the long text wraps, and its row keeps 9 more under the text.
    EXPECT_DOUBLE_EQ(VideoDesCell::setVideoDesCellHeightWithDict(Post(one), cell->bounds().width()), 43);
    // The long text makes the row 60 higher, 103 against 43: 9 of that is the extra space under
    // wrapped text and 51 the added lines.
    EXPECT_DOUBLE_EQ(VideoDesCell::setVideoDesCellHeightWithDict(Post(two), cell->bounds().width()), 103);

    auto page = open(kWithItems);
    shownTable(page->view())->scrollToRow({VideoPage::kSectionDes, 0}, ui::TableViewScrollPosition::Middle, false);
    auto des = std::dynamic_pointer_cast<VideoDesCell>(shownTable(page->view())->cellForRow({VideoPage::kSectionDes, 0}));
    ASSERT_TRUE(des);
    // The cell has no user to open at this point, so the page on top must stay the same.
    des->headImageClick();
    finishAnimations();
    EXPECT_EQ(nav_->topViewController(), page);
    // With a uid set by hand, the same call now opens that user's page.
    des->setUidNum(1002);
    des->headImageClick();
    finishAnimations();
    ASSERT_TRUE(std::dynamic_pointer_cast<TadeViewController>(nav_->topViewController()));
    // The new page may send its request after it has come on top, so the test waits for it.
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "1002");
}

TEST_F(VideoShowPageTest, GoodsRowsMarkCertifiedGoodsAndSignUps) {
    // The two marks do not depend on each other. accept 1 shows the certified mark, while 2 or no
    // value does not. type 2 gives the sign-up button 去报名, and the other types here give 去购买.
    struct Case {
        json goods;
        bool certified;
        const char* button;
    } cases[] = {{{{"accept", 1}, {"type", 2}}, true, "去报名"}, {{{"accept", 2}, {"type", 0}}, false, "去购买"},
                 {{{"type", 1}}, false, "去购买"}, {{{"accept", 1}, {"type", 3}}, true, "去购买"}};
    // One cell serves all the cases, so each fill has to set or clear what the one before it left.
    auto cell = ExceedViewCell::create();
    for (const auto& c : cases) {
        cell->setExceedViewCellWithDict(Goods(fnd::Value::fromJSON(c.goods.dump())));
        EXPECT_EQ(findById<ui::ImageView>(cell, "card.verifiedMark")->isHidden(), !c.certified) << c.goods.dump();
        EXPECT_TRUE(isShown(cell, c.button)) << c.goods.dump();
    }
    // The row's card behind the goods darkens while the row is pressed.
    auto card = findById(cell, "card.backdrop");
    ASSERT_TRUE(card);
    cell->setHighlighted(true);
    EXPECT_EQ(card->backgroundColor(), ui::Color::rgba(240 / 255.0, 239 / 255.0, 239 / 255.0));
    // Letting go must bring the white back, or a reused row would stay dark.
    cell->setHighlighted(false);
    EXPECT_EQ(card->backgroundColor(), ui::Color::white());
}

}  // namespace
}  // namespace zarv::test
