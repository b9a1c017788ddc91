#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/CacheManager.h"
#include "Home/TopicListViewController.h"
#include "MediaFixtures.h"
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

constexpr double W = 375, H = 667;
const double kCoverH = (W - 20) * static_cast<double>(0.853125f);

svc::PhotoAssetPtr asset(int w, int h, const std::string& id = "asset-1") {
    auto a = std::make_shared<svc::PhotoAsset>();
    a->localIdentifier = id;
    a->mediaType = 1;
    a->pixelWidth = w;
    a->pixelHeight = h;
    return a;
}

ComposerBlock composerText(const std::string& s) { return ComposerText{s}; }

ComposerBlock composerPicture(ComposerImage image) { return ComposerPicture{{std::move(image)}, 0, {}, {}}; }

ComposerBlock composerVideo(const fnd::Value& pic) { return ComposerVideo{fnd::Value::dict({{"url", "v.MOV"}, {"pic", pic}})}; }

std::string paragraphText(const ComposerBlock& b) {
    if (const auto* text = std::get_if<ComposerText>(&b)) return text->text;
    if (const auto* placeholder = std::get_if<ComposerPlaceholder>(&b)) return placeholder->text;
    return {};
}

class ComposerTest : public SendQueueTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<SendTopicViewController> open(const std::function<void(SendTopicViewController&)>& configure = {}) {
        page = std::make_shared<SendTopicViewController>();
        if (configure) configure(*page);
        nav = showInNavigation(page, true);
        return page;
    }
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    std::vector<int> types() {
        std::vector<int> out;
        for (const auto& b : page->messageArray()) out.push_back(composerKind(b));
        return out;
    }
    std::shared_ptr<ui::TableViewCell> row(int64_t r) {
        findById<ui::TableView>(page->view(), "myTableView")->layoutIfNeeded();
        findById<ui::TableView>(page->view(), "myTableView")->scrollToRow({0, r}, ui::TableViewScrollPosition::Top, false);
        findById<ui::TableView>(page->view(), "myTableView")->layoutIfNeeded();
        return findById<ui::TableView>(page->view(), "myTableView")->cellForRow({0, r});
    }
    // The text page: types text and confirms.
    void addParagraph(const std::string& s) {
        reachBottom(*findById<ui::TableView>(page->view(), "myTableView"));
        ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "inputTextBtn")));
        finishAnimations();
        auto input = top<TextInputViewController>();
        ASSERT_TRUE(input);
        ASSERT_TRUE(input->myTextView()->becomeFirstResponder());
        ASSERT_TRUE(typeText(s));
        input->btnRight();
        finishAnimations();
    }
    // The category page and the item search as a person uses them.
    void chooseCategory(const std::string& name) {
        reachBottom(*findById<ui::TableView>(page->view(), "myTableView"));
        ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "tagsBtn")));
        finishAnimations();
        auto tabs = top<TabListSelectViewController>();
        ASSERT_TRUE(tabs);
        runUntil([&] { return tabs->messageArray().size() > 0; });
        tabs->tableView()->layoutIfNeeded();
        ASSERT_TRUE(tapText(tabs->view(), name));
        finishAnimations();
    }
    void chooseItem(const std::string& name) {
        reachBottom(*findById<ui::TableView>(page->view(), "myTableView"));
        ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "zarvBtn")));
        finishAnimations();
        auto search = top<TagScreeningViewController>();
        ASSERT_TRUE(search);
        runUntil([&] { return !search->shownNames().empty(); });
        search->tableView()->layoutIfNeeded();
        ASSERT_TRUE(tapText(search->view(), name));
        finishAnimations();
    }
    // The transient message over the page (it goes after 1.5 s).
    std::string overlay() {
        std::string text;
        for (const auto& hud : findAll<ui::ProgressHUD>(page->view()))
            if (isVisible(*hud)) text = hud->labelText();
        advance(2s);
        return text;
    }
    static size_t queuedPosts() {
        if (!std::filesystem::exists(SendQueueDatabase::filePaths() / SendQueueDatabase::kDatabaseName)) return 0;
        return readQueueRows("SELECT * FROM WaitSendTopicTable").size();
    }

    std::shared_ptr<SendTopicViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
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
            if (c.cover) p.setHeadImage(quadrantPhoto(400, 340));
            p.setPreTopicTitle(c.preset);
        });
        EXPECT_EQ(page->headNavigationView()->titleStr(), "发布正文");
        EXPECT_THAT(types(), ElementsAre(0));
        EXPECT_DOUBLE_EQ(findById<ui::View>(page->view(), "tableViewHeadView")->frame().height(), (c.cover ? kCoverH : 0) + 84);
        if (c.cover) {
            EXPECT_EQ(page->topicHeadImageV()->frame(), (ui::Rect{10, 74, W - 20, kCoverH}));
            EXPECT_TRUE(isVisible(*findById<ui::Button>(page->view(), "editHeadBtn")));
        }
        EXPECT_EQ(page->titleIsSet(), !c.preset.empty());
        EXPECT_EQ(findById<ui::Label>(page->view(), "titleLab")->text(), c.preset.empty() ? "增加标题" : c.preset);
        EXPECT_DOUBLE_EQ(page->titleLabSpace(), c.preset.empty() ? 10 : 30);
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, EditModeKeepsWhatItCanShowAndListsEveryRelatedItem) {
    json items = json::array();
    for (int i = 1; i <= 9; ++i) items.push_back({{"id", i}, {"name", "物品" + std::to_string(i)}, {"head", ""}});
    server.reply("topic/topicAllArticle.json", Reply::envelope(200, "", items));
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
            p.setEditTopicMessage(fnd::Value::fromJSON(post.dump()));
        });
        EXPECT_EQ(types(), cases[i].types);
        EXPECT_EQ(page->editHeadMID(), cases[i].headMid);
        EXPECT_DOUBLE_EQ(findById<ui::View>(page->view(), "tableViewHeadView")->frame().height(), (cases[i].cover ? kCoverH : 0) + 84);
        EXPECT_EQ(page->tabid(), 26);
        EXPECT_EQ(findById<ui::Label>(page->view(), "tagLab")->text(), "美食");
        EXPECT_EQ(findById<ui::Label>(page->view(), "titleLab")->text(), "旧标题");
        runUntil([&] { return page->selectArticle().size() == 9; });
        EXPECT_EQ(lastSent("topic/topicAllArticle.json")->method, "POST");
        EXPECT_EQ(lastSent("topic/topicAllArticle.json")->param("tid"), "8801");
        EXPECT_EQ(findById<ui::View>(page->view(), "articleView")->subviews().size(), 9u);
        EXPECT_DOUBLE_EQ(findById<ui::View>(page->view(), "tableViewFootView")->frame().height(), 290 + 50 * 9);
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, ABackupWinsOverAPostRecordAndIsSentAsANewPost) {
    auto cover = quadrantPhoto(300, 256);
    DraftRecord copy;
    copy.row = fnd::Value::dict({{"titleStr", "备份标题"}, {"tabid", 26}, {"topicType", 1}});
    copy.imageText = {composerPicture(cover), composerText("段落"), composerPicture(fnd::Value("gone-id"))};
    open([&](SendTopicViewController& p) {
        p.setEditTopicMessage(fnd::Value::dict({{"id", 1}, {"title", "不是它"}}));
        p.setDraftTopicMessage(copy);
    });
    EXPECT_EQ(findById<ui::Label>(page->view(), "titleLab")->text(), "备份标题");
    EXPECT_EQ(page->tabid(), 26);
    EXPECT_EQ(findById<ui::Label>(page->view(), "tagLab")->text(), "选择分类");  // the store keeps no name
    EXPECT_EQ(page->headImage(), cover);
    EXPECT_EQ(page->editHeadMID(), 0);
    EXPECT_THAT(types(), ElementsAre(1, 2));
    EXPECT_EQ(page->tid(), 0);
    EXPECT_EQ(sentCount("topic/topicAllArticle.json"), 0u);

    // An entry 0 that is no picture (the asset's text) stays a body block.
    copy.imageText = {composerPicture(fnd::Value("gone-id")), composerText("段落")};
    page.reset();
    nav.reset();
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    EXPECT_FALSE(page->headImage());
    EXPECT_THAT(types(), ElementsAre(2, 1));
}

