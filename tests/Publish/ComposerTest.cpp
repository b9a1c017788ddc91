/*
 * Drives the post composer page the way a person would, with taps, typed text and a test clock,
 * then checks what is shown, queued and sent. Each test opens the page through the fixture, which
 * holds the page and its navigation stack for the helpers to work on, so a test that builds its
 * own stack must fill those two fields before calling them. The helpers walk through the text,
 * photo, category and item pages and come back to the composer. Results are read from the rows on
 * screen, from the queue's database tables, from the backup store or from the requests the test
 * server received. The clock moves only when a test advances it, so animations and messages have
 * to be run out before the next step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Core/HeadNavigationView.h"
#include "Home/TopicListViewController.h"
#include "MediaFixtures.h"
#include "PhotoPageTest.h"
#include "Widgets/TagImageView.h"
#include "Publish/DraftManager.h"
#include "Publish/DraftViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "ui/Keyboard.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "services/PhotoLibrary.h"
#include "Publish/SendTopicImageCell.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendTopicTextCell.h"
#include "Publish/SendTopicVideoCell.h"
#include "Publish/SendTopicViewController.h"
#include "Publish/TabListSelectViewController.h"
#include "Publish/TagScreeningViewController.h"
#include "Publish/VideoShotMainViewController.h"
#include "media/PlayerLayer.h"
#include "Reply.h"
#include "SendQueueTestSupport.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "ui/AlertController.h"
#include "ui/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using demo::Reply;
using json = nlohmann::json;
using ::testing::ElementsAre;

// The screen in points for which the expected frames are worked out: a picture is W - 20 = 355
// wide, and the open editor fills what H leaves between the bar and the keyboard.
constexpr double W = 375, H = 667;
// The cover's height on this screen: a picture 355 points wide (the page less 20) at the crop's
// proportions.
constexpr double kCoverH = 302.85936653614044;
// The hint an empty composer shows in its first row.
const char* const kHint = "输入想写的话...";
// A one-line paragraph's row.
constexpr int32_t kTextRowH = 49;

// Makes an asset by hand without adding a photo to the library. Its pixel size is enough for the
// row-height tests, which need the proportions and no image data.
svc::PhotoAssetPtr asset(int w, int h, const std::string& id = "asset-1") {
    auto a = std::make_shared<svc::PhotoAsset>();
    a->localIdentifier = id;
    a->mediaType = 1;
    a->pixelWidth = w;
    a->pixelHeight = h;
    return a;
}

ComposerBlock composerText(const std::string& s) { return ComposerText{s}; }

// Wraps one image as a picture block with media id 0. The argument may be a decoded image, a
// library asset or a plain value such as an address or a library id, and the page treats these
// differently: a decoded image in entry 0 of a backup becomes the cover, the others stay in the
// body.
ComposerBlock composerPicture(ComposerImage image) { return ComposerPicture{{std::move(image)}, 0, {}, {}}; }

// Every video block names the same clip, v.MOV, so the tests vary nothing but the cover's
// description. A test that plays the video has to put that file in the video folder first.
ComposerBlock composerVideo(const fnd::Value& pic) { return ComposerVideo{fnd::Value::dict({{"url", "v.MOV"}, {"pic", pic}})}; }

class ComposerTest : public SendQueueTest {
protected:
    // The fixture lets go of the page and its navigation before the base teardown runs, so these
    // references do not keep them alive through it.
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // Runs the configuration before the page is put on screen, so the setters take effect before
    // the first layout, as they do when another page opens the composer. The result is also kept
    // in the fixture, which is what the other helpers read. A test that opens several pages in
    // turn resets both fields in between.
    std::shared_ptr<SendTopicViewController> open(const std::function<void(SendTopicViewController&)>& configure = {}) {
        page = std::make_shared<SendTopicViewController>();
        if (configure) configure(*page);
        nav = showInNavigation(page, true);
        return page;
    }
    // Null when the page on top is of another type, so asserting the result also proves that the
    // navigation went where it should. It needs nav to be set.
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The page's list of blocks, between the header (title, cover) and the footer (the ways to add a
    // block, the category, the related items).
    std::shared_ptr<ui::TableView> table() { return shownTable(page->view()); }
    // The page's own bar (its title and its two buttons).
    std::shared_ptr<HeadNavigationView> bar() { return findAll<HeadNavigationView>(page->view()).front(); }
    // A failed ASSERT in a void helper leaves the helper and not the calling test, which runs on
    // with the failure recorded. The same holds for the other void helpers below.
    void back() { ASSERT_TRUE(tap(findById(page->view(), "nav.back"))); }
    // The field the keyboard types into: the in-place editor while it is open.
    static std::shared_ptr<ui::TextView> typingInto() { return std::dynamic_pointer_cast<ui::TextView>(ui::View::firstResponder()); }
    // The cover over the title line; null when none shows.
    ui::ImagePtr coverShown() {
        // A cover view can be in the header without being seen, so one that is hidden or has no
        // height is passed over.
        for (const auto& cover : findAll<TagImageView>(table()->tableHeaderView()))
            if (!cover->isHidden() && cover->frame().height() > 0) return cover->showImg();
        return nullptr;
    }
    // Scrolls the row to the top and lays the list out before asking for its cell, so rows below
    // the visible part can be read too. The list stays scrolled there, so a caller that cares
    // about the position must put it back.
    std::shared_ptr<ui::TableViewCell> row(int64_t r) {
        auto t = table();
        t->layoutIfNeeded();
        t->scrollToRow({0, r}, ui::TableViewScrollPosition::Top, false);
        t->layoutIfNeeded();
        return t->cellForRow({0, r});
    }
    // What each row shows: 0 the hint to write, 1 a paragraph, 2 a picture, 3 a video.
    std::vector<int> types() {
        // Reading each row scrolls the list, so the position is kept here and restored after the
        // loop. Without that, calling this between two taps would move what the second tap is
        // aimed at.
        const ui::Point offset = table()->contentOffset();
        std::vector<int> out;
        for (int64_t r = 0; r < table()->numberOfRows(0); ++r) {
            auto cell = row(r);
            // The hint and a real paragraph share one cell type and are told apart by the text
            // shown. A paragraph with exactly the hint's text would therefore count as 0.
            if (std::dynamic_pointer_cast<SendTopicTextCell>(cell))
                out.push_back(isShown(cell, kHint) ? 0 : 1);
            else if (std::dynamic_pointer_cast<SendTopicImageCell>(cell))
                out.push_back(2);
            else if (std::dynamic_pointer_cast<SendTopicVideoCell>(cell))
                out.push_back(3);
            else
                out.push_back(-1);
        }
        table()->setContentOffset(offset);
        table()->layoutIfNeeded();
        return out;
    }
    // The related items listed under the category, top to bottom.
    std::vector<std::string> itemsShown() {
        // The y position goes first in each pair, so the sort gives the order on screen whatever
        // order the view search returns.
        std::vector<std::pair<double, std::string>> rows;
        // The empty search text matches every text view in the footer. What is kept is a label
        // whose grandparent is the related-items list: the label sits in its row and the row in
        // the list, so the row's y is used, not the label's.
        for (const auto& v : findAllByTextContaining(table()->tableFooterView(), ""))
            if (v->superview() && v->superview()->superview() && v->superview()->superview()->accessibilityIdentifier() == "composer.relatedItems")
                if (!v->displayedText().empty()) rows.emplace_back(v->superview()->frame().y(), v->displayedText());
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.second);
        return out;
    }
    // The text page: types text and confirms.
    void addParagraph(const std::string& s) {
        // The buttons that add a block are in the list's footer, so the list is scrolled down
        // before one is tapped.
        reachBottom(*table());
        ASSERT_TRUE(tapText(page->view(), "正文"));
        finishAnimations();
        auto input = top<TextInputViewController>();
        ASSERT_TRUE(input);
        // The tap gives the field the focus, which typeText needs in order to have somewhere to
        // type.
        ASSERT_TRUE(tap(findAll<ui::TextView>(input->view()).front()));
        ASSERT_TRUE(typeText(s));
        ASSERT_TRUE(tapText(input->view(), "完成"));
        finishAnimations();
    }
    // A photo (40 by 30) put in the library, then added as a block through "图片" and the picker;
    // answers the photo's library id.
    std::string addLibraryPicture() {
        advance(1s);
        // The counter gives each photo of a test its own file, library1.jpg, library2.jpg and so
        // on, so a second call does not overwrite the first one's source.
        const auto file = tempDir() / ("library" + std::to_string(++libraryPhotos) + ".jpg");
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(40, 30, 0)));
        std::string id;
        // The change block writes the new id into the local variable, so pending work is run to
        // its end before the id is used.
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { id = r.createAssetFromImageFile(file); });
        runUntilIdle();
        reachBottom(*table());
        // Uses EXPECT from here on because the helper returns a value, and the ASSERT macros can
        // only be used in functions that return void.
        EXPECT_TRUE(tapText(page->view(), "图片"));
        finishAnimations();
        auto picker = top<PhotoSelectViewController>();
        EXPECT_TRUE(picker);
        // EXPECT does not stop the function, so a picker that failed to open has to be caught here
        // before it is dereferenced.
        if (!picker) return id;
        runUntilIdle();
        // Marks the picker's first photo. The id handed back describes the added block only as
        // long as the newest photo is listed first.
        EXPECT_TRUE(markPhoto(picker->view(), 0));
        EXPECT_TRUE(tapText(picker->view(), "完成"));
        finishAnimations();
        return id;
    }
    // The category page and the item search as a person uses them.
    void chooseCategory(const std::string& name) {
        reachBottom(*table());
        ASSERT_TRUE(tapText(page->view(), "分类标签"));
        finishAnimations();
        auto tabs = top<TabListSelectViewController>();
        ASSERT_TRUE(tabs);
        // The categories may arrive after the page has opened, so the test waits for the name to
        // appear before it taps it.
        runUntil([&] { return findViewByText(tabs->view(), name) != nullptr; });
        ASSERT_TRUE(tapText(tabs->view(), name));
        finishAnimations();
    }
    void chooseItem(const std::string& name) {
        reachBottom(*table());
        ASSERT_TRUE(tapText(page->view(), "+ 关联相关物品"));
        finishAnimations();
        auto search = top<TagScreeningViewController>();
        ASSERT_TRUE(search);
        // Typed as a person looks it up: the list without text holds the most hooked items.
        ASSERT_TRUE(typeText(name));
        // The search answers later than the typing, so the tap waits until a row with the name is
        // listed.
        runUntil([&] { return rowShowing(*shownTable(search->view()), name).has_value(); });
        ASSERT_TRUE(tapRowShowing(*shownTable(search->view()), name));
        finishAnimations();
    }
    // The transient message over the page (it goes after 1.5 s).
    std::string overlay() {
        // The texts are read before the clock moves on. The 2 s then outlast the message, so the
        // next check cannot pick up a message left over from this one. With no message showing,
        // the answer is an empty string.
        const auto texts = shownHUDTexts(page->view());
        advance(2s);
        return texts.empty() ? std::string() : texts.back();
    }
    // The queue's database file may not exist before a post has been queued, and that counts as no
    // posts instead of failing the read.
    static size_t queuedPosts() {
        if (!std::filesystem::exists(SendQueueDatabase::filePaths() / SendQueueDatabase::kDatabaseName)) return 0;
        return readQueueRows("SELECT * FROM WaitSendTopicTable").size();
    }

    // The page under test and the stack it is shown in. Almost every helper above dereferences one
    // of them without a check.
    std::shared_ptr<SendTopicViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    int libraryPhotos = 0;
};

// ---- Modes.

TEST_F(ComposerTest, CreateModeHeaderFollowsTheCover) {
    struct Case {
        bool cover;
        std::string preset;
    };
    for (const Case& c : {Case{false, ""}, Case{true, "秋天的第一杯咖啡"}}) {
        SCOPED_TRACE(c.cover);
        open([&](SendTopicViewController& p) {
            p.setSendType(1);
            // With a cover the header gets the picture's height on top of its own 84 points:
            // 302.86 + 84 = 386.86. Without one it is 84.
            if (c.cover) p.setHeadImage(quadrantPhoto(400, 340));
            p.setPreTopicTitle(c.preset);
        });
        EXPECT_TRUE(isShown(bar(), "发布正文"));
        EXPECT_THAT(types(), ElementsAre(0));
        auto head = table()->tableHeaderView();
        EXPECT_DOUBLE_EQ(head->frame().height(), (c.cover ? kCoverH : 0) + 84);
        if (c.cover) {
            // The cover starts 74 points down and ends at 74 + 302.86 = 376.86, which leaves 10
            // points to the header's lower edge.
            EXPECT_EQ(findAll<TagImageView>(head).front()->frame(), (ui::Rect{10, 74, W - 20, kCoverH}));
            EXPECT_TRUE(isVisible(*findById<ui::Button>(page->view(), "composer.coverEdit")));
        }
        // A set title follows the "标题" mark, the hint follows the text mark.
        const std::string shown = c.preset.empty() ? "增加标题" : c.preset;
        EXPECT_TRUE(isShown(head, shown));
        // The mark's text is part of the hint "增加标题", so this check relies on isShown comparing a
        // label's whole text and not looking for a part of it.
        EXPECT_EQ(static_cast<bool>(isShown(head, "标题")), !c.preset.empty());
        ASSERT_TRUE(findViewByText(head, shown));
        EXPECT_DOUBLE_EQ(findViewByText(head, shown)->frame().x(), c.preset.empty() ? 36 : 56);
        // Both references go before the next case, so the new page does not start while the old
        // one is still held.
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, EditModeKeepsWhatItCanShowAndListsEveryRelatedItem) {
    json items = json::array();
    std::vector<std::string> names;
    // Nine items, one more than the composer lets a person add. A post that already has them must
    // still list them all.
    for (int i = 1; i <= 9; ++i) {
        names.push_back("物品" + std::to_string(i));
        items.push_back({{"id", i}, {"name", names.back()}, {"head", ""}});
    }
    // The answer is set before any page opens, because a page opened on an existing post asks for
    // its related items by itself.
    server.reply("topic/topicAllArticle.json", Reply::envelope(200, "", items));
    // types are the rows expected in the body, and headMid is the media id of the cover the page
    // took over, with -1 when it took none over.
    struct Case {
        json body;
        std::vector<int> types;
        int64_t headMid;
        bool cover;
    };
    const json goods = {{"t", 4}, {"goods", {{"id", 1}}}};
    const json serverVideo = {{"t", 3}, {"video", {{"url", "http://x/v.mp4"}, {"mid", 71}, {"pic", {{"img", "http://x/c.jpg"}, {"mid", 72}}}}}};
    const json bareVideo = {{"t", 3}, {"video", {{"url", "http://x/v.mp4"}, {"pic", {{"img", "http://x/c.jpg"}}}}}};
    const json para = {{"t", 1}, {"c", "第一段"}};
    const json pic = {{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/p.jpg"}, {"mid", 9}, {"w", 600}, {"h", 400}}}};
    // In the first body five entries give three rows: the goods entry and one of the two videos
    // leave none. A video that leads the post leaves no row either. A picture that leads the post
    // moves out of the body and becomes the cover: with media id 55 the id is kept for sending,
    // with media id 0 the cover is still shown but the id stays -1.
    const std::vector<Case> cases = {
        {{para, pic, goods, serverVideo, bareVideo}, {1, 2, 3}, -1, false},
        {{serverVideo, para}, {1}, -1, false},
        {{{{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/c.jpg"}, {"mid", 0}}}}, para}, {1}, -1, true},
        {{{{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/c.jpg"}, {"mid", 55}}}}, pic}, {2}, 55, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const json post = {{"id", 8801}, {"title", "旧标题"}, {"tabid", 26}, {"tabname", "美食"}, {"imageText", cases[i].body}};
        open([&](SendTopicViewController& p) {
            p.setTid(8801);
            p.setSendType(1);
            p.setEditTopicMessage(Post(fnd::Value::fromJSON(post.dump())));
        });
        EXPECT_EQ(types(), cases[i].types);
        EXPECT_EQ(page->editHeadMID(), cases[i].headMid);
        EXPECT_DOUBLE_EQ(table()->tableHeaderView()->frame().height(), (cases[i].cover ? kCoverH : 0) + 84);
        EXPECT_EQ(page->tabid(), 26);
        // The title is in the header and the category in the footer, so the list goes to its top
        // for one check and to its bottom for the other. Ending the deceleration keeps the list
        // from moving on between them.
        scrollTo(*table(), table()->minimumContentOffset());
        endDeceleration(*table());
        EXPECT_TRUE(isShown(table()->tableHeaderView(), "旧标题"));
        reachBottom(*table());
        EXPECT_TRUE(isShown(page->view(), "美食"));
        runUntil([&] { return itemsShown().size() == 9; });
        EXPECT_EQ(lastSent("topic/topicAllArticle.json")->method, "POST");
        EXPECT_EQ(lastSent("topic/topicAllArticle.json")->param("tid"), "8801");
        EXPECT_EQ(itemsShown(), names);
        // The footer is 290 points plus 50 for each related item, so nine items give 290 + 450 =
        // 740.
        EXPECT_DOUBLE_EQ(table()->tableFooterView()->frame().height(), 740);
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, ABackupWinsOverAPostRecordAndIsSentAsANewPost) {
    auto cover = quadrantPhoto(300, 256);
    DraftRecord copy;
    // The row holds the post's own fields and imageText its blocks in order. Entry 0 is a decoded
    // picture, so it becomes the cover and two body rows remain.
    copy.row = fnd::Value::dict({{"titleStr", "备份标题"}, {"tabid", 26}, {"topicType", 1}});
    copy.imageText = {composerPicture(cover), composerText("段落"), composerPicture(fnd::Value("gone-id"))};
    open([&](SendTopicViewController& p) {
        // Both records are set so that the title shows which one the page took: "不是它" would mean
        // the post.
        p.setEditTopicMessage(Post(fnd::Value::dict({{"id", 1}, {"title", "不是它"}})));
        p.setDraftTopicMessage(copy);
    });
    EXPECT_TRUE(isShown(page->view(), "备份标题"));
    EXPECT_EQ(page->tabid(), 26);
    reachBottom(*table());
    EXPECT_TRUE(isShown(page->view(), "选择分类"));  // the store keeps no name
    // Compares with the very image given in the backup, so a cover that was reloaded or copied
    // would not pass.
    EXPECT_EQ(coverShown(), cover);
    // 0 stands for a cover that has no media id yet and must be uploaded, unlike the -1 of an
    // edited post whose cover id is not known.
    EXPECT_EQ(page->editHeadMID(), 0);
    EXPECT_THAT(types(), ElementsAre(1, 2));
    // The post record's id 1 must not come through. With tid 0 the backup is sent as a new post,
    // and no related items are requested for it.
    EXPECT_EQ(page->tid(), 0);
    EXPECT_EQ(sentCount("topic/topicAllArticle.json"), 0u);

    // An entry 0 that is no picture (the asset's text) stays a body block.
    copy.imageText = {composerPicture(fnd::Value("gone-id")), composerText("段落")};
    page.reset();
    nav.reset();
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    EXPECT_FALSE(coverShown());
    EXPECT_THAT(types(), ElementsAre(2, 1));
}

// ---- Rows.

TEST_F(ComposerTest, RowHeightsFollowTheBlocks) {
    // A picture or video is as wide as the page less 20 points; 10 points below it (20 when it opens
    // the page without a cover); a picture without a size takes the screen's proportions.
    struct Case {
        const char* name;
        bool cover;
        std::vector<ComposerBlock> blocks;
        std::vector<int32_t> heights;
    };
    // The asset is 4000 by 3000, so at a width of 355 it is 355 * 3000 / 4000 = 266.25 high.
    // Opening the page it gets 20 more and the row is 286; under a cover it gets 10 and the row is
    // 276. The fraction is dropped, because rows have whole heights. A video without a size is
    // taken as square, 355 + 10 = 365, while one of 320 by 240 has the asset's proportions and
    // again gives 276.
    const std::vector<Case> cases = {
        {"asset first without cover", false, {composerPicture(asset(4000, 3000)), composerText("一段话")}, {286, kTextRowH}},
        {"asset first under a cover", true, {composerPicture(asset(4000, 3000))}, {276}},
        {"server size after text", true, {composerText("一段话"), composerPicture(fnd::Value("http://127.0.0.1:1/p.jpg"))},
         {kTextRowH, 651}},
        {"video without size, video with size", true,
         {composerVideo(fnd::Value::dict({{"img", "c"}})), composerVideo(fnd::Value::dict({{"img", "c"}, {"w", 320}, {"h", 240}}))},
         {365, 276}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DraftRecord copy;
        copy.row = fnd::Value::dict({{"titleStr", "t"}});
        // This decoded picture takes entry 0 and becomes the cover, so the case's own blocks start
        // the body and the listed heights do not include it.
        if (c.cover) copy.imageText.push_back(composerPicture(quadrantPhoto(100, 85)));
        // The backup's blocks come in as they are.
        for (const auto& b : c.blocks) copy.imageText.push_back(b);
        open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
        EXPECT_EQ(rowHeights(*table()), c.heights);
        page.reset();
        nav.reset();
    }
}

// The rows' own height operations: a text row's height in a list W wide, and a picture row's
// when the picture's size is not known (the screen's proportions; 10 more after a text).
TEST_F(ComposerTest, TheRowsHeightOperationsGiveTheListsFigures) {
    EXPECT_EQ(SendTopicTextCell::sendTopicTextCell("一段话", 375), kTextRowH);
    // 355 * 667 / 375 is 631.43, and with the 10 points below it the row is 641. After a paragraph
    // there are 10 more, which gives 651.
    EXPECT_EQ(SendTopicImageCell::sendTopicImageCellLastIsText(false), 641);
    EXPECT_EQ(SendTopicImageCell::sendTopicImageCellLastIsText(true), 651);
}

TEST_F(ComposerTest, AParagraphShowsItsLineOnlyAfterAPictureOrVideo) {
    DraftRecord copy;
    copy.imageText = {composerText("一"), composerText("二"), composerPicture(asset(40, 30)), composerText("三")};
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    std::vector<bool> lines;
    // Row 2 is the picture and is left out. Row 0 opens the page and row 1 follows a paragraph, so
    // neither shows a line; row 3 follows the picture and does.
    for (int64_t r : {0, 1, 3}) {
        auto cell = std::dynamic_pointer_cast<SendTopicTextCell>(row(r));
        ASSERT_TRUE(cell);
        lines.push_back(!cell->lineView()->isHidden());
    }
    EXPECT_THAT(lines, ElementsAre(false, false, true));
    auto pictureRow = std::dynamic_pointer_cast<SendTopicImageCell>(row(2));
    ASSERT_TRUE(pictureRow);
    // The picture itself keeps its exact height, 355 * 30 / 40 = 266.25. It is the row around it
    // that is cut to whole points.
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(pictureRow, "composer.picture")->frame().height(), 266.25);
}

TEST_F(ComposerTest, VideoCoversComeFromUpLoadFileThenDraftFileAndASecondVideoStopsTheFirst) {
    const auto upload = CacheManager::upLoadFileFolder();
    fnd::Files::ensureDirectory(upload);
    fnd::Files::ensureDirectory(DraftManager::filePaths());
    // One cover is put in each folder and the third name in neither, so the three rows show the
    // first lookup, the fallback and the case where both fail and no picture appears.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(upload / "c1", quadrantPhoto(32, 24)->jpegData(0.9)));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(DraftManager::filePaths() / "c2", quadrantPhoto(32, 24)->jpegData(0.9)));
    fnd::Files::ensureDirectory(CacheManager::videoFileFolder());
    // A real clip is written here because the rows are played further down, which needs a file
    // that a player can open.
    ASSERT_TRUE(writeClip(CacheManager::videoFileFolder() / "v.MOV", 32, 24, 3));
    DraftRecord copy;
    copy.imageText = {composerText("开头"), composerVideo(fnd::Value::dict({{"img", "c1"}})), composerVideo(fnd::Value::dict({{"img", "c2"}})),
                      composerVideo(fnd::Value::dict({{"img", "none"}}))};
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    std::vector<std::shared_ptr<SendTopicVideoCell>> cells;
    // The cells are held in the vector, so they can still be inspected after the list has scrolled
    // on to other rows.
    for (int64_t r : {1, 2, 3}) cells.push_back(std::dynamic_pointer_cast<SendTopicVideoCell>(row(r)));
    ASSERT_TRUE(cells[0] && cells[1] && cells[2]);
    // Each row's cover picture and the play mark over it.
    std::vector<std::shared_ptr<ui::ImageView>> covers, plays;
    for (const auto& cell : cells) {
        covers.push_back(findById<ui::ImageView>(cell, "video.cover"));
        plays.push_back(findById<ui::ImageView>(cell, "video.icon"));
    }
    EXPECT_TRUE(covers[0]->image());
    EXPECT_TRUE(covers[1]->image());
    EXPECT_FALSE(covers[2]->image());

    // Counts the player layers in a row's video view: one while the row plays, none once it has
    // been stopped.
    auto players = [&](int i) { return findAll<media::PlayerLayer>(cells[i]->showVideoView()).size(); };
    // Collecting the cells left the list at the last row, so the row is brought back on screen
    // before its play mark is tapped.
    row(1);
    ASSERT_TRUE(tap(plays[0]));
    EXPECT_TRUE(covers[0]->isHidden());
    EXPECT_EQ(players(0), 1u);
    row(2);
    ASSERT_TRUE(tap(plays[1]));
    // Starting the second video must undo the first one completely: its cover shows again and its
    // player layer is gone, so no two videos play at once.
    EXPECT_FALSE(covers[0]->isHidden());
    EXPECT_TRUE(covers[1]->isHidden());
    EXPECT_EQ(players(0), 0u);
    EXPECT_EQ(players(1), 1u);
}

// ---- Editing.

TEST_F(ComposerTest, ThePlaceholderGoesWithTheFirstBlockAndNeverReturns) {
    // The page opens with a cover and an empty body, so its single row at first is the hint.
    open([](SendTopicViewController& p) { p.setHeadImage(quadrantPhoto(100, 85)); });
    addParagraph("第一段");
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_THAT(types(), ElementsAre(1));
    addParagraph("");  // an empty text adds nothing
    EXPECT_THAT(types(), ElementsAre(1));

    // "删除" from the row sheet of a picture.
    addLibraryPicture();
    ASSERT_THAT(types(), ElementsAre(1, 2));
    // Tapping a picture row opens a sheet of choices, and the row goes only when "删除" is pressed
    // there.
    ASSERT_TRUE(tap(row(1)));
    ASSERT_TRUE(pressAlertButton("删除"));
    EXPECT_THAT(types(), ElementsAre(1));

    // The paragraph erased in place goes too; the placeholder does not come back.
    ASSERT_TRUE(tap(row(0)));
    advance(1s);
    EXPECT_TRUE(isShown(bar(), "完成"));
    auto backButton = findById<ui::Button>(page->view(), "nav.back");
    EXPECT_TRUE(backButton->isHidden());
    auto editor = typingInto();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "第一段");
    // Replaces the whole text at once. The paragraph is still in the list at this point and is
    // removed when the edit ends.
    editor->setText("");
    ASSERT_TRUE(tapText(bar(), "完成"));  // "完成" only ends the edit
    advance(1s);
    // No row at all, not even the hint. This is how a body that was emptied differs from one that
    // was never filled, which has one row.
    EXPECT_EQ(table()->numberOfRows(0), 0);
    EXPECT_TRUE(isShown(bar(), "发帖"));
    EXPECT_FALSE(backButton->isHidden());
    EXPECT_TRUE(isShown(bar(), "发布正文"));
}

TEST_F(ComposerTest, TheParagraphCloseRule) {
    // type 0 starts from a fresh page whose row is the hint, and type 1 from a backup with one
    // paragraph. before is what the editor must open with, after is what is put into it, and rows
    // is what the list shows once it has closed.
    struct Case {
        const char* name;
        int type;
        std::string before, after;
        std::vector<std::string> rows;
    };
    // Leaving the editor empty has two outcomes: an untouched hint row stays as it is, while a
    // paragraph that was erased takes its row with it.
    const std::vector<Case> cases = {
        {"placeholder typed into", 0, "", "你好", {"你好"}},
        {"placeholder closed empty", 0, "", "", {kHint}},
        {"paragraph changed", 1, "旧", "新", {"新"}},
        {"paragraph unchanged", 1, "旧", "旧", {"旧"}},
        {"paragraph erased", 1, "旧", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DraftRecord copy;
        if (c.type == 1) copy.imageText = {composerText(c.before)};
        if (c.type == 1)
            open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
        else
            open();
        ASSERT_TRUE(tap(row(0)));
        advance(1s);
        auto editor = typingInto();
        ASSERT_TRUE(editor);
        // For the hint row this expects an empty editor: the hint is shown in the list but never
        // handed over as text to edit.
        EXPECT_EQ(editor->text(), c.before);
        editor->setText(c.after);
        ASSERT_TRUE(tapText(bar(), "完成"));
        advance(1s);
        EXPECT_EQ(rowsShown(*table()), c.rows);
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, ATitleTypedAsTheHintIsNoTitle) {
    open();
    // The text to tap in the next round. All three rounds work on one page, so after the first the
    // title itself has taken the place of the hint.
    std::string titleLine = "增加标题";
    // The rounds build on each other. The first sets a title, the second types the hint's own text
    // over it and so clears it, and the third leaves the field empty, which also means no title.
    for (const auto& [typed, set, shown] : std::vector<std::tuple<std::string, bool, std::string>>{
             {"秋天的第一杯咖啡", true, "秋天的第一杯咖啡"}, {"增加标题", false, "增加标题"}, {"", false, "增加标题"}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(tapText(table()->tableHeaderView(), titleLine));
        advance(1s);
        EXPECT_TRUE(isShown(bar(), "标题"));
        ASSERT_TRUE(typingInto());
        typingInto()->setText(typed);
        ASSERT_TRUE(tapText(bar(), "完成"));
        advance(1s);
        auto head = table()->tableHeaderView();
        EXPECT_EQ(static_cast<bool>(isShown(head, "标题")), set);
        EXPECT_TRUE(isShown(head, shown));
        // The icon belongs to the empty title line and gives way to the "标题" mark once a title is
        // set.
        EXPECT_EQ(findById<ui::ImageView>(page->view(), "composer.titleIcon")->isHidden(), set);
        titleLine = shown;
    }
}

TEST_F(ComposerTest, AVideoReturnWritesItsCoverUnderAFreeName) {
    open();
    ASSERT_TRUE(tapText(page->view(), "视频"));
    finishAnimations();
    auto shot = top<VideoShotMainViewController>();
    ASSERT_TRUE(shot);
    // Two clips handed back within one second, and one without a file.
    shot->returnMessage()("clip0.MOV", quadrantPhoto(64, 48));
    shot->returnMessage()("", quadrantPhoto(64, 48));
    shot->returnMessage()("clip1.MOV", quadrantPhoto(64, 48));
    nav->popToViewController(page, false);
    shot.reset();
    // Two rows for three calls: the one with an empty file name adds no block, and further down it
    // is seen to have written no cover either.
    ASSERT_THAT(types(), ElementsAre(3, 3));
    // Each row is as high as its cover's proportions make it (the first, opening the page, 10 points more).
    EXPECT_THAT(rowHeights(*table()), ElementsAre(286, 276));
    std::vector<std::string> names;
    // Reads the whole folder, so it also proves that nothing but the two covers was written there.
    // The order of a directory listing is not defined, hence the sort below.
    for (const auto& entry : std::filesystem::directory_iterator(CacheManager::upLoadFileFolder())) {
        names.push_back(entry.path().filename().string());
        auto bytes = fnd::Files::readFile(entry.path());
        ASSERT_TRUE(bytes);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // file begins with the two bytes that open a JPEG.
        EXPECT_EQ(bytes->rfind("\xFF\xD8", 0), 0u) << "JPEG";
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    // The names are numbers, and the second clip got the next free one after the first. Sorting
    // them as text gives the numeric order as long as both have the same number of digits.
    EXPECT_EQ(std::stoll(names[1]) - std::stoll(names[0]), 1);

    // "放弃编辑" removes the covers it wrote.
    back();
    ASSERT_TRUE(pressAlertButton("放弃编辑"));
    finishAnimations();
    for (const auto& n : names) EXPECT_FALSE(std::filesystem::exists(CacheManager::upLoadFileFolder() / n)) << n;
}

TEST_F(ComposerTest, ReplacingAPictureAndTheCoverGoThroughThePickerAndTheCrop) {
    advance(1s);
    const auto file = tempDir() / "photo.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(40, 30, 0)));
    std::string id;
    svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { id = r.createAssetFromImageFile(file); });
    runUntilIdle();
    // Entry 0 is a cover that is already uploaded, media id 55, and entry 1 is the body's only
    // picture. At 600 by 400 that picture is 236.67 high, and with 20 points below it the row is
    // 256.
    const json post = {{"id", 8801},
                       {"imageText",
                        {{{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/c.jpg"}, {"mid", 55}}}},
                         {{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/p.jpg"}, {"mid", 9}, {"w", 600}, {"h", 400}}}}}}};
    open([&](SendTopicViewController& p) {
        p.setTid(8801);
        p.setEditTopicMessage(Post(fnd::Value::fromJSON(post.dump())));
    });
    // The server picture at its own proportions (600 by 400).
    EXPECT_THAT(rowHeights(*table()), ElementsAre(256));

    // "更换" on the server picture: a single pick without title; the block becomes the asset.
    ASSERT_TRUE(tap(row(0)));
    ASSERT_TRUE(pressAlertButton("更换"));
    finishAnimations();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(isNotShown(picker->view(), "完成"));  // a single pick
    EXPECT_TRUE(isShown(picker->view(), "选择照片"));  // the picker's own title
    runUntilIdle();
    // In a single pick, marking the photo is the whole choice: the picker closes without a confirm
    // button.
    ASSERT_TRUE(markPhoto(picker->view(), 0));
    runUntilIdle();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    // The row now shows the library's photo (40 by 30) and no longer keeps the server's media id.
    EXPECT_THAT(types(), ElementsAre(2));
    EXPECT_THAT(rowHeights(*table()), ElementsAre(286));
    const auto& replaced = std::get<ComposerPicture>(page->messageArray()[0]);
    // A picture's image can be one of several kinds, and get_if gives null unless the block now
    // holds a library asset. The second half of the check below rules out an asset pointer that is
    // itself null.
    const auto* asset = std::get_if<svc::PhotoAssetPtr>(&replaced.imgs.front());
    ASSERT_TRUE(asset && *asset);
    EXPECT_EQ((*asset)->localIdentifier, id);
    EXPECT_EQ(replaced.mid, 0);

    // The cover: "修改封面图", then the crop; back on the composer with a cover to upload.
    EXPECT_EQ(page->editHeadMID(), 55);
    // The button that changes the cover is in the header, so the list is scrolled to its top
    // before the tap.
    auto t = table();
    scrollTo(*t, t->minimumContentOffset());
    endDeceleration(*t);
    const auto before = coverShown();
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "composer.coverEdit")));
    finishAnimations();
    picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(isShown(picker->view(), "修改封面图"));
    runUntilIdle();
    // The same single pick, but for a cover it leads on to the crop page instead of back to the
    // composer.
    ASSERT_TRUE(markPhoto(picker->view(), 0));
    runUntilIdle();
    finishAnimations();
    auto crop = top<PhotoCutViewController>();
    ASSERT_TRUE(crop);
    ASSERT_TRUE(tapText(crop->view(), "确定"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    // The root and the composer. Confirming the crop must take both the picker and the crop page
    // off the stack.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // The id goes from 55 to 0, so the new cover will be uploaded. Had 55 stayed, the post would
    // still point to the old one.
    EXPECT_EQ(page->editHeadMID(), 0);
    ASSERT_TRUE(coverShown());
    EXPECT_NE(coverShown(), before);
}

TEST_F(ComposerTest, TheInPlaceEditorOpensOverItsRow) {
    DraftRecord copy;
    copy.imageText = {composerText("第一段"), composerText("第二段")};
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    auto t = table();
    // The row's place in the list's own coordinates, taken before the tap. With the list's
    // position and scroll offset it gives the spot on the page to which the editor must return.
    const ui::Rect r = t->rectForRow({0, 1});
    ASSERT_TRUE(tap(row(1)));
    const double offset = t->contentOffset().y;
    ASSERT_TRUE(typingInto());
    // Holding the box here keeps it alive after the page has removed it, so its last frame can
    // still be checked.
    auto editor = typingInto()->superview();  // the field's box
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->superview(), page->view());
    advance(1s);  // the keyboard's animation
    // The open editor reaches from y 65, under the bar, down to the top of the keyboard.
    EXPECT_EQ(editor->frame(), (ui::Rect{0, 65, W, H - 65 - ui::Keyboard::shared().height()}));
    EXPECT_TRUE(isShown(bar(), "增加正文"));
    ASSERT_TRUE(tapText(bar(), "完成"));
    advance(1s);
    // Back over the row it came from, then gone.
    EXPECT_DOUBLE_EQ(editor->frame().y(), t->frame().y() + r.y() - offset + 1);
    // Without a superview the editor has left the page, and the test's own reference is what keeps
    // it readable.
    EXPECT_FALSE(editor->superview());
}

// ---- Hand-off.

TEST_F(ComposerTest, ChecksRunInOrderThenThePostGoesToTheQueueAndTheStackReturns) {
    // Both requests are held without an answer, so sending cannot finish and the queued rows are
    // still there when the test reads them.
    server.hold("apiv2/allinone.json");
    server.hold("topic/edit.json");
    open([](SendTopicViewController& p) {
        p.setSendType(1);
        p.setHeadImage(quadrantPhoto(100, 85));
    });
    // Each step supplies what the message before it asked for, and the next attempt then fails on
    // the following check: title, category, related items, content. The steps build on each other,
    // so their order cannot be changed.
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[] {}, "请输入帖子标题"},
        {[&] {
             ASSERT_TRUE(tapText(page->view(), "增加标题"));
             advance(1s);
             ASSERT_TRUE(typingInto());
             typingInto()->setText("秋天的第一杯咖啡");
             ASSERT_TRUE(tapText(bar(), "完成"));
             advance(1s);
         },
         "请选择分类标签"},
        {[&] { chooseCategory("美食"); }, "请关联对应Zarv"},
        {[&] {
             chooseItem("复古旁轴相机");
             chooseItem("拾光 SG35 胶片相机");
             chooseItem("复古旁轴相机");  // twice is sent twice
         },
         "请添加帖子内容"},
    };
    // After every refusal the page must still be on top and the queue empty, so a post that is not
    // complete never gets as far as the database.
    for (const auto& [step, message] : steps) {
        step();
        ASSERT_TRUE(tapText(bar(), "发帖"));
        EXPECT_EQ(overlay(), message);
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_EQ(queuedPosts(), 0u);
    }
    EXPECT_TRUE(isShown(page->view(), "美食"));
    EXPECT_THAT(itemsShown(), ElementsAre("复古旁轴相机", "拾光 SG35 胶片相机", "复古旁轴相机"));
    addParagraph("周末在山里的小店喝到的手冲，分享给大家。");
    const std::string photo = addLibraryPicture();
    // The title, category, items, a paragraph and a picture are now all there, so this attempt
    // gets past every check.
    ASSERT_TRUE(tapText(bar(), "发帖"));
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);  // no opener in the stack: the root

    auto main = readQueueRows("SELECT tid, commid, type, titleStr, topicTags, headImgMID FROM WaitSendTopicTable");
    ASSERT_EQ(main.size(), 1u);
    // tid 0 marks a new post and 4 is the category's id. The tags are the item ids in the order
    // they were chosen, with 5101 twice because that item was picked twice. The last 0 is a cover
    // still to be uploaded.
    EXPECT_THAT(main[0], ElementsAre("0", "4", "1", "秋天的第一杯咖啡", "5101,1050,5101", "0"));
    // Sorted by location, because the order of the blocks is part of the post. A picture is queued
    // with its library id as content, not with its image data.
    auto rows = readQueueRows("SELECT type, content FROM TopicMessageTable ORDER BY location");
    EXPECT_THAT(rows, ElementsAre(ElementsAre("1", "周末在山里的小店喝到的手冲，分享给大家。"), ElementsAre("2", photo)));
    // A new post keeps a backup (written behind the queue's store).
    AppEnvironment::current().sendQueue()->queue().sync([] {});
    EXPECT_EQ(AppEnvironment::current().drafts()->loadDraftTopic().size(), 1u);
}

// A category the opener sets counts as chosen: the checks go on to the related items.
TEST_F(ComposerTest, ACategoryTheOpenerSetsCountsAsChosen) {
    open([](SendTopicViewController& p) {
        p.setSendType(1);
        p.setHeadImage(quadrantPhoto(100, 85));
        // An id without a name is enough: the category check is passed, and the message below is
        // already that of the check after it.
        p.setTabid(4);
    });
    ASSERT_TRUE(tapText(page->view(), "增加标题"));
    advance(1s);
    ASSERT_TRUE(typingInto());
    typingInto()->setText("秋天的第一杯咖啡");
    ASSERT_TRUE(tapText(bar(), "完成"));
    advance(1s);
    ASSERT_TRUE(tapText(bar(), "发帖"));
    EXPECT_EQ(overlay(), "请关联对应Zarv");
    EXPECT_EQ(queuedPosts(), 0u);
}

TEST_F(ComposerTest, AnEditIsSentWithItsPostIdAndNoBackup) {
    // The post is the test's own: its linked items are the canned ones.
    answerAsCanned("topic/topicAllArticle.json");
    server.hold("apiv2/allinone.json");
    server.hold("topic/edit.json");
    const json post = {{"id", 8801}, {"title", "旧标题"}, {"tabid", 26}, {"imageText", {{{"t", 1}, {"c", "正文"}}}}};
    open([&](SendTopicViewController& p) {
        p.setTid(8801);
        p.setSendType(1);
        p.setEditTopicMessage(Post(fnd::Value::fromJSON(post.dump())));
    });
    // The tags are sent from the items listed on the page, so sending before the answer has
    // arrived would queue the post without them.
    runUntil([&] { return itemsShown().size() == 3; });
    ASSERT_TRUE(tapText(bar(), "发帖"));
    finishAnimations();
    // The post keeps its own id and category, and the tags are the ids of the loaded items. The
    // post's body has no leading picture, so the cover's media id is -1, and that does not stop an
    // edit from being sent.
    EXPECT_THAT(readQueueRows("SELECT tid, commid, titleStr, topicTags, headImgMID FROM WaitSendTopicTable"),
                ElementsAre(ElementsAre("8801", "26", "旧标题", "1001,1006,1003", "-1")));
    AppEnvironment::current().sendQueue()->queue().sync([] {});  // where a backup would be written
    EXPECT_TRUE(AppEnvironment::current().drafts()->loadDraftTopic().empty());
}

TEST_F(ComposerTest, TheEighthItemBlocksTheNinthAndRemovingRenumbers) {
    open();
    // The items are added through the page's own method, which fills the list without eight trips
    // through the search page.
    for (int i = 1; i <= 8; ++i) page->addNewArticleNuber(i, "物品" + std::to_string(i), "");
    reachBottom(*table());
    ASSERT_TRUE(tapText(page->view(), "+ 关联相关物品"));
    // The limit is checked when the button is tapped, before the search page opens, so the
    // composer stays on top.
    EXPECT_EQ(overlay(), "最多关联8个相关物品");
    EXPECT_EQ(nav->topViewController(), page);

    // A row: its picture, its name, its remove button.
    auto rowOf = [&](const std::string& name) { return findAllByTextContaining(table()->tableFooterView(), name).front()->superview(); };
    auto removeButton = rowOf("物品1")->subviews()[2];
    ASSERT_TRUE(tap(removeButton));
    // The result is not asserted, since the tap is meant to be refused. If it were taken, a second
    // removal could follow and the list below would come up short.
    tap(removeButton);  // a row going takes no taps
    advance(300ms);
    advance(300ms);
    EXPECT_THAT(itemsShown(), ElementsAre("物品2", "物品3", "物品4", "物品5", "物品6", "物品7", "物品8"));
    std::vector<double> tops;
    std::vector<int64_t> tags;
    for (const char* name : {"物品2", "物品3"}) {
        tops.push_back(rowOf(name)->frame().y());
        tags.push_back(rowOf(name)->tag());
    }
    // The rows move up to close the gap, 50 points apart, and their tags count from 0 again, so
    // each tag still matches the row's place in the list.
    EXPECT_THAT(tops, ElementsAre(0, 50));
    EXPECT_THAT(tags, ElementsAre(0, 1));
    // Seven rows of 50 points. The footer shrinks by the same amount, from 690 to 640.
    EXPECT_DOUBLE_EQ(rowOf("物品2")->superview()->frame().height(), 350);
    EXPECT_DOUBLE_EQ(table()->tableFooterView()->frame().height(), 290 + 350);
}

TEST_F(ComposerTest, LeavingAsksFirstAndReturnsToTheBackupBox) {
    auto box = std::make_shared<DraftViewController>();
    nav = showInNavigation(box, true);
    page = std::make_shared<SendTopicViewController>();
    // A plain page between the box and the composer shows that giving up goes back past it to the
    // box and does not just drop the top page.
    nav->pushViewController(std::make_shared<QAVBaseViewController>(), false);
    nav->pushViewController(page, false);
    finishAnimations();
    back();
    ASSERT_TRUE(pressAlertButton("继续编辑"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    back();
    ASSERT_TRUE(pressAlertButton("放弃编辑"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), box);
}

TEST_F(ComposerTest, AComposedPostArrivesAsOnePublishWithEveryMediaId) {
    // Two photos go into the library first, so that the picker can hand back two pictures from one
    // visit.
    for (int i = 0; i < 2; ++i) {
        advance(1s);
        const auto file = tempDir() / ("photo" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(40, 30, 0)));
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { r.createAssetFromImageFile(file); });
        runUntilIdle();
    }
    // Unlike in the queue tests above, no request is held here, so the queue can upload the media
    // and publish the post.
    open([](SendTopicViewController& p) {
        p.setSendType(1);
        p.setHeadImage(quadrantPhoto(100, 85));
    });
    ASSERT_TRUE(tapText(page->view(), "增加标题"));
    advance(1s);
    ASSERT_TRUE(typeText("秋天的第一杯咖啡"));
    ASSERT_TRUE(tapText(bar(), "完成"));
    advance(1s);
    addParagraph("周末在山里的小店喝到的手冲，分享给大家。");
    reachBottom(*table());
    ASSERT_TRUE(tapText(page->view(), "图片"));
    finishAnimations();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    runUntilIdle();
    ASSERT_TRUE(markPhoto(picker->view(), 0));
    ASSERT_TRUE(markPhoto(picker->view(), 1));
    ASSERT_TRUE(tapText(picker->view(), "完成"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_THAT(types(), ElementsAre(1, 2, 2));
    chooseCategory("美食");
    chooseItem("复古旁轴相机");
    ASSERT_TRUE(tapText(bar(), "发帖"));
    finishAnimations();

    // Leaving the page hands the post to the queue, which works on after that, so the test waits
    // for the publish to reach the server.
    runUntil([&] { return published.postsFor("topic/edit.json").size() == 1; });
    const auto post = published.postsFor("topic/edit.json")[0];
    EXPECT_EQ(post.param("title"), "秋天的第一杯咖啡");
    EXPECT_EQ(post.param("tabids"), "4");  // the seed's 美食
    EXPECT_EQ(post.param("articleid"), "5101");  // 复古旁轴相机
    // The cover's media id is given out during the upload, so the test can ask only that there is
    // one.
    EXPECT_NE(post.param("firstpic"), "");
    // The paragraph, then both photos by their media ids.
    EXPECT_THAT(post.param("ti"), ::testing::MatchesRegex("1_ZARVT_.*_ZARVTC_2_ZARVT_[1-9][0-9]*_ZARVTC_2_ZARVT_[1-9][0-9]*"));
    // The request must have gone out exactly once. A repeated publish would create the post twice.
    EXPECT_EQ(sentCount("topic/edit.json"), 1u);
}

// ---- Backup box.

TEST_F(ComposerTest, TheBackupBoxShowsReopensAndEmpties) {
    auto box = std::make_shared<DraftViewController>();
    nav = showInNavigation(box, true);
    runUntil([&] { return static_cast<bool>(isShown(box->view(), "尚无相关备份内容")); });
    EXPECT_TRUE(isShown(box->view(), "无相关信息"));
    EXPECT_TRUE(isShown(box->view(), "尚无相关备份内容"));
    EXPECT_EQ(shownTable(box->view())->numberOfRows(0), 0);
    // The empty box is let go before the backup is stored, so the one opened later has to load its
    // list afresh.
    nav.reset();
    box.reset();

    fnd::Files::ensureDirectory(CacheManager::videoFileFolder());
    fnd::Files::ensureDirectory(CacheManager::upLoadFileFolder());
    // The text "movie" stands in for a clip, which is enough because the box counts videos and
    // does not play them here.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(CacheManager::videoFileFolder() / "v.MOV", "movie"));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(CacheManager::upLoadFileFolder() / "vc", quadrantPhoto(8, 8)->jpegData(0.9)));
    ComposerBlock v = ComposerVideo{fnd::Value::dict({{"url", "v.MOV"}, {"pic", fnd::Value::dict({{"img", "vc"}})}})};
    // A result above 0 means the backup was stored. It consists of a cover, two library pictures
    // and one video.
    ASSERT_GT(AppEnvironment::current().drafts()->addDraftTabid(26, 1, std::string("备份的帖子"), quadrantPhoto(100, 85), "",
                                                            {composerPicture(asset(40, 30, "a1")), composerPicture(asset(40, 30, "a2")), v}, 0),
              0);
    box = std::make_shared<DraftViewController>();
    nav = showInNavigation(box, true);
    runUntil([&] { return static_cast<bool>(isShown(box->view(), "备份的帖子")); });
    // This local hides the fixture's table(), which would read the composer page, and this test
    // never sets that field.
    auto table = shownTable(box->view());
    // The cover counts as a picture: one cover and two library pictures make the 3, and the
    // video's own cover is not counted.
    EXPECT_THAT(rowsShown(*table), ElementsAre("备份的帖子 | 帖子包含图片3张,视频1段"));
    auto cell = table->cellForRow({0, 0});
    ASSERT_TRUE(cell);
    // The cover as a thumbnail of the row's height (70 points), a pixel for each of the screen's.
    const auto cover = cell->imageView()->image();
    ASSERT_TRUE(cover);
    EXPECT_DOUBLE_EQ(cover->size().height, 70);
    EXPECT_EQ(cover->pixelHeight(), 70 * ui::Screen::main().scale());
    EXPECT_THAT(rowHeights(*table), ElementsAre(80));
    EXPECT_TRUE(isNotShown(box->view(), "尚无相关备份内容"));

    ASSERT_TRUE(tap(cell));
    finishAnimations();
    auto composer = std::dynamic_pointer_cast<SendTopicViewController>(nav->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_TRUE(isShown(composer->view(), "备份的帖子"));
    // Takes the composer off directly, so the question asked on leaving does not come up, and the
    // backup stays as it was.
    nav->popViewController(false);
    composer.reset();
    finishAnimations();

    ASSERT_TRUE(tapText(box->view(), "清空备份箱"));
    // Cancelling must leave the row alone, which the same check of the list confirms before the
    // box is really emptied.
    ASSERT_TRUE(pressAlertButton("取消"));
    finishAnimations();
    EXPECT_THAT(rowsShown(*table), ElementsAre("备份的帖子 | 帖子包含图片3张,视频1段"));
    ASSERT_TRUE(tapText(box->view(), "清空备份箱"));
    ASSERT_TRUE(pressAlertButton("清空"));
    finishAnimations();
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_TRUE(isShown(box->view(), "尚无相关备份内容"));
    // The store has to be empty as well. An empty list alone would not show that the backup is
    // gone for good.
    EXPECT_TRUE(AppEnvironment::current().drafts()->loadDraftTopic().empty());
}

}  // namespace
}  // namespace zarv::test
