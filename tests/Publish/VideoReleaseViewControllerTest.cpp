/*
 * Checks the page that previews a finished clip, collects its cover, category and related items,
 * and hands the result back. The fixture writes a real two-second clip, pushes the page over a
 * root and, when asked, a composer, and gathers what the page's block delivers in returned. Tests
 * act through the views and then look at the navigation stack, the clip file and returned. Timers
 * and animations are moved on with advance() and finishAnimations(), while results that arrive in
 * their own time, such as decoded frames, are awaited with runUntil().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Publish/SendTopicViewController.h"
#include "Publish/TabListSelectViewController.h"
#include "Publish/TagScreeningViewController.h"
#include "Publish/VideoCoverChangeViewController.h"
#include "Publish/VideoReleaseViewController.h"
#include "VideoTestSupport.h"
#include "media/AVPlayer.h"
#include "media/ClipWriter.h"
#include "media/PlayerLayer.h"
#include "ui/AlertController.h"
#include "ui/ProgressHUD.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class VideoReleaseViewControllerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // Red for its first second, then green: the first frame tells the default cover.
        clipFile = VideoUtils::tempFileURLCount(AppEnvironment::current(), 0);
        media::ClipWriter::Options o;
        o.width = 64;
        o.height = 64;
        o.seconds = 2;
        o.tone = false;
        // Each pixel takes four bytes, red at offset 0 and green at offset 1. Frames 0 to 9 set
        // red and frame 10 onward green, so the colour of a picture tells which second it came
        // from.
        o.source = [](int n, double, media::Bitmap& p) {
            for (size_t k = 0; k < p.rgba.size(); k += 4) p.rgba[k + (n < 10 ? 0 : 1)] = 220;
        };
        // A fatal failure in SetUp keeps the test body from running, so no test works on a clip
        // that was not written.
        ASSERT_TRUE(media::ClipWriter::write(clipFile, o));
    }
    // The page pushed over a plain root, with the composer between them when asked.
    std::shared_ptr<VideoReleaseViewController> openPage(bool withComposer = false, bool withBlock = true,
                                                         const fs::path& file = {}, bool settle = true) {
        auto page = std::make_shared<VideoReleaseViewController>();
        // An empty path stands for the fixture's clip. The file and the block are in place before
        // the page is pushed.
        page->setVideoURL(file.empty() ? clipFile : file);
        page->setIsSendActNumber(7);
        if (withBlock)
            page->setReturnMessage([this](const std::string& name, ui::ImagePtr cover) { returned.push_back({name, cover}); });
        nav = showInNavigation(std::make_shared<ui::ViewController>());
        if (withComposer) {
            composer = std::make_shared<SendTopicViewController>();
            // With another page above the composer, a return to it must pop past that page, not
            // just one level.
            nav->pushViewController(composer, false);
            nav->pushViewController(std::make_shared<ui::ViewController>(), false);  // a page between
        }
        nav->pushViewController(page, false);
        // Left unsettled, the page is returned before its animations are run to the end, so the
        // broken clip's test can count its one second from the start.
        if (settle) finishAnimations();
        runUntilIdle();
        // The clip's frames come from a worker: its player is ready once the file is open.
        if (settle) runUntil([&] { return !playerShown(*page) || playerShown(*page)->status() != media::AVPlayer::StatusUnknown; });
        return page;
    }
    // The clip's player: the one video layer on the page; null while none shows.
    static std::shared_ptr<media::AVPlayer> playerShown(VideoReleaseViewController& page) {
        const auto layers = findAll<media::PlayerLayer>(page.view());
        // A helper that returns a value cannot use ASSERT_*, so this records the failure and the
        // first layer is still used.
        EXPECT_LE(layers.size(), 1u);
        return layers.empty() ? nullptr : layers.front()->player();
    }
    // The related items' rows (picture, name, remove button), top to bottom.
    static std::vector<std::shared_ptr<ui::View>> itemRows(VideoReleaseViewController& page) {
        auto list = findById<ui::View>(page.view(), "composer.relatedItems");
        std::vector<std::shared_ptr<ui::View>> rows;
        // A row being removed has its touches off while it goes, so this check leaves it out of
        // the count.
        for (const auto& row : list->subviews())
            if (row->isUserInteractionEnabled()) rows.push_back(row);
        // Subview order need not be the order on screen, and names(), tops() and tags() rely on
        // the rows running from top to bottom.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        return rows;
    }
    static std::vector<std::string> names(VideoReleaseViewController& page) {
        std::vector<std::string> out;
        for (const auto& row : itemRows(page))
            for (const auto& v : findAllByTextContaining(row, ""))
                if (!v->displayedText().empty()) out.push_back(v->displayedText());
        return out;
    }
    static std::vector<double> tops(VideoReleaseViewController& page) {
        std::vector<double> out;
        for (const auto& row : itemRows(page)) out.push_back(row->frame().y());
        return out;
    }
    static std::vector<int64_t> tags(VideoReleaseViewController& page) {
        std::vector<int64_t> out;
        for (const auto& row : itemRows(page)) out.push_back(row->tag());
        return out;
    }
    std::string transientMessage(VideoReleaseViewController& page) {
        const auto texts = shownHUDTexts(page.view());
        return texts.empty() ? std::string() : texts.back();
    }
    static void back(VideoReleaseViewController& page) { ASSERT_TRUE(tap(findById(page.view(), "nav.back"))); }
    void TearDown() override {
        // The pages go before the base is torn down, since the page's block still points at this
        // fixture.
        composer.reset();
        nav.reset();
        VideoTest::TearDown();
    }

    // The cover is kept as the pointer that was handed over, so tests can check that it is the
    // very image the page showed.
    struct Returned {
        std::string name;
        ui::ImagePtr cover;
    };
    fs::path clipFile;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<SendTopicViewController> composer;
    std::vector<Returned> returned;
};

TEST_F(VideoReleaseViewControllerTest, DoneHandsBackTheFileNameAndTheFirstFrameAndReturnsToTheComposer) {
    auto page = openPage(true);
    ASSERT_TRUE(buttonTitled(page->view(), "完成"));
    EXPECT_EQ(buttonTitled(page->view(), "完成")->frame(), (ui::Rect{315, 30, 50, 25}));
    EXPECT_EQ(findById<ui::View>(page->view(), "video.preview")->frame().width(), 375 - 174);
    auto player = playerShown(*page);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->rate(), 1);
    // The replay mark shows at the end of the clip, and a tap on it plays it again.
    auto replay = findById<ui::ImageView>(page->view(), "video.playMark");
    EXPECT_TRUE(replay->isHidden());
    // 2.5 s go past the end of the 2 s clip.
    advance(2500ms);
    EXPECT_FALSE(replay->isHidden());
    tap(replay);
    runUntilIdle();
    EXPECT_TRUE(replay->isHidden());
    EXPECT_EQ(player->rate(), 1);

    auto cover = findById<ui::ImageView>(page->view(), "composer.cover")->image();
    ASSERT_TRUE(cover);
    EXPECT_TRUE(near(cover->pixel(32, 32), kRed));
    ASSERT_TRUE(tapText(page->view(), "完成"));
    finishAnimations();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].name, clipFile.filename().string());
    // Pointers are compared: the cover handed back is the same object as the one on the page, not
    // a lookalike.
    EXPECT_EQ(returned[0].cover, cover);
    EXPECT_EQ(nav->topViewController(), composer);
    // Done leaves the file in place: the receiver gets its name, not its contents.
    EXPECT_TRUE(fs::exists(clipFile));
}

TEST_F(VideoReleaseViewControllerTest, WithoutAComposerDoneReturnsToTheRootAndWithoutABlockItDoesNothing) {
    for (bool withBlock : {true, false}) {
        SCOPED_TRACE(withBlock);
        returned.clear();
        auto page = openPage(false, withBlock);
        ASSERT_TRUE(tapText(page->view(), "完成"));
        finishAnimations();
        EXPECT_EQ(returned.size(), withBlock ? 1u : 0u);
        // Both sides are booleans: with a block the page must be gone, without one it must still
        // be on top of the root, two deep.
        EXPECT_EQ(nav->topViewController() == page, !withBlock);
        EXPECT_EQ(nav->viewControllers().size(), withBlock ? 1u : 2u);
        nav.reset();
        page.reset();
        runUntilIdle();
    }
}

TEST_F(VideoReleaseViewControllerTest, AClipWithoutFramesIsDeletedAfterASecondAndThePageReturnsToTheRoot) {
    const auto broken = VideoUtils::tempFileURLCount(AppEnvironment::current(), 0);
    // Plain text in the file makes a clip that holds no video.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(broken, "no frames"));
    auto page = openPage(true, true, broken, false);
    EXPECT_EQ(shownHUDTexts(page->view()), std::vector<std::string>{"视频信息错误"});
    // The message is up at once, but the file lasts the full second: still there at 900 ms, gone
    // at 1000 ms.
    advance(900ms);
    EXPECT_TRUE(fs::exists(broken));
    advance(100ms);
    finishAnimations();
    EXPECT_FALSE(fs::exists(broken));
    // A composer is in the stack, yet this path pops it too and leaves the root alone.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(returned.empty());
}

TEST_F(VideoReleaseViewControllerTest, BackAsksFirstAndGivingUpDeletesTheClip) {
    auto page = openPage(true);
    back(*page);
    finishAnimations();
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(page->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "退出");
    EXPECT_EQ(alert->message(), "是否放弃编辑？这样视频将不被保存");
    ASSERT_TRUE(pressAlertButton("继续编辑"));
    finishAnimations();
    // Going on with the editing must leave both the page and the file as they were, so that the
    // second press of back asks again.
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_TRUE(fs::exists(clipFile));

    back(*page);
    finishAnimations();
    ASSERT_TRUE(pressAlertButton("放弃编辑"));
    finishAnimations();
    EXPECT_FALSE(fs::exists(clipFile));
    EXPECT_EQ(nav->topViewController(), composer);
    EXPECT_TRUE(returned.empty());
}

TEST_F(VideoReleaseViewControllerTest, RelatedItemsStopAtEightAndARemovedRowClosesTheGap) {
    auto page = openPage();
    // One through the item search, as a person adds it.
    ASSERT_TRUE(tapText(page->view(), "添加相关物品"));
    finishAnimations();
    auto search = std::dynamic_pointer_cast<TagScreeningViewController>(nav->topViewController());
    ASSERT_TRUE(search);
    ASSERT_TRUE(typeText("旁轴"));
    runUntil([&] { return rowShowing(*shownTable(search->view()), "复古旁轴相机").has_value(); });  // the item search's results
    ASSERT_TRUE(tapRowShowing(*shownTable(search->view()), "复古旁轴相机"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(names(*page), std::vector<std::string>{"复古旁轴相机"});

    page->addNewArticleNuber(502, "青柚 QY24 微单相机", "");
    page->addNewArticleNuber(503, "拾光 SG35 胶片相机", "");
    // Rows are 50 points high and stacked without gaps, so three rows make a list of 150.
    EXPECT_EQ(tops(*page), (std::vector<double>{0, 50, 100}));
    auto list = findById<ui::View>(page->view(), "composer.relatedItems");
    EXPECT_EQ(list->frame().height(), 150);

    // The first row's remove button: the others move up.
    auto first = itemRows(*page)[0];
    // The remove button is a row's third subview, after the picture and the name. The local first
    // keeps the row alive so that its removal can be checked below.
    tap(std::dynamic_pointer_cast<ui::Button>(first->subviews()[2]));
    EXPECT_FALSE(first->isUserInteractionEnabled());  // it takes no taps while it goes
    advance(300ms);
    finishAnimations();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(tops(*page), (std::vector<double>{0, 50}));
    // The tags follow the new positions, starting from 0 with no gap.
    EXPECT_EQ(tags(*page), (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(list->frame().height(), 100);
    EXPECT_EQ(names(*page), (std::vector<std::string>{"青柚 QY24 微单相机", "拾光 SG35 胶片相机"}));

    // Two items are left, and ids 504 to 509 add six, which makes eight.
    for (int64_t id = 504; id < 510; ++id) page->addNewArticleNuber(id, "物品" + std::to_string(id), "");
    ASSERT_EQ(names(*page).size(), 8u);
    const size_t depth = nav->viewControllers().size();
    ASSERT_TRUE(tapText(page->view(), "添加相关物品"));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), depth);  // no search opens
    EXPECT_EQ(transientMessage(*page), "最多关联8个相关物品");
    EXPECT_EQ(names(*page).size(), 8u);
}

TEST_F(VideoReleaseViewControllerTest, ACoverChosenOnTheCoverPageIsTheOneHandedBackAndTheCategoryRowShowsItsTab) {
    auto page = openPage(true);
    ASSERT_TRUE(tapText(page->view(), "封面"));
    finishAnimations();
    auto coverPage = std::dynamic_pointer_cast<VideoCoverChangeViewController>(nav->topViewController());
    ASSERT_TRUE(coverPage);
    ASSERT_EQ(findAll<CoverProgressBar>(coverPage->view()).size(), 1u);  // the strip of frames
    auto frames = findAll<CoverProgressBar>(coverPage->view()).front();
    // The strip's frames arrive over time; dragging before they are all in could pick a cover from
    // an incomplete strip.
    runUntil([&] { return frames->pickingFramesArrived() == CoverProgressBar::kPickingFrames; });
    drag(frames, {25 + 300, 10}, {25 + 320, 10});  // the end of the clip: green
    ASSERT_TRUE(tapText(coverPage->view(), "完成"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    auto chosen = findById<ui::ImageView>(page->view(), "composer.cover")->image();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(near(chosen->pixel(32, 32), kGreen));

    ASSERT_TRUE(tapText(page->view(), "分类"));
    finishAnimations();
    auto tabs = std::dynamic_pointer_cast<TabListSelectViewController>(nav->topViewController());
    ASSERT_TRUE(tabs);
    // The tabs may not be there when the page opens, so the row is awaited before it is tapped.
    runUntil([&] { return findViewByText(tabs->view(), "穿搭") != nullptr; });
    ASSERT_TRUE(tapText(tabs->view(), "穿搭"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_TRUE(isShown(page->view(), "穿搭"));
    EXPECT_TRUE(isNotShown(page->view(), "选择分类"));

    ASSERT_TRUE(tapText(page->view(), "完成"));
    finishAnimations();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].cover, chosen);
}

}  // namespace
}  // namespace zarv::test