// ---- Rows.

TEST_F(ComposerTest, RowHeightsFollowTheBlocks) {
    const double textH = SendTopicTextCell::sendTopicTextCell("一段话", W);
    const double fallback = std::trunc(H * (W - 20) / W + 10);
    struct Case {
        const char* name;
        bool cover;
        std::vector<ComposerBlock> blocks;
        std::vector<double> heights;
    };
    const std::vector<Case> cases = {
        {"asset first without cover", false, {composerPicture(asset(4000, 3000)), composerText("一段话")},
         {std::trunc(3000 * (W - 20) / 4000 + 20), textH}},
        {"asset first under a cover", true, {composerPicture(asset(4000, 3000))}, {std::trunc(3000 * (W - 20) / 4000 + 10)}},
        {"server size after text", true, {composerText("一段话"), composerPicture(fnd::Value("http://127.0.0.1:1/p.jpg"))},
         {textH, fallback + 10}},
        {"video without size, video with size", true,
         {composerVideo(fnd::Value::dict({{"img", "c"}})), composerVideo(fnd::Value::dict({{"img", "c"}, {"w", 320}, {"h", 240}}))},
         {W - 20 + 10, std::trunc(240 * (W - 20) / 320 + 10)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DraftRecord copy;
        copy.row = fnd::Value::dict({{"titleStr", "t"}});
        if (c.cover) copy.imageText.push_back(composerPicture(quadrantPhoto(100, 85)));
        // The backup's blocks come in as they are.
        for (const auto& b : c.blocks) copy.imageText.push_back(b);
        open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
        ASSERT_EQ(page->messageArray().size(), c.heights.size());
        for (size_t i = 0; i < c.heights.size(); ++i) EXPECT_DOUBLE_EQ(findById<ui::TableView>(page->view(), "myTableView")->rectForRow({0, static_cast<int64_t>(i)}).height(), c.heights[i]) << i;
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, AParagraphShowsItsLineOnlyAfterAPictureOrVideo) {
    DraftRecord copy;
    copy.imageText = {composerText("一"), composerText("二"), composerPicture(asset(40, 30)), composerText("三")};
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    std::vector<bool> lines;
    for (int64_t r : {0, 1, 3}) {
        auto cell = std::dynamic_pointer_cast<SendTopicTextCell>(row(r));
        ASSERT_TRUE(cell);
        lines.push_back(!cell->lineView()->isHidden());
    }
    EXPECT_THAT(lines, ElementsAre(false, false, true));
    auto pictureRow = std::dynamic_pointer_cast<SendTopicImageCell>(row(2));
    ASSERT_TRUE(pictureRow);
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(pictureRow, "imgView")->frame().height(), 30 * (W - 20) / 40);
}

TEST_F(ComposerTest, VideoCoversComeFromUpLoadFileThenDraftFileAndASecondVideoStopsTheFirst) {
    const auto upload = CacheManager::upLoadFileFolder();
    fnd::Files::ensureDirectory(upload);
    fnd::Files::ensureDirectory(DraftManager::filePaths());
    ASSERT_TRUE(fnd::Files::writeFileAtomically(upload / "c1", quadrantPhoto(32, 24)->jpegData(0.9)));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(DraftManager::filePaths() / "c2", quadrantPhoto(32, 24)->jpegData(0.9)));
    fnd::Files::ensureDirectory(CacheManager::videoFileFolder());
    ASSERT_TRUE(writeClip(CacheManager::videoFileFolder() / "v.MOV", 32, 24, 3));
    DraftRecord copy;
    copy.imageText = {composerText("开头"), composerVideo(fnd::Value::dict({{"img", "c1"}})), composerVideo(fnd::Value::dict({{"img", "c2"}})),
                      composerVideo(fnd::Value::dict({{"img", "none"}}))};
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    std::vector<std::shared_ptr<SendTopicVideoCell>> cells;
    for (int64_t r : {1, 2, 3}) cells.push_back(std::dynamic_pointer_cast<SendTopicVideoCell>(row(r)));
    ASSERT_TRUE(cells[0] && cells[1] && cells[2]);
    EXPECT_TRUE(findById<ui::ImageView>(cells[0], "coverImageView")->image());
    EXPECT_TRUE(findById<ui::ImageView>(cells[1], "coverImageView")->image());
    EXPECT_FALSE(findById<ui::ImageView>(cells[2], "coverImageView")->image());

    row(1);
    ASSERT_TRUE(tap(findById<ui::ImageView>(cells[0], "iconImageView")));
    EXPECT_TRUE(findById<ui::ImageView>(cells[0], "coverImageView")->isHidden());
    ASSERT_TRUE(page->playerLayer());
    EXPECT_EQ(page->playerLayer()->superview(), cells[0]->showVideoView());
    row(2);
    ASSERT_TRUE(tap(findById<ui::ImageView>(cells[1], "iconImageView")));
    EXPECT_FALSE(findById<ui::ImageView>(cells[0], "coverImageView")->isHidden());
    EXPECT_TRUE(findById<ui::ImageView>(cells[1], "coverImageView")->isHidden());
    EXPECT_EQ(page->playerLayer()->superview(), cells[1]->showVideoView());
}

// ---- Editing.

TEST_F(ComposerTest, ThePlaceholderGoesWithTheFirstBlockAndNeverReturns) {
    open([](SendTopicViewController& p) { p.setHeadImage(quadrantPhoto(100, 85)); });
    addParagraph("第一段");
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_THAT(types(), ElementsAre(1));
    addParagraph("");  // an empty text adds nothing
    EXPECT_THAT(types(), ElementsAre(1));

    // "删除" from the row sheet of a picture.
    page->insertMessageDic(composerPicture(asset(40, 30)));
    ASSERT_TRUE(tap(row(1)));
    ASSERT_TRUE(pressAlertButton("删除"));
    EXPECT_THAT(types(), ElementsAre(1));

    // The paragraph erased in place goes too; the placeholder does not come back.
    ASSERT_TRUE(tap(row(0)));
    advance(1s);
    EXPECT_EQ(findById<ui::Button>(page->view(), "headBtnRight")->titleForState(ui::Normal), "完成");
    EXPECT_TRUE(findById<ui::Button>(page->view(), "headBtnLeft")->isHidden());
    EXPECT_EQ(findById<ui::TextView>(page->view(), "willShowTextView")->text(), "第一段");
    findById<ui::TextView>(page->view(), "willShowTextView")->setText("");
    page->btnRight();  // "完成" only ends the edit
    advance(1s);
    EXPECT_TRUE(page->messageArray().empty());
    EXPECT_EQ(findById<ui::TableView>(page->view(), "myTableView")->numberOfRows(0), 0);
    EXPECT_EQ(findById<ui::Button>(page->view(), "headBtnRight")->titleForState(ui::Normal), "发帖");
    EXPECT_FALSE(findById<ui::Button>(page->view(), "headBtnLeft")->isHidden());
    EXPECT_EQ(page->headNavigationView()->titleStr(), "发布正文");
}

TEST_F(ComposerTest, TheParagraphCloseRule) {
    struct Case {
        const char* name;
        int type;
        std::string before, after;
        std::vector<int> types;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"placeholder typed into", 0, "", "你好", {1}, "你好"},
        {"placeholder closed empty", 0, "", "", {0}, "输入想写的话..."},
        {"paragraph changed", 1, "旧", "新", {1}, "新"},
        {"paragraph unchanged", 1, "旧", "旧", {1}, "旧"},
        {"paragraph erased", 1, "旧", "", {}, ""},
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
        EXPECT_EQ(findById<ui::TextView>(page->view(), "willShowTextView")->text(), c.before);
        findById<ui::TextView>(page->view(), "willShowTextView")->setText(c.after);
        page->btnRight();
        advance(1s);
        EXPECT_EQ(types(), c.types);
        if (!page->messageArray().empty()) {
            EXPECT_EQ(paragraphText(page->messageArray()[0]), c.text);
        }
        page.reset();
        nav.reset();
    }
}

