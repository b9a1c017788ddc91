/*
 * Checks the feed's rows from three sides: the height rule chosen by kind, the cells that lay a
 * row out, and the records that read a row's fields. The helpers build a row as a value tree and
 * HomeFeedItem wraps it; the layout test gives the same tree to the post cell and to its height
 * rule, so that the two can be compared. Cells are filled directly, with no feed page around them,
 * then searched by id or text and tapped. The screen size is shared between tests, so the fixture
 * puts it back after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Category/SafeAccess.h"
#include "Core/HomeBannerRecord.h"
#include "Core/HomeFeedItem.h"
#include "Widgets/MainImageCell.h"
#include "Home/MainPageProductCell.h"
#include "Home/MainPageProductsCell.h"
#include "Home/MainPageTopicCell_3.h"
#include "Home/MainPageTopicsCell.h"
#include "Home/HomeFeedRows.h"
#include "Widgets/TagImageView.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TextMeasurer.h"

namespace zarv::test {
namespace {

// A nil title or text leaves its key out of the record altogether, while pics is there either way,
// as an empty list when no picture is wanted. The tests pass {} for nil.
fnd::Value post(const fnd::Value& title, const fnd::Value& c, bool picture) {
    auto topic = fnd::Value::dict({{"id", 20101}, {"reply", 7}, {"praise", 218}});
    if (!title.isNil()) topic.set("title", title);
    if (!c.isNil()) topic.set("c", c);
    topic.set("pics", picture ? fnd::Value::array({fnd::Value::dict({{"img", ""}, {"w", 750}, {"h", 640}})})
                              : fnd::Value::array());
    return fnd::Value::dict({{"f", 1}, {"topic", topic}});
}

// Without a picture the pic key is missing, where a post has an empty list instead.
fnd::Value goods(bool picture) {
    auto product = fnd::Value::dict({{"title", "主动降噪无线耳机"}, {"channel", "数码旗舰店"}, {"price", "899元"},
                                     {"article", fnd::Value::dict({{"tc", "说说感受"}, {"head", ""}})}});
    if (picture) product.set("pic", fnd::Value::dict({{"img", ""}, {"w", 750}, {"h", 640}}));
    return fnd::Value::dict({{"f", 3}, {"product", product}});
}

fnd::Value kind(int f) { return fnd::Value::dict({{"f", f}}); }

class HomeFeedRowsTest : public ZarvTest {
protected:
    // The height test ends with the screen 414 points wide, while other tests here count on 375.
    // TearDown also runs when an ASSERT stops a test early, so the size does not leak into the
    // next one.
    void TearDown() override {
        ui::Screen::main().setSize({375, 667});
        ZarvTest::TearDown();
    }
};

// The heights that do not depend on texts, on the three phone widths; the page picks the rule by
// kind and gives a picture row 5 more points right before a post.
TEST_F(HomeFeedRowsTest, RowHeightsByKindAndWidth) {
    struct Case {
        double width;
        int32_t picture, pictureBeforePost, goods, goodsWithoutPicture;
    };
    // A picture row is 0.75625 of the width cut to a whole number, 283.59 giving 283 at 375
    // points, and 5 more before a post. A goods row is 132 plus its picture, cut the same way.
    // With the factor 0.8531249761581421 used further down, 320 points give just under 273, which
    // is cut to 272 and makes 404, not 405.
    for (const Case& c : {Case{320, 242, 247, 404, 132}, Case{375, 283, 288, 451, 132}, Case{414, 313, 318, 485, 132}}) {
        SCOPED_TRACE(c.width);
        ui::Screen::main().setSize({c.width, 667});
        // The order matters: row 0 stands before a post, row 2 before goods, and row 10 has
        // nothing after it, so the rule must look one row ahead without running past the end.
        const RecordList<HomeFeedItem> rows(fnd::Value::array({kind(2), post("标题", {}, false), kind(5), goods(true), goods(false), kind(4),
                                                               kind(6), kind(7), fnd::Value::dict({{"f", 1}}), fnd::Value::dict({{"f", 3}}), kind(2)}));
        EXPECT_EQ(HomeFeedRows::height(rows, 0, c.width), c.pictureBeforePost);
        EXPECT_EQ(HomeFeedRows::height(rows, 2, c.width), c.picture);  // before goods
        EXPECT_EQ(HomeFeedRows::height(rows, 3, c.width), c.goods);
        EXPECT_EQ(HomeFeedRows::height(rows, 4, c.width), c.goodsWithoutPicture);
        EXPECT_EQ(HomeFeedRows::height(rows, 5, c.width), 295);
        EXPECT_EQ(HomeFeedRows::height(rows, 6, c.width), 236);
        EXPECT_EQ(HomeFeedRows::height(rows, 7, c.width), 0);   // an unknown kind
        EXPECT_EQ(HomeFeedRows::height(rows, 8, c.width), 0);   // a post without its record
        EXPECT_EQ(HomeFeedRows::height(rows, 9, c.width), 0);   // goods without their record
        EXPECT_EQ(HomeFeedRows::height(rows, 10, c.width), c.picture);  // the last row
    }
}

// The post card's height from its own texts: the title's measured height, the text's (at most
// three lines with spacing 7; 7 less when it fits one line, -7 without text) and the picture.
TEST_F(HomeFeedRowsTest, PostCardHeightFollowsItsTexts) {
    const double W = 375;
    const ui::Font titleFont = ui::Font::boldSystemFont(19);
    auto titleHeight = [&](const std::string& t) { return ui::TextMeasurer::boundingSize(t, titleFont, {W - 30, 99999}).height; };
    const std::string shortTitle = "周末在家做的手冲咖啡";
    const std::string longTitle = "用了三个月的降噪耳机，说说真实感受：通勤、办公、跑步、出差四个场景下的续航、佩戴和音质";
    // The last comparison of this test rests on the long title needing more height than the short
    // one, so that is settled first.
    ASSERT_GT(titleHeight(longTitle), titleHeight(shortTitle));
    // The cast drops the fraction of 319.92. The picture is cut to whole points apart from the
    // text; cut as one sum, the exact difference below could be off by one.
    const int32_t picture = static_cast<int32_t>(W * 0.8531249761581421);  // 319

    // Without text the text counts nothing; one short line of text counts its height less 7.
    const int32_t bare = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(shortTitle, {}, false)), W);
    EXPECT_EQ(bare, static_cast<int32_t>(25 + titleHeight(shortTitle)) + 52);
    const int32_t withPicture = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(shortTitle, {}, true)), W);
    EXPECT_EQ(withPicture - bare, picture);
    const int32_t oneLine = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(shortTitle, "很好用", false)), W);
    EXPECT_GT(oneLine, bare);
    EXPECT_LT(oneLine - bare, 20);
    // Longer text grows to three lines and stops there.
    const std::string para = "通勤地铁上终于能安静听歌了，续航比宣传的还要长一点，就是夏天戴久了有点闷。";
    const int32_t two = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(shortTitle, para, false)), W);
    const int32_t three = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(shortTitle, para + para, false)), W);
    const int32_t many = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(shortTitle, para + para + para + para, false)), W);
    EXPECT_GT(two, oneLine);
    EXPECT_GT(three, two);
    EXPECT_EQ(many, three);
    EXPECT_GT(MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(post(longTitle, {}, false)), W), bare);
}

// The card lays its parts out as the height rule counts them.
TEST_F(HomeFeedRowsTest, PostCardLayoutMatchesItsHeight) {
    const std::string para = "通勤地铁上终于能安静听歌了，续航比宣传的还要长一点，就是夏天戴久了有点闷。";
    for (bool picture : {true, false}) {
        SCOPED_TRACE(picture);
        auto item = post("用了三个月的降噪耳机，说说真实感受", para, picture);
        auto cell = MainPageTopicCell_3::create();
        cell->setupMainPageTopicCell_3(HomeFeedItem(item), {});
        auto title = findViewByText(cell, "用了三个月的降噪耳机，说说真实感受");
        auto text = findViewByText(cell, para);
        ASSERT_TRUE(title && text);
        EXPECT_NEAR(title->frame().minY(), picture ? cell->tagImageView()->frame().maxY() + 12 : 12, 1e-9);
        EXPECT_EQ(cell->tagImageView()->isHidden(), !picture);
        EXPECT_NEAR(text->frame().minY(), title->frame().maxY() + 12, 1e-9);
        const auto counts = findById<ui::View>(cell, "card.footBar");
        EXPECT_NEAR(counts->frame().minY(), text->frame().maxY() + 10, 1e-9);
        // The rule is asked at the cell's own width, so layout and height are counted from the
        // same number. The foot bar must then end 10 to 20 points above the row's bottom.
        const int32_t height = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(item), cell->bounds().width());
        EXPECT_LE(counts->frame().maxY(), height - 10);  // above the band at the bottom
        EXPECT_GE(counts->frame().maxY(), height - 20);
        // Counts: 8 points a character, the like icon 16 after the replies.
        auto replies = findViewByText(cell, "7"), likes = findViewByText(cell, "218");
        ASSERT_TRUE(replies && likes);
        EXPECT_DOUBLE_EQ(replies->frame().width(), 8);
        EXPECT_DOUBLE_EQ(findById<ui::ImageView>(cell, "card.likeMark")->frame().minX(), replies->frame().maxX() + 16);
        EXPECT_DOUBLE_EQ(likes->frame().width(), 24);
    }

    // Whatever the text's length, the counts and the "查看详情" box end above the bottom band.
    for (const std::string& text : {std::string(), std::string("记录一下这段时间的使用感受。"), para, para + para + para}) {
        SCOPED_TRACE(text);
        // Empty text is turned into nil so that post() leaves out c: the first case is a post
        // without text, not one whose text is empty.
        auto item = post("阳台小菜园第一年的收成", text.empty() ? fnd::Value() : fnd::Value(text), true);
        auto cell = MainPageTopicCell_3::create();
        cell->setupMainPageTopicCell_3(HomeFeedItem(item), {});
        const int32_t height = MainPageTopicCell_3::mainPageTopicCell_3Height(HomeFeedItem(item), cell->bounds().width());
        const double boxBottom = findById<ui::View>(cell, "card.footBar")->frame().minY() + buttonTitled(cell, "查看详情")->frame().maxY();
        EXPECT_LE(boxBottom, height - 10);
        EXPECT_GE(boxBottom, height - 20);
    }

    // A row without its post is left as it was.
    auto cell = MainPageTopicCell_3::create();
    cell->setupMainPageTopicCell_3(HomeFeedItem(post("周末在家做的手冲咖啡", {}, false)), {});
    // This row says it is a post but carries none; filling a used cell with it must not clear the
    // title set just before.
    cell->setupMainPageTopicCell_3(HomeFeedItem(kind(1)), {});
    EXPECT_TRUE(isShown(cell, "周末在家做的手冲咖啡"));
}

TEST_F(HomeFeedRowsTest, GoodsCardCollapsesWithoutAPictureAndShowsItsPrices) {
    auto cell = MainPageProductCell::create();
    std::vector<fnd::Value> opened;
    cell->setActionTopicView([&](const fnd::Value& article) { opened.push_back(article); });

    cell->setupMainPageProductCell(HomeFeedItem(goods(true)));
    EXPECT_DOUBLE_EQ(cell->firstImgAspect(), 0);
    const auto picture = findById<ui::View>(cell, "card.bigPicture");
    const auto texts = findById<ui::View>(cell, "card.relatedPost");
    EXPECT_NEAR(picture->frame().height(), 375 * 0.853125, 1e-4);
    // Without a former price: the price and a trailing space.
    EXPECT_TRUE(isShown(cell, "899元 "));
    EXPECT_TRUE(isShown(cell, "主动降噪无线耳机"));
    EXPECT_TRUE(isShown(cell, "数码旗舰店"));
    ASSERT_TRUE(tap(texts));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(stringValueForKey(opened[0], "tc"), "说说感受");

    auto bare = goods(false);
    // get gives a handle on the product inside bare, so this set changes bare itself. The former
    // price then follows the price in the same text.
    bare.get("product").set("yprice", "1099元");
    cell->setupMainPageProductCell(HomeFeedItem(bare));
    EXPECT_DOUBLE_EQ(cell->firstImgAspect(), 375);
    EXPECT_DOUBLE_EQ(picture->frame().height(), 0);
    EXPECT_TRUE(isShown(cell, "899元 1099元"));
    // Everything under the picture area still fits the 132 points of the row.
    EXPECT_LE(texts->frame().maxY(), 132);
}

TEST_F(HomeFeedRowsTest, GoodsStripTilesAndItsMoreTile) {
    auto cell = MainPageProductsCell::create();
    auto ps = fnd::Value::array();
    for (int i = 0; i < 4; ++i)
        ps.append(fnd::Value::dict({{"id", 30201 + i}, {"title", "好物"}, {"price", "99元"}, {"pic", fnd::Value::dict({{"img", ""}})}}));
    std::vector<int64_t> goodsTapped;
    std::vector<int64_t> topics;
    cell->setProductAction([&](const Goods& g) { goodsTapped.push_back(g.id()); });
    cell->setPthemeAction([&](const SpecialTheme& pt) { topics.push_back(pt.id()); });
    const auto strip = findById<ui::ScrollView>(cell, "home.tileStrip");
    // The strip is scrolled before it is filled, so the zero offset below shows that filling goes
    // back to the start.
    strip->setContentOffset({300, 0});
    cell->setupMainPageProductsCell(HomeGoodsStrip(fnd::Value::dict({{"pt", fnd::Value::dict({{"id", 501}, {"title", "秋日出游好物清单"}})}, {"ps", ps}})));

    EXPECT_TRUE(isShown(cell, "秋日出游好物清单"));
    // Tiles are 165 wide and 5 apart after a margin of 10, so tile i starts at 10 + 170 * i: tile
    // 2 at 350, and the tile after the four goods at 690. Its right edge, 855, plus 10 gives 865.
    EXPECT_DOUBLE_EQ(strip->contentSize().width, 865);
    EXPECT_EQ(strip->contentOffset(), (ui::Point{0, 0}));
    const auto& tiles = strip->subviews();
    // This is an ASSERT because tiles[4] is read below and would be out of range with fewer tiles.
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_DOUBLE_EQ(tiles[2]->frame().minX(), 350);
    EXPECT_EQ(tiles[4]->frame(), (ui::Rect{690, 0, 165, 205}));
    ASSERT_TRUE(tap(tiles[2]));
    ASSERT_TRUE(tap(tiles[4]));
    EXPECT_EQ(goodsTapped, std::vector<int64_t>{30203});
    EXPECT_EQ(topics, std::vector<int64_t>{501});
}

TEST_F(HomeFeedRowsTest, PostsStripKeepsItsTilesForTheSamePostsAndScrollsTwoOn) {
    auto cell = MainPageTopicsCell::create();
    auto ts = fnd::Value::array();
    for (int i = 0; i < 5; ++i)
        ts.append(fnd::Value::dict({{"id", 20301 + i}, {"title", "帖子" + std::to_string(i + 1)}, {"pics", fnd::Value::array()}}));
    auto item = fnd::Value::dict({{"f", 6}, {"ts", ts}});
    std::vector<int64_t> opened;
    cell->setTopicAction([&](const Post& p) { opened.push_back(p.id()); });
    cell->setupMainPageTopicsCell(HomeFeedItem(item));
    const auto strip = findById<ui::ScrollView>(cell, "home.tileStrip");
    EXPECT_DOUBLE_EQ(strip->contentSize().width, 5 * 139 + 10);
    // The tile is kept so that its identity can tell a strip left alone from one built again with
    // tiles that look the same.
    auto firstTile = strip->subviews().at(0);

    // Scrolled, then filled again with the same posts (an equal copy too): nothing moves.
    strip->setContentOffset({139, 0});
    // deepCopy makes new values with the same contents, so the strip has to compare posts by
    // content, not by identity, to keep its tiles and its offset.
    cell->setupMainPageTopicsCell(HomeFeedItem(fnd::Value::dict({{"f", 6}, {"ts", ts.deepCopy()}})));
    EXPECT_EQ(strip->contentOffset(), (ui::Point{139, 0}));
    EXPECT_EQ(strip->subviews().at(0), firstTile);
    // Other posts: new tiles from the start.
    auto other = ts.deepCopy();
    // A title changes here while the ids stay the same, so comparing ids alone would leave the old
    // tiles in place.
    other.at(0).set("title", "另一篇");
    cell->setupMainPageTopicsCell(HomeFeedItem(fnd::Value::dict({{"f", 6}, {"ts", other}})));
    EXPECT_EQ(strip->contentOffset(), (ui::Point{0, 0}));
    EXPECT_NE(strip->subviews().at(0), firstTile);

    ASSERT_TRUE(tapText(cell, "帖子4"));
    EXPECT_EQ(opened, std::vector<int64_t>{20304});

    // Two tiles on from the current one, but never past the end.
    strip->setContentSize({1000, 165});
    strip->setContentOffset({300, 0});
    cell->showOtherTopic();
    // The move is animated, so it is finished before the offset is read and before the next call
    // counts on from it.
    finishAnimations();
    // An offset of 300 lies in tile 2, as 300 / 139 is about 2.16, so the target is tile 4 at 4 *
    // 139 = 556. The next call aims at tile 6, at 834, and is held at the end, 1000 - 375 = 625.
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 556);
    cell->showOtherTopic();
    finishAnimations();
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 625);
}

TEST_F(HomeFeedRowsTest, PictureRowShowsTheAdsOrTheCampaignsPicture) {
    struct Case {
        fnd::Value item;
        std::string url;
    };
    // The address sits in a different place for each kind: ad.pic.img for kind 2 and act.head for
    // kind 5. The last row is of kind 2 but has no ad, and must give an empty address rather than
    // fail.
    const Case cases[] = {
        {fnd::Value::dict({{"f", 2}, {"ad", fnd::Value::dict({{"pic", fnd::Value::dict({{"img", "http://127.0.0.1:9/a.png"}})}})}}),
         "http://127.0.0.1:9/a.png"},
        {fnd::Value::dict({{"f", 5}, {"act", fnd::Value::dict({{"head", "http://127.0.0.1:9/c.png"}})}}), "http://127.0.0.1:9/c.png"},
        {fnd::Value::dict({{"f", 2}}), ""},
    };
    for (const auto& c : cases) {
        auto cell = MainImageCell::create();
        cell->setupMainImageCell(PostBlock(c.item));
        const auto picture = findById<ui::ImageView>(cell, "row.picture");
        EXPECT_EQ(picture->imageURL(), c.url);
        // Unlike the row's height, the picture's is not cut to whole points: it stays 283.59 where
        // the height rule gives 283.
        EXPECT_NEAR(picture->frame().height(), 283.59, 0.01);  // 0.75625 of the width
    }
}

// A row's kind and the records it carries are read however the server sends them: a kind sent as
// text or as a whole double counts, any other value is the row that shows nothing; numbers sent as
// texts read as numbers; a banner whose picture address is not a text is told apart.
TEST(HomeFeedItemTest, KindsAndFieldsReadTheWayTheServerMaySendThem) {
    // Raw JSON is used because the parser then sets the type of f: whole number, text, double,
    // null or list. The last entry is a list around a good row; the list has no f of its own, so
    // it shows nothing.
    const struct {
        const char* json;
        HomeFeedKind kind;
    } kinds[] = {
        {R"({"f": 1})", HomeFeedKind::Post},          {R"({"f": "3"})", HomeFeedKind::Goods},
        {R"({"f": 6.0})", HomeFeedKind::PostStrip},    {R"({"f": 7})", HomeFeedKind::Unsupported},
        {R"({"f": 0})", HomeFeedKind::Unsupported},    {R"({"f": -2})", HomeFeedKind::Unsupported},
        {R"({"f": null})", HomeFeedKind::Unsupported}, {R"({"f": "广告"})", HomeFeedKind::Unsupported},
        {R"({"f": [1]})", HomeFeedKind::Unsupported},  {R"([{"f": 1}])", HomeFeedKind::Unsupported},
    };
    for (const auto& c : kinds) EXPECT_EQ(HomeFeedItem(fnd::Value::fromJSON(c.json)).kind(), c.kind) << c.json;

    // Here id and reply are texts read as numbers, praise is a double read as a whole number, and
    // title is a number read as the text "5".
    const HomeFeedItem post(fnd::Value::fromJSON(
        R"({"f": 1, "topic": {"id": "20101", "reply": "7", "praise": 218.0, "title": 5, "pics": [{"img": "http://127.0.0.1:9/p.png"}]}})"));
    EXPECT_EQ(post.topic().id(), 20101);
    EXPECT_EQ(post.topic().replyCount(), 7);
    EXPECT_EQ(post.topic().praiseCount(), 218);
    EXPECT_EQ(post.topic().title(), "5");
    EXPECT_EQ(post.topic().picList().at(0).img(), "http://127.0.0.1:9/p.png");
    // Asking for a record that the row does not carry still gives an object, and exists() tells
    // that there is nothing behind it.
    EXPECT_FALSE(post.product().exists());

    const HomeFeedItem strip(fnd::Value::fromJSON(
        R"({"f": 4, "ptheme": {"pt": {"id": "41", "title": "降噪耳机专题"}, "ps": [{"id": 7, "price": 899, "pic": {"img": "http://127.0.0.1:9/g.png"}}]}})"));
    EXPECT_EQ(strip.ptheme().pt().id(), 41);
    ASSERT_EQ(strip.ptheme().ps().size(), 1u);
    EXPECT_EQ(strip.ptheme().ps().at(0).priceText(), "899");
    EXPECT_EQ(strip.ptheme().ps().at(0).pic().img(), "http://127.0.0.1:9/g.png");

    // The picture does not count when img is a number, when pic is itself a text, or when pic is
    // missing. A missing type reads as 0.
    const struct {
        const char* json;
        bool hasPictureText;
        int32_t type;
    } banners[] = {
        {R"({"pic": {"img": "http://127.0.0.1:9/b.png"}, "type": "3", "item": 88})", true, 3},
        {R"({"pic": {"img": 12}, "type": 4.0})", false, 4},
        {R"({"pic": "http://127.0.0.1:9/b.png"})", false, 0},
        {R"({})", false, 0},
    };
    for (const auto& c : banners) {
        const HomeBannerRecord banner(fnd::Value::fromJSON(c.json));
        EXPECT_EQ(banner.hasPictureText(), c.hasPictureText) << c.json;
        EXPECT_EQ(banner.type(), c.type) << c.json;
    }
    EXPECT_EQ(HomeBannerRecord(fnd::Value::fromJSON(banners[0].json)).item().intValue(), 88);

    // A campaign row's campaign is a video campaign only for type 1, however it is sent.
    for (const char* type : {R"("1")", "1", "1.0"})
        EXPECT_TRUE(HomeFeedItem(fnd::Value::fromJSON(std::string(R"({"f": 5, "act": {"type": )") + type + "}}")).act().isVideo()) << type;
    // Type 2 shows that isVideo looks at the value and not just at whether a type was sent.
    EXPECT_FALSE(HomeFeedItem(fnd::Value::fromJSON(R"({"f": 5, "act": {"type": 2}})")).act().isVideo());
}

}  // namespace
}  // namespace zarv::test
