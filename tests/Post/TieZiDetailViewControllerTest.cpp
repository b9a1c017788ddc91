/*
 * Checks when a post page asks the server for its post, what it sends, and how scrolling decides
 * whether the normal pop is held. The pages are shown in a navigation controller against the test
 * server, and requests are counted before and after, so each check concerns one page alone.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "Post/TieZiDetailViewController.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

using demo::Reply;

class TieZiDetailViewControllerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
};

TEST_F(TieZiDetailViewControllerTest, LoadsItsPostWithThePushMarkerOnlyFromAPush) {
    // Registered once and used for each page below. The title in it is what the title row must end
    // up showing.
    server.reply("topic/info.json", Reply::envelope(200, "", {{"topic", {{"id", 31}, {"title", "帖子"}}}}));
    struct Case {
        uint64_t fromType;
        std::string banner;
    };
    for (const Case& c : {Case{TieZiDetailViewController::kFromPush, "1"}, Case{10, "0"}, Case{11, "0"}}) {
        SCOPED_TRACE(c.fromType);
        auto page = TieZiDetailViewController::initWithNibName("TieZiDetailViewController");
        page->setFromType(c.fromType);
        page->setTopicNumbel(31);
        const size_t before = sentCount("topic/info.json");
        showInNavigation(page, true);
        // Checked without running the loop first: the request must already be out when the page
        // has been shown.
        ASSERT_EQ(sentCount("topic/info.json"), before + 1);
        EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "31");
        EXPECT_EQ(lastSent("topic/info.json")->param("banner"), c.banner);
        // Waits for the answer and then for idle, so the table has taken in the reply before its
        // row is read.
        runUntil([&] { return lastSent("topic/info.json")->answered; });
        runUntilIdle();
        EXPECT_EQ(rowTexts(*shownTable(page->view()), {TieZiDetailViewController::kSectionTitle, 0}), std::vector<std::string>{"帖子"});
    }

    // A summary handed over gives the id to load.
    auto summary = std::make_shared<TieZiDetailViewController>();
    // Only the summary is set here, no post number, so the 44 sent as tid can come from nowhere
    // else.
    summary->setPassTopicMessage(Post(fnd::Value::dict({{"id", 44}})));
    showInNavigation(summary, true);
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "44");

    // No post id: nothing is asked (the page sends at once when it has one, as above).
    const size_t before = sentCount("topic/info.json");
    showInNavigation(std::make_shared<TieZiDetailViewController>(), true);
    // Gives a delayed request the chance to go out before the count is compared.
    runUntilIdle();
    EXPECT_EQ(sentCount("topic/info.json"), before);
}

TEST_F(TieZiDetailViewControllerTest, HoldsTheNormalPopOnlyWhileScrolledPastThePicture) {
    auto page = std::make_shared<TieZiDetailViewController>();
    showInNavigation(page, true);
    auto table = shownTable(page->view());
    ASSERT_TRUE(table);
    EXPECT_FALSE(page->normalPOP());
    // 0.853125 × 375 = 319.92 points.
    for (auto [y, held] : {std::pair{319.0, false}, {320.0, true}, {600.0, true}, {0.0, false}}) {
        // The offsets are applied in turn to the same table, so the final 0 also proves that the
        // hold is released on scrolling back.
        scrollTo(*table, {0, y});
        EXPECT_EQ(page->normalPOP(), held) << y;
    }
}

}  // namespace
}  // namespace zarv::test