TEST_F(ComposerTest, ATitleTypedAsTheHintIsNoTitle) {
    open();
    for (const auto& [typed, set, shown] : std::vector<std::tuple<std::string, bool, std::string>>{
             {"秋天的第一杯咖啡", true, "秋天的第一杯咖啡"}, {"增加标题", false, "增加标题"}, {"", false, "增加标题"}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(tap(findById<ui::Label>(page->view(), "titleLab")));
        advance(1s);
        EXPECT_EQ(page->headNavigationView()->titleStr(), "标题");
        findById<ui::TextView>(page->view(), "willShowTextView")->setText(typed);
        page->btnRight();
        advance(1s);
        EXPECT_EQ(page->titleIsSet(), set);
        EXPECT_EQ(findById<ui::Label>(page->view(), "titleLab")->text(), shown);
        EXPECT_EQ(findById<ui::ImageView>(page->view(), "tImageView")->isHidden(), set);
    }
}

TEST_F(ComposerTest, AVideoReturnWritesItsCoverUnderAFreeName) {
    open();
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "inputVideoBtn")));
    finishAnimations();
    auto shot = top<VideoShotMainViewController>();
    ASSERT_TRUE(shot);
    // Two clips handed back within one second, and one without a file.
    shot->returnMessage()("clip0.MOV", quadrantPhoto(64, 48));
    shot->returnMessage()("", quadrantPhoto(64, 48));
    shot->returnMessage()("clip1.MOV", quadrantPhoto(64, 48));
    nav->popToViewController(page, false);
    shot.reset();
    ASSERT_THAT(types(), ElementsAre(3, 3));
    std::vector<std::string> names;
    for (const auto& b : page->messageArray()) {
        const fnd::Value v = std::get<ComposerVideo>(b).video;
        names.push_back(v.get("pic").get("img").stringValue());
        EXPECT_EQ(v.get("pic").get("w").doubleValue(), 64);
        auto bytes = fnd::Files::readFile(CacheManager::upLoadFileFolder() / names.back());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->rfind("\xFF\xD8", 0), 0u) << "JPEG";
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(std::stoll(names[1]) - std::stoll(names[0]), 1);

    // "放弃编辑" removes the covers it wrote.
    page->btnLeft();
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
    const json post = {{"id", 8801},
                       {"imageText",
                        {{{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/c.jpg"}, {"mid", 55}}}},
                         {{"t", 2}, {"pic", {{"img", "http://127.0.0.1:1/p.jpg"}, {"mid", 9}, {"w", 600}, {"h", 400}}}}}}};
    open([&](SendTopicViewController& p) {
        p.setTid(8801);
        p.setEditTopicMessage(fnd::Value::fromJSON(post.dump()));
    });
    ASSERT_EQ(std::get<ComposerPicture>(page->messageArray()[0]).mid, 9);

    // "更换" on the server picture: a single pick without title; the block becomes the asset.
    ASSERT_TRUE(tap(row(0)));
    ASSERT_TRUE(pressAlertButton("更换"));
    finishAnimations();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maxSelectCount(), 1);
    EXPECT_EQ(picker->titleString(), "");
    runUntilIdle();
    ASSERT_TRUE(tap(findById<ui::ImageView>(findById<PhotoSelectView>(picker->view(), "firstImageView"), "selectImageView")));
    runUntilIdle();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    const auto& replaced = page->messageArray()[0];
    ASSERT_EQ(composerKind(replaced), 2);
    const auto* asset = std::get_if<svc::PhotoAssetPtr>(&std::get<ComposerPicture>(replaced).imgs.front());
    ASSERT_TRUE(asset && *asset);
    EXPECT_EQ((*asset)->localIdentifier, id);
    EXPECT_EQ(std::get<ComposerPicture>(replaced).mid, 0);

    // The cover: "修改封面图", then the crop; back on the composer with a cover to upload.
    EXPECT_EQ(page->editHeadMID(), 55);
    scrollTo(*findById<ui::TableView>(page->view(), "myTableView"), findById<ui::TableView>(page->view(), "myTableView")->minimumContentOffset());
    endDeceleration(*findById<ui::TableView>(page->view(), "myTableView"));
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "editHeadBtn")));
    finishAnimations();
    picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titleString(), "修改封面图");
    runUntilIdle();
    ASSERT_TRUE(tap(findById<ui::ImageView>(findById<PhotoSelectView>(picker->view(), "firstImageView"), "selectImageView")));
    runUntilIdle();
    finishAnimations();
    auto crop = top<PhotoCutViewController>();
    ASSERT_TRUE(crop);
    crop->btnRight();
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(page->editHeadMID(), 0);
    ASSERT_TRUE(page->headImage());
    EXPECT_EQ(page->topicHeadImageV()->showImg(), page->headImage());
}

