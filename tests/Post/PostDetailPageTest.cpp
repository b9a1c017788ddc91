/*
 * Drives the post detail page as a user would, through a scripted server, and checks what is on
 * screen and which requests went out. A test usually builds an answer with post(), hands it to
 * open(), which shows the page and returns once the answer is applied, and then scrolls, taps or
 * types. Expectations are read from the shown table, its cells and the top controller of nav_, and
 * requests from the recorded parameters. Time moves only when a test runs the loop, finishes
 * animations or advances the clock, so each action needs its wait before the next check. The
 * server's records, the user defaults, the Spotlight index and the opened addresses are shared, so
 * checks on them compare with an earlier count or clear them first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "AppTest.h"
#include "Core/QAVLoginUtil.h"
#include "Category/VOZedor.h"
#include "Mall/ZarvBuySelectView.h"
#include "Widgets/TagImageView.h"
#include "Widgets/TieZiBuyNowCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/TieZiTextCell.h"
#include "Post/TopicZarvView.h"
#include "Post/VideoShowController.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Core/HeadNavigationView.h"
#include "Core/QAVSheetView.h"
#include "UIDriver.h"
#include "Core/QAVReadHintView.h"
#include "Web/SomeWebViewController.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/UserDefaults.h"
#include "services/SpotlightIndex.h"
#include "ui/ActivityIndicator.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using Page = TieZiDetailViewController;

constexpr double W = 375;
constexpr double H = 667;
// About 319.92 points for the 375 wide screen. Header heights are compared exactly with 102 +
// kPicture, so the factor has to keep all its digits; 0.8531 would give 319.91 and fail.
const double kPicture = W * 0.8531249761581421;

// The default shape is 750 by 500, which is 250 high at the screen's width of 375.
// BodyRowsAreSizedByKind passes 0 for one side to get pictures without a usable ratio.
json picture(int w = 750, int h = 500) { return {{"img", "http://127.0.0.1:1/p.png"}, {"w", w}, {"h", h}}; }
// The ids are predictable: reply 0 has id 900, which the answer tests expect as "pid", and its
// text "回复0" is what an echoed answer must quote.
json reply(int i) {
    return {{"id", 900 + i}, {"c", "回复" + std::to_string(i)}, {"ct", 1718600000000},
            {"user", {{"uid", 100 + i}, {"nick", "用户" + std::to_string(i)}}}};
}
json replies(int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) out.push_back(reply(i));
    return out;
}
// A post reply: the body blocks, with or without related items, a reply count and replies.
json post(json blocks, bool items = true, int replyTotal = 0, int loaded = 0) {
    // The topic id in the answer is 5 for every page, while open() asks for 501, 502 and so on.
    // Checks on "tid" therefore compare with the requested id, not with this one.
    json attachment = {{"topic",
                        {{"id", 5}, {"title", "周末露营装备清单"}, {"imageText", blocks},
                         {"user", {{"uid", 3}, {"nick", "作者"}}},
                         {"imagetags", json::array({{{"name", "帐篷"}, {"left", 20}, {"top", 30}}})}}},
                       {"replytotal", replyTotal},
                       {"reply", replies(loaded)}};
    // The "articleds" entry is what gives a page its item layer. Without it the layer is hidden
    // and the bars stay put while scrolling, even when hiding is asked for.
    if (items)
        attachment["articleds"] = json::array({{{"a", {{"id", 201}, {"name", "帐篷"}}}, {"isattention", 0},
                                                {"p", {{"id", 401}, {"target", 1}, {"type", 0}, {"url", "http://127.0.0.1:1/g"}}}}});
    return attachment;
}
// Enough text rows to scroll past the screen a few times.
json longBody() {
    json blocks = json::array();
    // Every block is text, so none is taken out as the head picture and all 30 stay rows of the
    // body section.
    for (int i = 0; i < 30; ++i) blocks.push_back({{"t", 1}, {"c", "很长的正文第" + std::to_string(i) + "段"}});
    return blocks;
}

// Each test gets a new fixture, so nav_ starts empty and the post ids start again after 500.
// Opening a second page replaces nav_; the earlier page then lives only as long as the test holds
// its own pointer.
class PostDetailPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The pages show posts of the tests' own making, which the server does not hold.
        answerAsCanned("reply/add.json");
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        fnd::UserDefaults::standard()->setBool(true, "firstTieZiDetailViewController");
        fnd::UserDefaults::standard()->setObject(fnd::Value("我"), "selfnick");
    }

    void TearDown() override {
        // Lets go of the navigation controller, and with it the pages only it holds, while the
        // services of AppTest are still up.
        nav_.reset();
        AppTest::TearDown();
    }

    // Each page its own post id, so that no cached copy of an earlier one answers first.
    std::shared_ptr<Page> open(const json& attachment, bool needHidden = false, int code = 200) {
        // The answer is set before the page is shown, because showing it sends the request. The
        // code is a parameter since 200 and another success code such as 201 are applied
        // differently.
        server.reply("topic/info.json", Reply::envelope(code, "", attachment));
        auto page = Page::initWithNibName("TieZiDetailViewController");
        page->setTopicNumbel(++nextId_);
        page->setNeedHidden(needHidden);
        // The count is taken before the page shows. Without it, the wait below could end at once
        // on the answered request of a page opened earlier in the same test.
        const size_t before = sentCount("topic/info.json");
        nav_ = showInNavigation(page, true);
        runUntil([&] { return sentCount("topic/info.json") > before && lastSent("topic/info.json")->answered; });
        // An answered request is not yet an applied one: the loop has to run dry before the rows
        // are rebuilt, and the animations have to end before frames can be compared.
        runUntilIdle();
        finishAnimations();
        return page;
    }
    std::shared_ptr<ui::ViewController> top() { return nav_->topViewController(); }
    // The parts of a page on screen, found by their kind: its bar, its item layer, its foot bar
    // (the bar the reply box is on).
    static std::shared_ptr<HeadNavigationView> bar(const std::shared_ptr<ui::ViewController>& page) {
        // at(0) throws when the page has no such view, so a missing part ends the test here
        // instead of handing on a null pointer. The same goes for layer().
        return findAll<HeadNavigationView>(page->view()).at(0);
    }
    static std::shared_ptr<TopicZarvView> layer(const std::shared_ptr<ui::ViewController>& page) {
        return findAll<TopicZarvView>(page->view()).at(0);
    }
    static std::shared_ptr<ui::View> foot(const std::shared_ptr<ui::ViewController>& page) {
        // The foot bar is reached through its child, the reply field, so the field has to stay a
        // direct subview of the bar.
        return findById(page->view(), "post.replyField")->superview();
    }
    static int64_t rows(Page& page, int64_t section) { return shownTable(page.view())->numberOfRows(section); }
    std::shared_ptr<TieZiReplyCell_2> replyCell(Page& page, int64_t row) {
        // Brings the row on screen before asking for its cell, which matters for far rows such as
        // 24 of 25. This moves the list, so an offset read before the call no longer holds after
        // it. The result is null when the cell is of another kind.
        shownTable(page.view())->scrollToRow({Page::kSectionReply, row}, ui::TableViewScrollPosition::Middle, false);
        return std::dynamic_pointer_cast<TieZiReplyCell_2>(shownTable(page.view())->cellForRow({Page::kSectionReply, row}));
    }
    // Whether the row offers more replies ("打开更多回复 (n篇)").
    static bool showsMore(const std::shared_ptr<ui::View>& cell) {
        // The visibility test is needed because a cell may keep the label in its tree while it is
        // hidden.
        for (auto& v : findAllByTextContaining(cell, "打开更多回复"))
            if (isVisible(*v)) return true;
        return false;
    }
    // The address a video page's player plays.
    static std::string playing(VideoShowController& page) {
        // Gives an empty string while the player has no item, so a page that plays nothing fails
        // the comparison instead of crashing. A page without a player view throws.
        auto player = findAll<XYPlayerView>(page.view()).at(0)->player();
        return player && player->currentItem() ? player->currentItem()->url() : "";
    }
    // The text of the reply input on top.
    std::string inputText() { return findAll<ui::TextView>(top()->view()).at(0)->text(); }
    // Types the text into the reply input on top (after what it holds) and sends it.
    void typeAndSend(const std::string& text) {
        // A fatal assertion in a helper leaves only the helper: the test goes on after a failure
        // here and may report more failures that follow from it.
        ASSERT_TRUE(std::dynamic_pointer_cast<TextInputViewController>(top()));
        // An empty text skips the typing but still presses send, so whatever the input already
        // holds goes out. The failed reply test sends its kept text this way.
        if (!text.empty()) {
            ASSERT_TRUE(typeText(text));
        }
        ASSERT_TRUE(tapText(top()->view(), "发送"));
        runUntilIdle();
        finishAnimations();
    }

    // The number the comment badge of the foot bar shows ("" while it shows none).
    static std::string commentBadge(const std::shared_ptr<ui::ViewController>& page) {
        auto badges = findAll<QAVReadHintView>(page->view());
        // Not fatal, so that the function can still return a string; the size is tested again
        // below to keep badges[0] in range.
        EXPECT_EQ(badges.size(), 1u);
        std::string shown;
        // Joins all texts shown in the badge, so a count split over several labels still reads as
        // one number.
        if (badges.size() == 1)
            for (auto& text : shownTexts(badges[0])) shown += text;
        return shown;
    }
    // Whether the reply row shows its loading wheel turning (while the next page of replies comes).
    static bool loadingMore(const std::shared_ptr<ui::View>& cell) {
        for (auto& wheel : findAll<ui::ActivityIndicator>(cell))
            if (wheel->isAnimating() && isVisible(*wheel)) return true;
        return false;
    }

    // Texts of the page's own transient messages.
    static std::vector<std::string> pageMessages(Page& page) {
        std::vector<std::string> texts;
        // Searches below the page's own view only; a message placed elsewhere in the window is not
        // found.
        for (auto& hud : findAll<ui::ProgressHUD>(page.view())) texts.push_back(hud->labelText());
        return texts;
    }

    std::shared_ptr<ui::NavigationController> nav_;
    // open() adds one before use, so the first page of a test asks for 501.
    int64_t nextId_ = 500;
};

TEST_F(PostDetailPageTest, ShowsTheSummaryAtOnceAndTheBlankTitleForAnId) {
    // Holding the answer keeps all three pages in the state before loading, so what they show
    // comes from the summary or the bare id alone. The release at the end lets the held requests
    // finish.
    server.hold("topic/info.json");
    auto summary = std::make_shared<Page>();
    summary->setPassTopicMessage(Post(fnd::Value::fromJSON(R"({"id": 5, "title": "晒晒新买的帐篷",
        "pics": [{"img": "http://127.0.0.1:1/p.png", "w": 750, "h": 640}], "zarv": {"id": 201, "name": "帐篷"}})")));
    showInNavigation(summary, true);
    EXPECT_EQ(rowTexts(*shownTable(summary->view()), {Page::kSectionTitle, 0}), std::vector<std::string>{"晒晒新买的帐篷"});
    // The head area is 102 + 319.92 = 421.92 high here for a picture of 750 by 640. The next test
    // expects the same for 750 by 500, so the height follows the screen's width and not the
    // picture's shape.
    EXPECT_EQ(shownTable(summary->view())->tableHeaderView()->frame().height(), 102 + kPicture);
    EXPECT_FALSE(layer(summary)->isHidden());
    // The summary names an item, so the layer already shows, but it takes no touches until the
    // post has arrived.
    EXPECT_FALSE(layer(summary)->isUserInteractionEnabled());
    EXPECT_EQ(rows(*summary, Page::kSectionLoading), 1);
    // The loading row is 22 high while the answer is out. Once the post is applied the row stays
    // in its section with height 0, as the next test checks.
    EXPECT_EQ(shownTable(summary->view())->rectForRow({Page::kSectionLoading, 0}).height(), 22);

    // A summary without pictures or item reserves no picture area and hides the layer.
    auto plain = std::make_shared<Page>();
    plain->setPassTopicMessage(Post(fnd::Value::fromJSON(R"({"id": 6, "title": "只有标题"})")));
    showInNavigation(plain, true);
    EXPECT_EQ(shownTable(plain->view())->tableHeaderView()->frame().height(), 45);
    EXPECT_TRUE(layer(plain)->isHidden());

    auto byId = Page::initWithNibName("TieZiDetailViewController");
    byId->setTopicNumbel(5);
    showInNavigation(byId, true);
    // The title row exists before any title is known and holds a single space, not an empty text.
    EXPECT_EQ(rowTexts(*shownTable(byId->view()), {Page::kSectionTitle, 0}), std::vector<std::string>{" "});
    EXPECT_EQ(rows(*byId, Page::kSectionTitle), 1);
    EXPECT_EQ(shownTable(byId->view())->tableHeaderView()->frame().height(), 45);
    EXPECT_TRUE(layer(byId)->isHidden());
    server.release("topic/info.json");
}

// A picture at the front moves into the header and leaves the body, so picture and text give one
// body row. With the text first both blocks stay in the body, giving two rows, and the header
// keeps its plain height of 45.
TEST_F(PostDetailPageTest, AFirstPictureBecomesTheHeadAndTheRepliesAppliesBoth) {
    struct Case {
        const char* name;
        json blocks;
        bool items;
        double header;
        int64_t bodyRows;
    };
    const json text = {{"t", 1}, {"c", "正文"}};
    const Case cases[] = {
        {"picture first, items", json::array({{{"t", 2}, {"pic", picture()}}, text}), true, 102 + kPicture, 1},
        {"text first, no items", json::array({text, {{"t", 2}, {"pic", picture()}}}), false, 45, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(post(c.blocks, c.items));
        EXPECT_EQ(shownTable(page->view())->tableHeaderView()->frame().height(), c.header);
        EXPECT_EQ(rows(*page, Page::kSectionBody), c.bodyRows);
        EXPECT_EQ(rows(*page, Page::kSectionLoading), 1);
        EXPECT_EQ(shownTable(page->view())->rectForRow({Page::kSectionLoading, 0}).height(), 0);
        EXPECT_EQ(rows(*page, Page::kSectionHooked), 1);
        EXPECT_EQ(layer(page)->isHidden(), !c.items);
    }

    // Goods and related posts: a title row each, then goods rows of 120 and pairs of posts.
    json attachment = post(json::array({text}));
    attachment["product"] = json::array({{{"id", 1}}, {{"id", 2}}, {{"id", 3}}});
    attachment["ptopic"] = json::array();
    for (int i = 0; i < 7; ++i) attachment["ptopic"].push_back({{"id", 70 + i}, {"title", "相关"}});
    auto page = open(attachment);
    // Three goods and a title row make 4.
    EXPECT_EQ(rows(*page, Page::kSectionGoods), 4);
    EXPECT_EQ(shownTable(page->view())->rectForRow({Page::kSectionGoods, 2}).height(), 120);
    // Seven posts in pairs need four rows, the last one half filled, and the title row makes 5.
    EXPECT_EQ(rows(*page, Page::kSectionRelated), 5);
}

TEST_F(PostDetailPageTest, TagsAndSpotlightComeOnlyWithAFreshReply) {
    // The index is shared by the whole process; an entry left by an earlier test would break the
    // check for emptiness below. For the same reason the 201 page has to come before the 200 page,
    // which adds an entry.
    svc::SpotlightIndex::defaultIndex().deleteAllSearchableItems({});
    auto first = open(post(json::array({{{"t", 2}, {"pic", picture()}}, {{"t", 1}, {"c", "正文"}}})), false, 201);
    // A success with another code applies the post but neither the tags nor the index entry.
    EXPECT_EQ(shownTable(first->view())->numberOfRows(Page::kSectionBody), 1);
    auto firstHead = findAll<TagImageView>(first->view());
    ASSERT_EQ(firstHead.size(), 1u);
    EXPECT_EQ(firstHead[0]->tagModels().size(), 0u);
    // Gives a late index entry the chance to turn up before the index is expected to be empty.
    runUntilIdle();
    EXPECT_TRUE(svc::SpotlightIndex::defaultIndex().items().empty());

    auto fresh = open(post(json::array({{{"t", 2}, {"pic", picture()}}})), false, 200);
    auto freshHead = findAll<TagImageView>(fresh->view());
    ASSERT_EQ(freshHead.size(), 1u);
    EXPECT_EQ(freshHead[0]->tagModels().size(), 1u);
    // The entry may arrive after the page has settled, so the test waits for it instead of looking
    // once.
    runUntil([] { return !svc::SpotlightIndex::defaultIndex().items().empty(); });
}

TEST_F(PostDetailPageTest, ScrollingDownHidesTheBarsOnlyWithHidingAndItems) {
    auto page = open(post(longBody()), true);
    // The reference outlives the temporary pointer because the page's view keeps the table; the
    // page has to stay held for as long as the table is used.
    auto& table = *shownTable(page->view());
    // The locals take the names of the fixture's helpers, and inside its own initializer a local
    // already hides the helper. That is why this-> is needed here and below.
    auto bar = this->bar(page);
    auto foot = this->foot(page);
    auto layer = this->layer(page);
    auto back = findById(page->view(), "post.floatingBack");
    // Hidden means all parts at once. The foot bar starts at the screen's lower edge, the bar has
    // moved up 45 points so that 20 remain, the layer has followed the bar's edge to 20, and the
    // floating back button stands half transparent at the bottom.
    auto hidden = [&] {
        return foot->frame().y() == H && bar->frame().maxY() == 20 && back->alpha() == 0.5 && back->frame().maxY() == H &&
               layer->frame().y() == 20;
    };
    // Shown, the foot bar takes the last 49 points, from 618 to 667, and the layer starts at the
    // bar's lower edge, 65.
    auto shown = [&] { return foot->frame().y() == H - 49 && bar->frame().maxY() == 65 && back->alpha() == 0 && layer->frame().y() == 65; };
    struct Step {
        double y;
        bool hidden;
    };
    // Down past 50 hides; a small way up keeps it hidden; more than 15 up shows; down again hides;
    // back near the top shows.
    // Each step is one scroll event, as a quick flick gives.
    for (auto [y, h] : {Step{40, false}, Step{300, true}, Step{290, true}, Step{270, false}, Step{600, true}, Step{30, false}}) {
        table.setContentOffset({0, y});
        finishAnimations();
        EXPECT_TRUE(h ? hidden() : shown()) << y;
    }
    // Within 50 of the end shows the bars too.
    scrollTo(table, {0, 600});
    finishAnimations();
    ASSERT_TRUE(hidden());
    // This offset stops 20 points short of the lowest position, inside the 50 that count as the
    // end.
    scrollTo(table, {0, table.contentSize().height - table.frame().height() - 20});
    finishAnimations();
    EXPECT_TRUE(shown());

    // Without hiding, or without items, the bars stay; the layer follows a pull beyond the top.
    for (auto [needHidden, items] : {std::pair{false, true}, {true, false}}) {
        auto still = open(post(longBody(), items), needHidden);
        scrollTo(*shownTable(still->view()), {0, 600});
        finishAnimations();
        EXPECT_EQ(this->foot(still)->frame().y(), H - 49);
        EXPECT_EQ(this->bar(still)->frame().maxY(), 65);
        scrollTo(*shownTable(still->view()), {0, -30});
        // Pulling the list 30 points beyond its top moves the layer down by as much, 65 + 30 = 95,
        // while the bar stays. This holds for the page without items too, whose layer is hidden
        // but still moves.
        EXPECT_EQ(this->layer(still)->frame().y(), 95);
    }

    // The bar slid away shows nothing of its share strip: the strip lies under the bar's cover.
    fnd::UserDefaults::standard()->setBool(true, "Products_Online");
    auto sharing = open(post(longBody()), true);
    auto sharingBar = this->bar(sharing);
    // The first page was opened before the switch was set, so its bar gives the number of subviews
    // without the strip. The sharing bar must have exactly one more.
    const size_t plain = bar->subviews().size();
    ASSERT_EQ(sharingBar->subviews().size(), plain + 1);
    shownTable(sharing->view())->setContentOffset({0, 300});
    finishAnimations();
    ASSERT_EQ(sharingBar->frame().maxY(), 20);
    // The last subview is drawn on top. With the bar slid up to 20, only its lowest 20 points are
    // on screen, and the opaque cover has to fill exactly that part to keep the strip from showing
    // through.
    EXPECT_EQ(sharingBar->subviews().back(), sharingBar->makeView());
    EXPECT_EQ(sharingBar->makeView()->alpha(), 1);
    EXPECT_EQ(sharingBar->makeView()->frame(), ui::Rect(0, sharingBar->frame().height() - 20, 375, 20));
}

// The floating back button shows in the bottom-left corner while the list scrolls down; at the
// end of the list the last reply (its avatar included) lies clear of it and of the foot bar.
TEST_F(PostDetailPageTest, TheLastReplyScrollsClearOfTheFloatingBackButton) {
    auto page = open(post(longBody(), true, 12, 12), true);
    auto& table = *shownTable(page->view());
    auto back = findById(page->view(), "post.floatingBack");
    scrollTo(table, {0, 600});
    finishAnimations();
    ASSERT_EQ(back->alpha(), 0.5);
    reachBottom(table);
    finishAnimations();
    auto last = findViewByText(page->view(), "回复11");
    ASSERT_TRUE(last);
    // The row's rectangle is in the coordinates of the scrolled content, so it is converted to the
    // page's before it is compared with the button and the foot bar.
    const ui::Rect row = table.convertRectTo(table.rectForRow({Page::kSectionReply, 11}), page->view().get());
    // Makes sure that the text found really sits in row 11, the last of twelve, so the distances
    // below are measured from the right row.
    ASSERT_TRUE(row.contains(last->convertRectTo(last->bounds(), page->view().get()).origin));
    // Which control shows at the end of the list depends on the bars' state, so each is checked
    // only while it is on screen; the row must end above it.
    if (back->alpha() > 0) {
        EXPECT_LE(row.maxY(), back->frame().y());
    }
    if (foot(page)->frame().y() < H) {
        EXPECT_LE(row.maxY(), foot(page)->frame().y());
    }
}

TEST_F(PostDetailPageTest, BodyRowsAreSizedByKind) {
    // The list opens with a text so that no picture is taken as the head and the row numbers equal
    // the block numbers, all twelve of them.
    json blocks = json::array({
        {{"t", 1}, {"c", "开头"}},
        {{"t", 2}, {"pic", picture()}},
        {{"t", 2}, {"pic", picture()}},
        {{"t", 1}, {"c", "正文"}},
        {{"t", 2}, {"pic", picture(0, 500)}},
        {{"t", 3}, {"video", {{"url", "x"}, {"pic", picture(750, 0)}}}},
        {{"t", 4}, {"product", {{"type", 1}}}},
        {{"t", 4}, {"product", {{"type", 4}}}},
        {{"t", 4}, {"product", {{"type", -1}}}},
        {{"t", 9}},
        {{"t", 0}},
        {{"t", 6}, {"b", "看看"}, {"c", "http://127.0.0.1:1/w"}},
    });
    auto page = open(post(blocks));
    const double W = shownTable(page->view())->bounds().width();
    const int unsupported = TieZiTextCell::tieZiTextCellHeight(PostBlock(PostBodyRows::unknownBlock()), W);
    // Both full pictures are 250 high at this width, yet the one followed by another picture gets
    // 255 and the one followed by text 270. A picture without width and a video cover without
    // height get 0. Product type 1 gets 65 and the web link 68; product types 4 and -1 and block
    // types 9 and 0 all take the height of the unknown block's text.
    const int expected[] = {TieZiTextCell::tieZiTextCellHeight(PostBlock(fnd::Value::fromJSON(blocks[0].dump())), W), 255, 270,
                            TieZiTextCell::tieZiTextCellHeight(PostBlock(fnd::Value::fromJSON(blocks[3].dump())), W), 0, 0, 65,
                            unsupported, unsupported, unsupported, unsupported, 68};
    ASSERT_EQ(rows(*page, Page::kSectionBody), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(shownTable(page->view())->rectForRow({Page::kSectionBody, i}).height(), expected[i]) << i;
    auto textOf = [&](int row) -> ::testing::AssertionResult {
        // Scrolls first, since the lower rows start off screen, and returns a failure with a
        // message instead of using a null cell when the row is of another kind.
        shownTable(page->view())->scrollToRow({Page::kSectionBody, row}, ui::TableViewScrollPosition::Middle, false);
        auto cell = std::dynamic_pointer_cast<TieZiTextCell>(shownTable(page->view())->cellForRow({Page::kSectionBody, row}));
        return cell ? isShown(cell, "未知功能,点击跳转AppStore升级最新版本") : ::testing::AssertionFailure() << "(no text row)";
    };
    for (int row : {7, 8, 9, 10}) EXPECT_TRUE(textOf(row)) << row;
    EXPECT_TRUE(std::dynamic_pointer_cast<TieZiBuyNowCell>(shownTable(page->view())->cellForRow({Page::kSectionBody, 6})));
}

TEST_F(PostDetailPageTest, BodyTapsLeadWhereTheirKindSays) {
    json blocks = json::array({
        {{"t", 1}, {"c", "开头"}},
        {{"t", 2}, {"pic", picture()}},
        {{"t", 5}},
        {{"t", 5}, {"topic", {{"id", 77}}}},
        {{"t", 8}, {"vtopic", {{"id", 88}, {"video", {{"url", "http://127.0.0.1:1/v.mov"}}}}}},
        {{"t", 9}},
        {{"t", 4}, {"product", {{"id", 55}, {"target", 0}}}},
    });
    auto page = open(post(blocks));
    // The list of opened addresses belongs to the shared application and may already hold some, so
    // only the growth by one is checked.
    const size_t urls = ui::Application::shared().openedURLs().size();
    auto select = [&](int row) {
        shownTable(page->view())->userSelectRow({Page::kSectionBody, row});
        advance(std::chrono::seconds(1));
        finishAnimations();
    };
    auto back = [&] {
        nav_->popViewController(false);
        advance(std::chrono::seconds(1));
        finishAnimations();
    };
    select(0);
    EXPECT_EQ(top(), page);
    select(1);
    auto photo = std::dynamic_pointer_cast<PhotoOneShowViewController>(top());
    ASSERT_TRUE(photo);
    // The viewer shows the picture from the block's address.
    std::vector<std::string> pictures;
    for (auto& picture : findAll<ui::ImageView>(photo->view())) pictures.push_back(picture->imageURL());
    EXPECT_THAT(pictures, ::testing::Contains("http://127.0.0.1:1/p.png"));
    back();
    // Checked before the next tap, so that the message found after row 2 can only come from that
    // row, a type 5 block without its "topic".
    EXPECT_TRUE(pageMessages(*page).empty());
    select(2);
    EXPECT_EQ(pageMessages(*page), std::vector<std::string>{"信息错误"});
    select(3);
    auto linked = std::dynamic_pointer_cast<Page>(top());
    ASSERT_TRUE(linked && linked != page);
    // Posts linked from the body open with origin 20 and body videos with 2, whereas the related
    // posts further down the page use 21 for both kinds.
    EXPECT_EQ(linked->fromType(), 20u);
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "77");
    EXPECT_TRUE(linked->hidesBottomBarWhenPushed());
    back();
    // (The video post is the test's own: its page plays nothing once the server says so.)
    server.hold("topic/vInfo.json");
    select(4);
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->fromType(), 2u);
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "88");
    // The answer for the video post is still held, so the address played must have come from the
    // block itself.
    EXPECT_EQ(playing(*video), "http://127.0.0.1:1/v.mov");
    server.release("topic/vInfo.json");
    back();
    select(5);
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), urls + 1);
    EXPECT_EQ(top(), page);
}

TEST_F(PostDetailPageTest, BuyNowPassesTheLoginGateAndWebLinksOpenOnlyWebAddresses) {
    json blocks = json::array({
        {{"t", 4}, {"product", {{"id", 9}, {"type", 1}, {"title", "手冲壶"}}}},
        {{"t", 6}, {"b", "活动"}, {"c", "http://127.0.0.1:1/w.html"}},
        {{"t", 6}, {"b", "别的"}, {"c", "javascript:alert(1)"}},
    });
    auto page = open(post(blocks));
    auto cellAt = [&](int row) {
        // After a page is popped the table may not have laid out its rows yet; the layout is
        // forced so that the cell asked for exists.
        window()->layoutIfNeeded();
        return shownTable(page->view())->cellForRow({Page::kSectionBody, row});
    };
    auto buy = std::dynamic_pointer_cast<TieZiBuyNowCell>(cellAt(0));
    ASSERT_TRUE(buy);
    // Signed out: the login sheet, no buy sheet.
    QAVLoginUtil::setLoginState(false);
    ASSERT_TRUE(tapText(buy, "立即购买"));
    // The two sheets live in different places: the buy sheet is looked for in the page, the login
    // sheet in the window.
    EXPECT_TRUE(findAll<ZarvBuySelectView>(page->view()).empty());
    auto loginSheets = findAll<QAVSheetView>(window());
    ASSERT_EQ(loginSheets.size(), 1u);
    loginSheets[0]->removeFromSuperview();
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    ASSERT_TRUE(tapText(buy, "立即购买"));
    auto sheets = findAll<ZarvBuySelectView>(page->view());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->fromType(), 20u);
    // Takes the sheet away before the web link below it is tapped.
    sheets[0]->removeFromSuperview();

    auto web = std::dynamic_pointer_cast<TieZiGoToWebCell>(cellAt(1));
    ASSERT_TRUE(web);
    ASSERT_TRUE(tapText(web, "活动"));
    finishAnimations();
    ASSERT_TRUE(std::dynamic_pointer_cast<SomeWebViewController>(top()));
    nav_->popViewController(false);
    auto other = std::dynamic_pointer_cast<TieZiGoToWebCell>(cellAt(2));
    ASSERT_TRUE(tapText(other, "别的"));
    finishAnimations();
    // The link's address uses the javascript scheme, so the tap must leave the page on top.
    EXPECT_EQ(top(), page);
}

TEST_F(PostDetailPageTest, MoreRepliesAppendTheNextPage) {
    // The demo post: 25 replies, 20 with the post, 5 more on the server.
    server.clearReplies("topic/info.json");
    auto page = Page::initWithNibName("TieZiDetailViewController");
    page->setTopicNumbel(20101);
    nav_ = showInNavigation(page, true);
    runUntil([&] { auto s = lastSent("topic/info.json"); return s && s->answered; });
    runUntilIdle();
    ASSERT_EQ(rows(*page, Page::kSectionReply), 20);
    auto last = replyCell(*page, 19);
    ASSERT_TRUE(last);
    ASSERT_TRUE(tapText(last, "打开更多回复 (5篇)"));
    runUntil([&] { return rows(*page, Page::kSectionReply) == 25; });
    auto sent = lastSent("reply/list.json");
    EXPECT_EQ(sent->param("tid"), "20101");
    // The start of the next page is the number of replies already loaded, 20, and not a page
    // number.
    EXPECT_EQ(sent->param("start"), "20");
    EXPECT_EQ(sent->param("size"), "20");
    // The offer has to leave the old last row as well as be absent from the new one, since all 25
    // replies are loaded.
    EXPECT_FALSE(showsMore(replyCell(*page, 19)));
    EXPECT_FALSE(showsMore(replyCell(*page, 24)));
}

TEST_F(PostDetailPageTest, AnEmptyOrFailedMorePageLeavesTheButtonToTapAgain) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed" : "empty");
        auto page = open(post(json::array(), false, 12, 4));
        // Only the first request gets this answer; the second tap's request goes past it to the
        // server's usual one.
        server.replyOnce("reply/list.json", fail ? Reply::httpError(500, "") : Reply::envelope(200, "", {{"reply", json::array()}}));
        auto last = replyCell(*page, 3);
        ASSERT_TRUE(tapText(last, "打开更多回复 (8篇)"));
        // Read right after the tap, before the loop runs, while the request cannot have been
        // answered yet.
        EXPECT_TRUE(loadingMore(last));
        // Taken after the first tap, so it already includes that request and the second tap has to
        // add exactly one. Being relative, it also holds in the second round of the loop.
        const size_t before = sentCount("reply/list.json");
        runUntil([&] { return !loadingMore(replyCell(*page, 3)); });
        // The cell is fetched anew because the row may have been rebuilt when loading ended; the
        // old pointer could be a cell no longer on screen.
        auto again = replyCell(*page, 3);
        EXPECT_EQ(rows(*page, Page::kSectionReply), 4);
        ASSERT_TRUE(tapText(again, "打开更多回复 (8篇)"));
        EXPECT_EQ(sentCount("reply/list.json"), before + 1);
        // A page that brought nothing must not move the start: four replies are loaded, so the
        // second try asks from 4 again.
        EXPECT_EQ(lastSent("reply/list.json")->param("start"), "4");
        runUntil([&] { return server.requestCount("reply/list.json") == before + 1; });
        runUntil([&] { return !loadingMore(replyCell(*page, 3)); });
    }
}

TEST_F(PostDetailPageTest, RepliesEchoWhenAllAreLoadedAndCountOnOtherwise) {
    // Every reply loaded: the reply is echoed as the new last row.
    auto page = open(post(json::array(), false, 2, 2));
    EXPECT_EQ(commentBadge(page), "2");
    ASSERT_TRUE(tapText(page->view(), "回帖:"));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<TextInputViewController>(top());
    ASSERT_TRUE(input);
    EXPECT_TRUE(isShown(input->view(), "回帖"));
    typeAndSend("好看");
    runUntil([&] { return rows(*page, Page::kSectionReply) == 3; });
    auto sent = lastSent("reply/add.json");
    EXPECT_EQ(sent->param("c"), "好看");
    // The reply goes to the post the page asked for, although the answer calls its topic 5. No
    // "pid" is sent, as this replies to the post and not to another reply.
    EXPECT_EQ(sent->param("tid"), lastSent("topic/info.json")->param("tid"));
    EXPECT_FALSE(sent->hasParam("pid"));
    auto echo = rowTexts(*shownTable(page->view()), {Page::kSectionReply, 2});
    // The echo is the user's own ("我").
    EXPECT_THAT(echo, ::testing::IsSupersetOf({"好看", "我"}));
    // The comment badge counts the reply just sent.
    EXPECT_EQ(commentBadge(page), "3");

    // 5 replies still on the server: no echo, the last row counts 6.
    auto more = open(post(json::array(), false, 9, 4));
    ASSERT_TRUE(tapText(more->view(), "回帖:"));
    finishAnimations();
    typeAndSend("路过");
    runUntil([&] { return commentBadge(more) == "10"; });
    EXPECT_EQ(rows(*more, Page::kSectionReply), 4);
    EXPECT_TRUE(isShown(replyCell(*more, 3), "打开更多回复 (6篇)"));
    EXPECT_EQ(commentBadge(more), "10");
}

TEST_F(PostDetailPageTest, AFailedReplyKeepsItsTextForTheSameTarget) {
    auto page = open(post(json::array(), false, 1, 1));
    server.replyOnce("reply/add.json", Reply::httpError(500, ""));
    // An answer to a reply: the row's reply button.
    ASSERT_TRUE(tapText(replyCell(*page, 0), "回复"));
    finishAnimations();
    typeAndSend("请问多少钱");
    // Waits until no message is on the page any more, which both lets the failure be handled and
    // clears the way for the next tap.
    runUntil([&] { return shownHUDTexts(page->view()).empty(); });
    EXPECT_EQ(rows(*page, Page::kSectionReply), 1);
    EXPECT_EQ(lastSent("reply/add.json")->param("pid"), "900");

    // Another target opens empty; the same one opens with the text.
    ASSERT_TRUE(tapText(page->view(), "回帖:"));
    finishAnimations();
    // The kept text belongs to reply 900, so replying to the post itself must not offer it.
    EXPECT_EQ(inputText(), "");
    nav_->popViewController(false);
    ASSERT_TRUE(tapText(replyCell(*page, 0), "回复"));
    finishAnimations();
    EXPECT_TRUE(isShown(top()->view(), "回复"));
    EXPECT_EQ(inputText(), "请问多少钱");
    // Types nothing and sends the restored text as it is; the request below must carry the same
    // words and the same "pid".
    typeAndSend("");
    runUntil([&] { return rows(*page, Page::kSectionReply) == 2; });
    // An answer to a reply echoes the answered text and author.
    EXPECT_EQ(lastSent("reply/add.json")->param("c"), "请问多少钱");
    EXPECT_EQ(lastSent("reply/add.json")->param("pid"), "900");
    EXPECT_THAT(rowTexts(*shownTable(page->view()), {Page::kSectionReply, 1}), ::testing::IsSupersetOf({"请问多少钱"}));
    EXPECT_FALSE(findAllByTextContaining(replyCell(*page, 1), "回复0").empty());

    // Signed out: neither the reply box nor a row's reply button opens the input.
    advance(std::chrono::seconds(2));
    finishAnimations();
    QAVLoginUtil::setLoginState(false);
    // Both targets are looked up once, before the first tap. Each round removes its login sheet,
    // otherwise the second would count two.
    for (auto target : {findViewByText(page->view(), "回帖:"), findViewByText(replyCell(*page, 0), "回复")}) {
        ASSERT_TRUE(tap(target));
        finishAnimations();
        EXPECT_EQ(top(), page);
        auto sheets = findAll<QAVSheetView>(window());
        ASSERT_EQ(sheets.size(), 1u);
        sheets[0]->removeFromSuperview();
    }
}

TEST_F(PostDetailPageTest, TheCommentButtonLandsOnTheFirstReplyAndLoadsMore) {
    struct Case {
        bool needHidden, items;
        double below;  // where the first reply lands, below the list's top edge
    };
    // With items and no hiding the first reply lands 95 points below the list's top edge; without
    // items it lands 5 points above it, hence the negative value.
    for (auto c : {Case{false, true, 95}, Case{true, false, -5}}) {
        auto page = open(post(longBody(), c.items, 30, 25), c.needHidden);
        const size_t before = sentCount("reply/list.json");
        ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "post.comment")));
        auto& table = *shownTable(page->view());
        EXPECT_EQ(table.rectForRow({Page::kSectionReply, 0}).y() - table.contentOffset().y, c.below);
        // 25 loaded: no next page.
        runUntilIdle();
        EXPECT_EQ(sentCount("reply/list.json"), before);
    }
    // Four of twelve loaded, the last row on screen: the next page comes.
    auto page = open(post(json::array(), false, 12, 4));
    const size_t before = sentCount("reply/list.json");
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "post.comment")));
    EXPECT_EQ(sentCount("reply/list.json"), before + 1);
    runUntilIdle();
    // No reply yet: the button opens the reply input.
    auto empty = open(post(json::array(), false, 0, 0));
    ASSERT_TRUE(tap(findById<ui::Button>(empty->view(), "post.comment")));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<TextInputViewController>(top()));
    // The pages' own requests are answered before the test ends: none holds a page past it.
    runUntilAnswered();
}

TEST_F(PostDetailPageTest, RelatedPostsAndGoodsOpenTheirPages) {
    json attachment = post(json::array());
    attachment["ptopic"] = json::array({{{"id", 71}, {"type", 4}, {"video", {{"url", "http://127.0.0.1:1/v.mov"}}}},
                                        {{"id", 72}, {"type", 1}}});
    attachment["product"] = json::array({{{"id", 55}, {"target", 0}}});
    auto page = open(attachment);
    // Row 0 of the section is its title, so row 1 is the first of the goods.
    shownTable(page->view())->userSelectRow({Page::kSectionGoods, 1});
    finishAnimations();
    EXPECT_EQ(top()->className(), "ShangPinController");
    nav_->popViewController(false);
    shownTable(page->view())->scrollToRow({Page::kSectionRelated, 1}, ui::TableViewScrollPosition::Middle, false);
    // Two related posts share one row, the first after the title. Holding the cell keeps it usable
    // after the first page is pushed and popped, so its second half can be used without another
    // lookup.
    auto pair = std::dynamic_pointer_cast<TieZiOtherTopicCell>(shownTable(page->view())->cellForRow({Page::kSectionRelated, 1}));
    ASSERT_TRUE(pair);
    // (The video post is the test's own: its page plays nothing once the server says so.)
    server.hold("topic/vInfo.json");
    // The left post has type 4 and opens the video page, playing from its own address while the
    // server's answer is held; the right one has type 1 and opens another detail page.
    pair->actionTopic1();
    finishAnimations();
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->fromType(), 21u);
    EXPECT_EQ(playing(*video), "http://127.0.0.1:1/v.mov");
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "71");
    server.release("topic/vInfo.json");
    nav_->popViewController(false);
    pair->actionTopic2();
    finishAnimations();
    auto next = std::dynamic_pointer_cast<Page>(top());
    ASSERT_TRUE(next && next != page);
    EXPECT_EQ(next->fromType(), 21u);
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "72");
    EXPECT_TRUE(next->hidesBottomBarWhenPushed());
}

}  // namespace
}  // namespace zarv::test
