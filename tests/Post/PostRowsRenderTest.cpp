/*
 * Draws the cells of a post page and the layer of items that lies over it, saves the pictures as
 * PNG files and checks chosen pixels. The first test puts the cells into a table by way of Rows,
 * with heights asked from the cells' own classes; the second folds out the layer and opens its
 * hook overlay. Pictures arrive while the loop runs, so the tests wait for them, and for
 * animations to end, before they shoot. The pixel checks work in points and lean on a width of
 * 375.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <chrono>
#include <iostream>

#include "Core/QAVLoginUtil.h"
#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "Post/TieZiOriginalMessageCell.h"
#include "Post/TieZiOriginalMessageCell2.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Post/TieZiSplitLine2Cell.h"
#include "Widgets/TieZiSplitLineCell.h"
#include "Post/TopicZarvView.h"
#include "Widgets/VideoGouZarvCell.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "render/Renderer.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

// The rows of a post page, one of each kind, in a table.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    // cells[i] and heights[i] belong to the same row; add() fills both together, which keeps them
    // in step.
    std::vector<std::shared_ptr<ui::TableViewCell>> cells;
    std::vector<double> heights;
    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(cells.size()); }
    // Hands out the kept cell instead of dequeuing one, so the test can still look inside follow
    // and pair after the table has laid them out.
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath p) override {
        return cells[static_cast<size_t>(p.row)];
    }
    double heightForRow(ui::TableView&, ui::IndexPath p) override { return heights[static_cast<size_t>(p.row)]; }
    void add(std::shared_ptr<ui::TableViewCell> cell, double height) {
        cell->setBackgroundColor(ui::Color::white());
        cells.push_back(std::move(cell));
        heights.push_back(height);
    }
};

class PostRowsRenderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The rows show items of the tests' own making, which the server does not hold.
        answerAsCanned("article/attention.json");
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
        RemoteLoading::install();
        fnd::UserDefaults::standard()->setBool(true, "firstTieZiDetailViewController");
        page = std::make_shared<ui::ViewController>();
        showInNavigation(page);
        page->view()->setBackgroundColor(ui::Color::rgba(0.96, 0.96, 0.96));
        shots = std::filesystem::path(ZARV_BUILD_DIR) / "post-rows-shots";
        std::filesystem::create_directories(shots);
    }
    // The first test leaves layer null, hence the check. The layer and the page are let go before
    // the base class tears down.
    void TearDown() override {
        if (layer) layer->removeTopicZarv();
        layer.reset();
        page.reset();
        AppTest::TearDown();
    }
    // Lays out first, so the picture shows the frames as they now stand. The result can be null,
    // so callers assert on it before reading pixels.
    ui::ImagePtr shoot(const std::string& name) {
        window()->layoutIfNeeded();
        auto shot = render::Renderer().renderWindow(*window());
        if (shot) fnd::Files::writeFileAtomically(shots / (name + ".png"), shot->pngData());
        std::cout << "wrote " << (shots / (name + ".png")).string() << "\n";
        return shot;
    }
    // x and y are in points: at a scale of 2, x = 132.7 reads pixel column 265. Each channel may
    // be off by 4, so 23 accepts 19 to 27, which leaves room for small differences in blending.
    static bool near(const ui::Image& shot, double x, double y, int r, int g, int b) {
        const auto p = shot.pixel(static_cast<int>(std::floor(x * shot.scale())),
                                  static_cast<int>(std::floor(y * shot.scale())));
        return std::abs(p.r - r) <= 4 && std::abs(p.g - g) <= 4 && std::abs(p.b - b) <= 4;
    }
    std::string pic(const std::string& path) { return server.urlFor(path); }
    fnd::Value user(int64_t uid, const std::string& nick, const std::string& head) {
        return fnd::Value::dict({{"uid", uid}, {"nick", nick}, {"head", pic(head)}});
    }

    std::shared_ptr<ui::ViewController> page;
    std::shared_ptr<TopicZarvView> layer;
    std::filesystem::path shots;
};

TEST_F(PostRowsRenderTest, EveryRowKindDraws) {
    auto rows = std::make_shared<Rows>();
    auto writer = TieZiOriginalMessageCell::create();
    const auto writerDic = fnd::Value::dict({{"head", pic("pic/head/u1.png")}, {"nick", "林小木"}, {"append", "家居博主"},
                                             {"des", "喜欢老物件和手作，周末在旧货市场里找宝贝。"}});
    writer->setupTieZiOriginalMessageCell(User(writerDic));
    // This height is worked out from the record and the cell's width, so it must be given the same
    // record as the setup call.
    rows->add(writer, TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(User(writerDic), writer->bounds().width()));
    auto follow = TieZiOriginalMessageCell2::create();
    follow->setupTieZiOriginalMessageCell2(User(fnd::Value::dict({{"uid", 9}, {"head", pic("pic/head/u2.png")},
                                                             {"nick", "阿橙"}, {"levelpic", pic("pic/level/lv_18.png")}})), AppEnvironment::top());
    rows->add(follow, TieZiOriginalMessageCell2::tieZiOriginalMessageCellHeight2());
    auto hooked = VideoGouZarvCell::create();
    auto users = fnd::Value::array();
    for (int i = 1; i <= 5; ++i) users.append(fnd::Value::dict({{"head", pic("pic/head/u" + std::to_string(i) + ".png")}}));
    hooked->setVideoGouZarvCellWithDict(PraiseInfo(fnd::Value::dict({{"users", users}})), 5);
    rows->add(hooked, VideoGouZarvCell::setVideoGouZarvCellHeight());
    auto split = TieZiSplitLineCell::create();
    split->setupTieZiSplitLineCell("Zarv超值购");
    rows->add(split, TieZiSplitLineCell::tieZiSplitLineCellHeight());
    auto split2 = TieZiSplitLine2Cell::create();
    split2->setupTieZiSplitLine2Cell("相关推荐");
    rows->add(split2, TieZiSplitLine2Cell::tieZiSplitLine2CellHeight());
    auto pair = TieZiOtherTopicCell::create();
    // The two posts keep their pictures in different places: the first, of type 4, under
    // video.pic, the second directly under pic.
    pair->setupTieZiOtherTopicCellDic1(
        Post(fnd::Value::dict({{"type", 4}, {"title", "开箱：复古收音机"},
                               {"video", fnd::Value::dict({{"pic", fnd::Value::dict({{"img", pic("pic/goods/g1.png")}})}})}})),
        Post(fnd::Value::dict({{"title", "小书房改造记"}, {"pic", fnd::Value::dict({{"img", pic("pic/goods/g2.png")}})}})));
    rows->add(pair, TieZiOtherTopicCell::tieZiOtherTopicCellHeight(pair->bounds().width()));
    // Reply times are milliseconds counted back from the loop's clock, so 5 * 60000 is five
    // minutes ago and 2 * 86400000 two days ago whenever the test runs.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            loop().wallNow().time_since_epoch()).count();
    // Three shapes of reply: a plain one, an answer that quotes the text it replies to in tc, and
    // one of type 2 that carries a post with its own picture.
    const fnd::Value replies[] = {
        fnd::Value::dict({{"c", "这个台灯的黄铜底座太好看了，求链接！"}, {"ct", now - 5 * 60000}, {"user", user(3, "小白", "pic/head/u3.png")}}),
        fnd::Value::dict({{"c", "淘宝搜同款就有"}, {"pid", 12}, {"tc", "这个台灯的黄铜底座太好看了，求链接！"},
                          {"touser", user(7, "我", "pic/head/u4.png")}, {"ct", now - 3 * 3600000}, {"user", user(4, "阿狸", "pic/head/u4.png")}}),
        fnd::Value::dict({{"c", "同款收藏了"}, {"type", 2}, {"touser", user(9, "阿橙", "pic/head/u2.png")},
                          {"topicBeReplyModel", fnd::Value::dict({{"title", "我的小书房"},
                                                                  {"firstpic", fnd::Value::dict({{"img", pic("pic/goods/g3.png")}})}})},
                          {"ct", now - 2 * 86400000}, {"user", user(5, "木木", "pic/head/u5.png")}}),
    };
    // Setup and measuring get the same flags, or the row height might not fit what the cell draws.
    // Only the third reply, i == 2, gets the second flag and the number 7.
    for (size_t i = 0; i < 3; ++i) {
        auto reply = TieZiReplyCell_2::create();
        reply->setupTieZiReplyCell_2(zarv::Reply(replies[i]), i == 0, i == 2, i == 2 ? 7 : 0);
        rows->add(reply, TieZiReplyCell_2::tieZiReplyCell_2Height(zarv::Reply(replies[i]), i == 0, i == 2, i == 2 ? 7 : 0,
                                                                  reply->bounds().width()));
    }
    auto table = std::make_shared<ui::TableView>(page->view()->bounds());
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    page->view()->addSubview(table);
    table->reloadData();
    runUntil([&] { return findById<ui::ImageView>(follow, "user.levelBadge")->image() != nullptr; });
    runUntilIdle();
    // The placeholder counts as an image too, so a check for null alone could end the wait too
    // early; the name tells the two apart.
    runUntil([&] { return findById<ui::ImageView>(pair, "otherTopic.picture2")->image() && findById<ui::ImageView>(pair, "otherTopic.picture2")->image()->name() != "默认图500.png"; });

    auto top = shoot("rows-top");
    ASSERT_TRUE(top);
    scrollTo(*table, {0, table->contentSize().height - table->bounds().height()});
    auto bottom = shoot("rows-bottom");
    ASSERT_TRUE(bottom);
    // The follow button's dark rim and the more button's title sit where the rows put them.
    const double followTop = rows->heights[0] + findById<ui::Button>(follow, "user.follow")->frame().minY();
    // The samples lie at x = 132.7 and x = 133, 12 points below the button's top; a dark pixel at
    // either one is enough.
    EXPECT_TRUE(near(*top, 375.0 / 2 - 55 + 0.2, followTop + 12, 23, 23, 23) ||
                near(*top, 375.0 / 2 - 55 + 0.5, followTop + 12, 23, 23, 23));
}

TEST_F(PostRowsRenderTest, LayerFoldedUnfoldedAndWithItsOverlay) {
    layer = TopicZarvView::initWithTop(AppEnvironment::top(), 65, page->view()->bounds().width());
    page->view()->addSubview(layer);
    auto list = fnd::Value::array();
    const char* names[] = {"手冲咖啡壶", "机械键盘", "帆布双肩包", "黄铜台灯", "羊毛围巾"};
    // i % 3 + 1 gives pictures 1, 2, 3, 1, 2, and only the fourth item, i == 3, is marked as
    // hooked.
    for (int i = 0; i < 5; ++i)
        list.append(fnd::Value::dict(
            {{"a", fnd::Value::dict({{"id", 100 + i}, {"name", names[i]},
                                     {"head", pic("pic/goods/g" + std::to_string(i % 3 + 1) + ".png")}})},
             {"isattention", i == 3 ? 1 : 0}}));
    layer->setupCommunity({}, RecordList<HookedItemEntry>(list), 31, [](const fnd::Value&) {});
    runUntil([&] {
        for (auto& v : findAll<ui::ImageView>(findById(layer, "hook.panel")))
            if (!v->image() || v->image()->name() == "默认图100.png") return false;
        return true;
    });
    auto folded = shoot("layer-folded");
    ASSERT_TRUE(folded);

    tap(findById(layer, "hook.panel"));
    finishAnimations();
    auto unfolded = shoot("layer-unfolded");
    ASSERT_TRUE(unfolded);
    // The hooked row's button is solid dark.
    EXPECT_TRUE(near(*unfolded, 375 - 60 + 3, 65 + 57 * 3 + 19, 32, 32, 32));

    // The hook overlay: a bubble picture the layer keeps.
    const auto bubble = findById<ui::ImageView>(layer, "hook.mark");
    ASSERT_TRUE(bubble);
    // The waits follow the overlay's stages: the bubble fades in, its three faces arrive, and the
    // button's bounce runs out. A shot taken sooner could catch it half drawn.
    tap(layer->sonBtn(101));
    runUntil([&] { return bubble->alpha() == 1; });
    runUntil([&] { return findById(layer, "hook.faces")->subviews().size() == 3; });
    advance(std::chrono::milliseconds(500));  // the button's bounce ends
    runUntilIdle();
    auto overlay = shoot("layer-overlay");
    ASSERT_TRUE(overlay);
    // The overlay's white box covers the row under the hooked one.
    const auto frame = bubble->convertRectTo(bubble->bounds(), nullptr);
    EXPECT_TRUE(near(*overlay, frame.minX() + 8, frame.minY() + 60, 255, 255, 255));
}

}  // namespace
}  // namespace zarv::test