TEST_F(ComposerTest, TheInPlaceEditorOpensOverItsRow) {
    DraftRecord copy;
    copy.imageText = {composerText("第一段"), composerText("第二段")};
    open([&](SendTopicViewController& p) { p.setDraftTopicMessage(copy); });
    auto table = findById<ui::TableView>(page->view(), "myTableView");
    const ui::Rect r = table->rectForRow({0, 1});
    ASSERT_TRUE(tap(row(1)));
    const double offset = table->contentOffset().y;
    auto editor = findById<ui::View>(page->view(), "willShowView");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->superview(), page->view());
    advance(1s);  // the keyboard's animation
    EXPECT_EQ(editor->frame(), (ui::Rect{0, 65, W, H - 65 - ui::Keyboard::shared().height()}));
    EXPECT_EQ(page->headNavigationView()->titleStr(), "增加正文");
    page->btnRight();
    advance(1s);
    // Back over the row it came from, then gone.
    EXPECT_DOUBLE_EQ(editor->frame().y(), table->frame().y() + r.y() - offset + 1);
    EXPECT_FALSE(editor->superview());
}

// ---- Hand-off.

TEST_F(ComposerTest, ChecksRunInOrderThenThePostGoesToTheQueueAndTheStackReturns) {
    server.hold("apiv2/allinone.json");
    server.hold("topic/edit.json");
    open([](SendTopicViewController& p) {
        p.setSendType(1);
        p.setHeadImage(quadrantPhoto(100, 85));
    });
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[] {}, "请输入帖子标题"},
        {[&] {
             ASSERT_TRUE(tap(findById<ui::Label>(page->view(), "titleLab")));
             advance(1s);
             findById<ui::TextView>(page->view(), "willShowTextView")->setText("秋天的第一杯咖啡");
             page->btnRight();
             advance(1s);
         },
         "请选择分类标签"},
        {[&] { chooseCategory("美食"); }, "请关联对应Zarv"},
        {[&] {
             chooseItem("复古旁轴相机");
             chooseItem("拾光 M6 胶片相机");
             chooseItem("复古旁轴相机");  // twice is sent twice
         },
         "请添加帖子内容"},
    };
    for (const auto& [step, message] : steps) {
        step();
        page->btnRight();
        EXPECT_EQ(overlay(), message);
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_EQ(queuedPosts(), 0u);
    }
    EXPECT_EQ(findById<ui::Label>(page->view(), "tagLab")->text(), "美食");
    EXPECT_EQ(page->selectArticle().size(), 3u);
    addParagraph("周末在山里的小店喝到的手冲，分享给大家。");
    page->insertMessageDic(composerPicture(asset(40, 30, "photo-9")));
    page->btnRight();
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);  // no opener in the stack: the root

    auto main = readQueueRows("SELECT tid, commid, type, titleStr, topicTags, headImgMID FROM WaitSendTopicTable");
    ASSERT_EQ(main.size(), 1u);
    EXPECT_THAT(main[0], ElementsAre("0", "26", "1", "秋天的第一杯咖啡", "1001,1003,1001", "0"));
    auto rows = readQueueRows("SELECT type, content FROM TopicMessageTable ORDER BY location");
    EXPECT_THAT(rows, ElementsAre(ElementsAre("1", "周末在山里的小店喝到的手冲，分享给大家。"), ElementsAre("2", "photo-9")));
    // A new post keeps a backup (written behind the queue's store).
    SendQueueDatabase::sharedInstance()->queue().sync([] {});
    EXPECT_EQ(DraftManager::sharedInstance()->loadDraftTopic().size(), 1u);
}

