/*
 * Checks two list rows: one that shows a pair of post cards side by side, and a summary row that
 * shows a single post. Each test builds records with `post`, wraps them in `Post`, hands them to a
 * newly created row and reads back frames, texts, image addresses and hidden flags. Several tests
 * then fill the same row again, because a row must not keep state from the record it showed
 * before. Taps are driven through `tap`, and the `Owner` delegate stores what arrives so that it
 * can be compared with the record behind each card.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Widgets/PostViewCell.h"
#include "Widgets/TieziShowCell.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace zarv::test {
namespace {

class PostListRowsTest : public ZarvTest {};

// Builds a complete record whose fields have distinct values, so a label bound to the wrong field
// fails its check. The uid is derived from the id: post 12 belongs to user 1012. Image and video
// addresses point at the local machine, and the tests compare them only as strings.
fnd::Value post(int64_t id, int type, const std::string& des = "周末的露营 vlog：搭帐篷、煮咖啡、看日落。") {
    auto record = fnd::Value::dict({{"id", id},
                                    {"type", type},
                                    {"des", des},
                                    {"title", "出租屋改造：一百块搞定书桌角落"},
                                    {"picnum", 6},
                                    {"view", 12345},
                                    {"reply", 7},
                                    {"praise", 300},
                                    {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/pic.png"}})},
                                    {"user", fnd::Value::dict({{"uid", 1000 + id}, {"nick", "阿木木"}})}});
    // Only type 4 gets a video entry. Its cover differs from the top-level `pic`, which lets a
    // test tell which of the two a card chose.
    if (type == 4)
        record.set("video", fnd::Value::dict({{"url", "http://127.0.0.1:1/clip.mp4"},
                                              {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/cover.png"}})}}));
    return record;
}

// Records what the row hands its owner.
struct Owner : PostViewCellDelegate {
    struct Card {
        int64_t id;
        int32_t type;
        std::string url;
        ui::View* view;
    };
    std::vector<Card> cards;
    // The views are kept as bare pointers for identity checks, so the row must still be alive when
    // they are compared.
    std::vector<std::pair<int64_t, ui::View*>> heads;
    // The two overloads differ in their parameters: this one receives card taps, the shorter one
    // avatar taps with the user's uid.
    void postViewCell(PostViewCell&, ui::View& card, int64_t topicNum, int32_t typeNum, const std::string& urlStr) override {
        cards.push_back({topicNum, typeNum, urlStr, &card});
    }
    void postViewCell(PostViewCell&, ui::View& head, int64_t uid) override { heads.push_back({uid, &head}); }
};

TEST_F(PostListRowsTest, TwoCardRowHeightsOnA375PointScreen) {
    EXPECT_NEAR(PostViewCell::setPostCellHeight(375), 250.33, 0.01);
    EXPECT_NEAR(PostViewCell::setPostCellHeightMargin(15, 375), 242.67, 0.01);
    // With margin 15 both cards keep to the row and leave 15 at each side.
    auto cell = PostViewCell::create();
    cell->updateMargin(15);
    cell->setPostCellWithDict1(Post(post(1, 2)), Post(post(2, 4)));
    EXPECT_EQ(cell->fatherView1()->frame().x(), 15);
    // The right card must end at 360, which mirrors the left card's start at 15.
    EXPECT_EQ(cell->fatherView2()->frame().maxX(), 375 - 15);
    EXPECT_LE(cell->fatherView1()->frame().maxY(), PostViewCell::setPostCellHeightMargin(15, cell->bounds().width()));
    // The card texts keep 5 pt off the narrower cards' edges, whether the margin comes before or
    // after the records; with the standard margin they keep the standard width.
    for (const bool marginFirst : {true, false}) {
        // A new row for each pass keeps the margin set in one order from affecting the other.
        auto row = PostViewCell::create();
        if (marginFirst) row->updateMargin(15);
        row->setPostCellWithDict1(Post(post(1, 2)), Post(post(2, 4)));
        if (!marginFirst) row->updateMargin(15);
        for (const auto* card : {&row->card1(), &row->card2()}) {
            EXPECT_GE(card->contentLab->frame().x(), 5) << marginFirst;
            EXPECT_LE(card->contentLab->frame().maxX(), card->fatherView->frame().width() - 5) << marginFirst;
        }
    }
    auto standard = PostViewCell::create();
    standard->setPostCellWithDict1(Post(post(1, 2)), Post(post(2, 4)));
    // With the standard margin a card is 172.5 wide and its text (375 - 50) * 0.5 = 162.5, which
    // leaves 5 on each side.
    EXPECT_EQ(standard->card1().contentLab->frame().x(), (172.5 - (375 - 50) * 0.5) / 2);  // centred at the standard width
}

TEST_F(PostListRowsTest, CardsShowTheirKindAndTheRightCardFollowsTheSecondRecord) {
    auto cell = PostViewCell::create();
    cell->setPostCellWithDict1(Post(post(1, 4)), Post(post(2, 2)));
    const auto& video = cell->card1();
    const auto& pictures = cell->card2();
    EXPECT_FALSE(video.playImage->isHidden());
    EXPECT_TRUE(video.imageNum->isHidden());
    // A video card takes the cover inside the video entry, not the record's own `pic`.
    EXPECT_EQ(video.imageView->imageURL(), "http://127.0.0.1:1/cover.png");
    EXPECT_TRUE(pictures.playImage->isHidden());
    EXPECT_FALSE(pictures.imageNum->isHidden());
    EXPECT_EQ(pictures.imageNum->text(), "6张");
    EXPECT_EQ(pictures.imageView->imageURL(), "http://127.0.0.1:1/pic.png");
    EXPECT_EQ(pictures.lookNum->text(), "浏览 12345");
    EXPECT_EQ(pictures.commentNum->text(), "评论 7");
    EXPECT_EQ(pictures.zanNum->text(), "赞 300");
    EXPECT_EQ(pictures.nameLab->text(), "阿木木");
    EXPECT_FALSE(cell->fatherView2()->isHidden());

    // One record: the right card goes, and comes back with the next pair.
    cell->setPostCellWithDict1(Post(post(3, 2)), Post());
    EXPECT_TRUE(cell->fatherView2()->isHidden());
    cell->setPostCellWithDict1(Post(post(3, 2)), Post(post(4, 4)));
    EXPECT_FALSE(cell->fatherView2()->isHidden());
    // The right card held a picture post before it was hidden, so a visible play mark shows that
    // it was filled again and not merely unhidden.
    EXPECT_FALSE(cell->card2().playImage->isHidden());
}

TEST_F(PostListRowsTest, CardTextIsSpacedGreyAndTakesNoHeightWithoutText) {
    auto cell = PostViewCell::create();
    auto& lab = *cell->card1().contentLab;
    // Two lines at most, 3 points taller than the text, inside the card's width.
    cell->setContentWithStr(fnd::Value("用一分钟的视频记录一个周末：做饭、出门、收拾房间，这里是编辑挑出来的几组。"), lab);
    // 163 leaves room for the standard text width of 162.5 rounded up to a whole point.
    EXPECT_LE(lab.frame().width(), 163);
    EXPECT_EQ(lab.attributedText().lineSpacing(), 4);
    EXPECT_EQ(lab.attributedText().attributesAt(0).color, ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
    EXPECT_EQ(lab.displayedLineCount(), 2);
    const double twoLines = lab.frame().height();
    // The same label is laid out again, so the height must shrink with shorter text and not stay
    // at two lines.
    cell->setContentWithStr(fnd::Value("看日落"), lab);
    EXPECT_LT(lab.frame().height(), twoLines);
    // An absent value and an empty string must both collapse the label.
    for (const fnd::Value& none : {fnd::Value(), fnd::Value("")}) {
        cell->setContentWithStr(none, lab);
        EXPECT_EQ(lab.frame().height(), 0);
    }
}

TEST_F(PostListRowsTest, TapsOnCardsAndAvatarsReachTheOwnerWithTheirRecord) {
    auto owner = std::make_shared<Owner>();
    auto cell = PostViewCell::create();
    cell->setDelegate(owner);
    cell->setPostCellWithDict1(Post(post(11, 2)), Post(post(12, 4)));
    ASSERT_TRUE(tap(cell->card1().imageView));
    ASSERT_TRUE(tap(cell->card2().imageView));
    ASSERT_TRUE(tap(cell->card2().headImage));
    // Stops the test before the indexing below if a tap was lost. Three taps giving two cards and
    // one head also shows that an avatar tap is not reported as a card tap as well.
    ASSERT_EQ(owner->cards.size(), 2u);
    EXPECT_EQ(owner->cards[0].id, 11);
    EXPECT_EQ(owner->cards[0].type, 2);
    // A picture post has no video entry, so its address arrives empty.
    EXPECT_EQ(owner->cards[0].url, "");
    EXPECT_EQ(owner->cards[0].view, cell->fatherView1().get());
    EXPECT_EQ(owner->cards[1].id, 12);
    EXPECT_EQ(owner->cards[1].type, 4);
    EXPECT_EQ(owner->cards[1].url, "http://127.0.0.1:1/clip.mp4");
    EXPECT_EQ(owner->cards[1].view, cell->fatherView2().get());
    ASSERT_EQ(owner->heads.size(), 1u);
    EXPECT_EQ(owner->heads[0].first, 1012);
    EXPECT_EQ(owner->heads[0].second, cell->card2().headImage.get());

    // The owner gone: taps do nothing.
    owner.reset();
    // The tap itself must still succeed; only the report to the owner ends.
    EXPECT_TRUE(tap(cell->card1().imageView));
}

TEST_F(PostListRowsTest, SummaryRowIsAFixedHeightAndFollowsEveryRecordItShows) {
    auto cell = TieziShowCell::create();
    EXPECT_EQ(TieziShowCell::setTieziShowCellHeight(), 125);

    auto selected = post(5, 4);
    selected.set("isSelect", 1);
    // With style 0 the picture comes from the first entry of `pics`, although the record also
    // carries a `pic`.
    selected.set("pics", fnd::Value::array({fnd::Value::dict({{"img", "http://127.0.0.1:1/first.png"}})}));
    cell->setTieziShowCellWithDict(Post(selected), 0);
    EXPECT_TRUE(cell->selectBtn()->isSelected());
    EXPECT_FALSE(findById<ui::ImageView>(cell, "card.videoBadge")->isHidden());
    EXPECT_EQ(cell->url(), "http://127.0.0.1:1/clip.mp4");
    EXPECT_EQ(cell->idNum(), 5);
    EXPECT_EQ(findById<ui::ImageView>(cell, "card.picture")->imageURL(), "http://127.0.0.1:1/first.png");
    // This row shows bare counts, unlike the two-card row, which puts a word before each number.
    EXPECT_TRUE(isShown(cell, "7"));
    EXPECT_TRUE(isShown(cell, "300"));
    EXPECT_TRUE(isShown(cell, "出租屋改造：一百块搞定书桌角落"));

    // Reused for a picture post without pictures: unselected, no video mark, the placeholder
    // itself (not the last row's picture); the video address is only read for videos and stays.
    auto plain = post(6, 2);
    // The record still has its `pic`, so an empty list must lead to the placeholder and not fall
    // back to that address.
    plain.set("pics", fnd::Value::array());
    cell->setTieziShowCellWithDict(Post(plain), 0);
    EXPECT_FALSE(cell->selectBtn()->isSelected());
    EXPECT_TRUE(findById<ui::ImageView>(cell, "card.videoBadge")->isHidden());
    EXPECT_EQ(cell->type(), 2);
    EXPECT_EQ(cell->url(), "http://127.0.0.1:1/clip.mp4");
    EXPECT_EQ(findById<ui::ImageView>(cell, "card.picture")->imageURL(), "");
    EXPECT_EQ(findById<ui::ImageView>(cell, "card.picture")->image(), ui::Image::named("默认图500.png"));

    // Style 4 takes `pic`.
    cell->setTieziShowCellWithDict(Post(post(7, 2)), 4);
    EXPECT_EQ(findById<ui::ImageView>(cell, "card.picture")->imageURL(), "http://127.0.0.1:1/pic.png");
}

TEST_F(PostListRowsTest, SummaryTitleIsSpacedAndClearedWithoutText) {
    auto cell = TieziShowCell::create();
    auto& lab = *findById<ui::Label>(cell, "row.title");
    const std::string title = "这是一个很长很长的标题，写了周末在家做的几件小事：手冲咖啡、整理书桌、给阳台的花浇水，还有晚上看的一部老电影。";
    cell->setContentWithStr(fnd::Value(title), lab);
    EXPECT_EQ(lab.attributedText().lineSpacing(), 5);
    // The label must hold the full title, however much of it fits on screen.
    EXPECT_EQ(lab.text(), title);
    // No title clears the last one.
    cell->setContentWithStr(fnd::Value(), lab);
    EXPECT_EQ(lab.text(), "");
}

}  // namespace
}  // namespace zarv::test