TEST_F(ComposerTest, AnEditIsSentWithItsPostIdAndNoBackup) {
    server.hold("apiv2/allinone.json");
    server.hold("topic/edit.json");
    const json post = {{"id", 8801}, {"title", "旧标题"}, {"tabid", 26}, {"imageText", {{{"t", 1}, {"c", "正文"}}}}};
    open([&](SendTopicViewController& p) {
        p.setTid(8801);
        p.setSendType(1);
        p.setEditTopicMessage(fnd::Value::fromJSON(post.dump()));
    });
    runUntil([&] { return page->selectArticle().size() == 3; });
    page->btnRight();
    finishAnimations();
    EXPECT_THAT(readQueueRows("SELECT tid, commid, titleStr, topicTags, headImgMID FROM WaitSendTopicTable"),
                ElementsAre(ElementsAre("8801", "26", "旧标题", "1001,1006,1003", "-1")));
    SendQueueDatabase::sharedInstance()->queue().sync([] {});  // where a backup would be written
    EXPECT_TRUE(DraftManager::sharedInstance()->loadDraftTopic().empty());
}

TEST_F(ComposerTest, TheEighthItemBlocksTheNinthAndRemovingRenumbers) {
    open();
    for (int i = 1; i <= 8; ++i) page->addNewArticleNuber(i, "物品" + std::to_string(i), "");
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "zarvBtn")));
    EXPECT_EQ(overlay(), "最多关联8个相关物品");
    EXPECT_EQ(nav->topViewController(), page);

    auto first = page->selectArticle()[0];
    auto removeButton = [](const SendTopicViewController::Article& e) {
        return std::dynamic_pointer_cast<ui::Button>(e.view->subviews()[2]);
    };
    ASSERT_TRUE(tap(removeButton(first)));
    EXPECT_FALSE(tap(removeButton(first)) && page->selectArticle().size() < 7);  // a row going takes no taps
    EXPECT_EQ(page->selectArticle().size(), 7u);
    advance(300ms);
    advance(300ms);
    std::vector<double> tops;
    std::vector<int64_t> tags;
    for (const auto& e : page->selectArticle()) {
        tops.push_back(e.view->frame().y());
        tags.push_back(e.view->tag());
    }
    EXPECT_THAT(std::vector<double>(tops.begin(), tops.begin() + 2), ElementsAre(0, 50));
    EXPECT_THAT(std::vector<int64_t>(tags.begin(), tags.begin() + 2), ElementsAre(0, 1));
    EXPECT_EQ(page->selectArticle()[0].id, 2);
    EXPECT_DOUBLE_EQ(findById<ui::View>(page->view(), "articleView")->frame().height(), 350);
    EXPECT_DOUBLE_EQ(findById<ui::View>(page->view(), "tableViewFootView")->frame().height(), 290 + 350);
}

TEST_F(ComposerTest, LeavingAsksFirstAndReturnsToTheBackupBox) {
    auto box = std::make_shared<DraftViewController>();
    nav = showInNavigation(box, true);
    page = std::make_shared<SendTopicViewController>();
    nav->pushViewController(std::make_shared<QAVBaseViewController>(), false);
    nav->pushViewController(page, false);
    finishAnimations();
    page->btnLeft();
    ASSERT_TRUE(pressAlertButton("继续编辑"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    page->btnLeft();
    ASSERT_TRUE(pressAlertButton("放弃编辑"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), box);
}

TEST_F(ComposerTest, AComposedPostArrivesAsOnePublishWithEveryMediaId) {
    for (int i = 0; i < 2; ++i) {
        advance(1s);
        const auto file = tempDir() / ("photo" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(40, 30, 0)));
        svc::PhotoLibrary::performChanges([&](svc::PhotoLibrary::ChangeRequest& r) { r.createAssetFromImageFile(file); });
        runUntilIdle();
    }
    open([](SendTopicViewController& p) {
        p.setSendType(1);
        p.setHeadImage(quadrantPhoto(100, 85));
    });
    ASSERT_TRUE(tap(findById<ui::Label>(page->view(), "titleLab")));
    advance(1s);
    ASSERT_TRUE(typeText("秋天的第一杯咖啡"));
    page->btnRight();
    advance(1s);
    addParagraph("周末在山里的小店喝到的手冲，分享给大家。");
    reachBottom(*findById<ui::TableView>(page->view(), "myTableView"));
    ASSERT_TRUE(tap(findById<ui::Button>(page->view(), "inputImgBtn")));
    finishAnimations();
    auto picker = top<PhotoSelectViewController>();
    ASSERT_TRUE(picker);
    runUntilIdle();
    ASSERT_TRUE(tap(findById<ui::ImageView>(findById<PhotoSelectView>(picker->view(), "firstImageView"), "selectImageView")));
    ASSERT_TRUE(tap(findById<ui::ImageView>(findById<PhotoSelectView>(picker->view(), "secondImageView"), "selectImageView")));
    ASSERT_TRUE(tap(findById<ui::Button>(picker->view(), "headRightBtn")));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_THAT(types(), ElementsAre(1, 2, 2));
    chooseCategory("美食");
    chooseItem("复古旁轴相机");
    page->btnRight();
    finishAnimations();

    runUntil([&] { return published.postsFor("topic/edit.json").size() == 1; });
    const auto post = published.postsFor("topic/edit.json")[0];
    EXPECT_EQ(post.param("title"), "秋天的第一杯咖啡");
    EXPECT_EQ(post.param("tabids"), "26");
    EXPECT_EQ(post.param("articleid"), "1001");
    EXPECT_NE(post.param("firstpic"), "");
    // The paragraph, then both photos by their media ids.
    EXPECT_THAT(post.param("ti"), ::testing::MatchesRegex("1_ZARVT_.*_ZARVTC_2_ZARVT_[1-9][0-9]*_ZARVTC_2_ZARVT_[1-9][0-9]*"));
    EXPECT_EQ(sentCount("topic/edit.json"), 1u);
}

// ---- Backup box.

TEST_F(ComposerTest, TheBackupBoxShowsReopensAndEmpties) {
    auto box = std::make_shared<DraftViewController>();
    nav = showInNavigation(box, true);
    runUntil([&] { return isVisible(*box->noMessageView()); });
    EXPECT_TRUE(box->messageArray().empty());
    EXPECT_EQ(box->noMessageTitleLabel()->text(), "无相关信息");
    EXPECT_EQ(box->noMessageContentLabel()->text(), "尚无相关备份内容");
    nav.reset();
    box.reset();

    fnd::Files::ensureDirectory(CacheManager::videoFileFolder());
    fnd::Files::ensureDirectory(CacheManager::upLoadFileFolder());
    ASSERT_TRUE(fnd::Files::writeFileAtomically(CacheManager::videoFileFolder() / "v.MOV", "movie"));
    ASSERT_TRUE(fnd::Files::writeFileAtomically(CacheManager::upLoadFileFolder() / "vc", quadrantPhoto(8, 8)->jpegData(0.9)));
    ComposerBlock v = ComposerVideo{fnd::Value::dict({{"url", "v.MOV"}, {"pic", fnd::Value::dict({{"img", "vc"}})}})};
    ASSERT_GT(DraftManager::sharedInstance()->addDraftTabid(26, 1, std::string("备份的帖子"), quadrantPhoto(100, 85), "",
                                                            {composerPicture(asset(40, 30, "a1")), composerPicture(asset(40, 30, "a2")), v}, 0),
              0);
    box = std::make_shared<DraftViewController>();
    nav = showInNavigation(box, true);
    runUntil([&] { return box->messageArray().size() == 1; });
    findById<QAVTableView>(box->view(), "myTableView")->layoutIfNeeded();
    auto cell = findById<QAVTableView>(box->view(), "myTableView")->cellForRow({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "备份的帖子");
    EXPECT_EQ(cell->detailTextLabel()->text(), "帖子包含图片3张,视频1段");
    EXPECT_TRUE(cell->imageView()->image());
    EXPECT_DOUBLE_EQ(findById<QAVTableView>(box->view(), "myTableView")->rectForRow({0, 0}).height(), 80);
    EXPECT_FALSE(isVisible(*box->noMessageView()));

    ASSERT_TRUE(tap(cell));
    finishAnimations();
    auto composer = std::dynamic_pointer_cast<SendTopicViewController>(nav->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(findById<ui::Label>(composer->view(), "titleLab")->text(), "备份的帖子");
    nav->popViewController(false);
    composer.reset();
    finishAnimations();

    box->btnRight();
    ASSERT_TRUE(pressAlertButton("取消"));
    finishAnimations();
    EXPECT_EQ(box->messageArray().size(), 1u);
    box->btnRight();
    ASSERT_TRUE(pressAlertButton("清空"));
    finishAnimations();
    EXPECT_TRUE(box->messageArray().empty());
    EXPECT_TRUE(isVisible(*box->noMessageView()));
    EXPECT_TRUE(DraftManager::sharedInstance()->loadDraftTopic().empty());
}

}  // namespace
}  // namespace zarv::test
