/*
 * Checks how the model of a post page is filled from an opener's summary, from a post reply and
 * from a video reply. Each test builds the incoming record by hand as nested dictionary values,
 * hands it to one of the model's factory functions and compares the fields of the result. The
 * small builders at the top keep those records short, and texts() flattens a body into strings so
 * that its order and kinds can be compared in one step. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Post/PostPageModel.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

V picture(const std::string& img) { return V::dict({{"img", img}}); }
// A block names its kind in t: 2 is read back as a picture, with the picture's own record under
// pic, and 1 in textBlock is a paragraph with its text under c.
V pictureBlock(const std::string& img) { return V::dict({{"t", 2}, {"pic", picture(img)}}); }
V textBlock(const std::string& text) { return V::dict({{"t", 1}, {"c", text}}); }
// An empty vector gives an empty array, which the cases below keep apart from V(), where there is
// no list at all.
V list(std::vector<V> items) {
    V out = V::array();
    for (auto& item : items) out.append(item);
    return out;
}
std::vector<std::string> texts(const RecordList<PostBlock>& blocks) {
    std::vector<std::string> out;
    // The prefix marks pictures, so a paragraph that happened to read lake.jpg could not pass for
    // the picture of that name.
    for (const PostBlock block : blocks) out.push_back(block.kind() == BlockKind::Picture ? "图:" + block.picture().img() : block.content());
    return out;
}

// What an opener hands: the page shows it at once, loading, before the reply.
TEST(PostPageModelTest, ASummaryShowsItsTitlePictureCircleAndItem) {
    // hasHead and head are checked apart because a head picture can be there with an empty
    // address: the case with an empty picture list expects true and "".
    struct Case {
        const char* name;
        V summary;
        std::string title;
        bool hasHead;
        std::string head;
        int64_t items;
    };
    const V item = V::dict({{"id", 61}, {"name", "降噪耳机"}});
    // With no record at all the title is a single space rather than an empty string. Of two
    // pictures the first, a.jpg, becomes the head.
    const Case cases[] = {
        {"a post id alone", V(), " ", false, "", 0},
        {"pictures and an item",
         V::dict({{"id", 42}, {"title", "周末骑行路线分享"}, {"pics", list({picture("a.jpg"), picture("b.jpg")})}, {"zarv", item},
                  {"community", V::dict({{"id", 7}, {"name", "骑行"}})}}),
         "周末骑行路线分享", true, "a.jpg", 1},
        {"an empty picture list: a blank head picture", V::dict({{"id", 43}, {"title", "无图"}, {"pics", V::array()}}), "无图", true, "", 0},
        {"no picture list: no head picture", V::dict({{"id", 44}, {"title", "纯文字"}}), "纯文字", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PostPageModel model = PostPageModel::fromSummary(Post(c.summary));
        EXPECT_TRUE(model.isLoadIng);
        EXPECT_EQ(model.titleStr, c.title);
        EXPECT_EQ(model.hasHeadPicture, c.hasHead);
        EXPECT_EQ(model.headPicture.img(), c.head);
        // ASSERT, not EXPECT: at(0) below must not be reached when the count is wrong.
        ASSERT_EQ(static_cast<int64_t>(model.articleds.size()), c.items);
        if (c.items > 0) {
            EXPECT_EQ(model.articleds.at(0).item().name(), "降噪耳机");
        }
        EXPECT_TRUE(model.tieZiMessageArray.empty());
        EXPECT_FALSE(model.author.exists());
        EXPECT_EQ(model.shareURL, "");
    }
    // Checked outside the loop, since only this case holds a community.
    EXPECT_EQ(PostPageModel::fromSummary(Post(cases[1].summary)).community.name(), "骑行");
    EXPECT_EQ(PostPageModel::fromSummary(Post(cases[1].summary)).topicNumbel, 42);
}

// The reply: a picture first becomes the head picture and leaves the body.
TEST(PostPageModelTest, AReplyTakesAPictureFirstAsTheHeadPicture) {
    struct Case {
        const char* name;
        V blocks;
        bool hasHead;
        std::vector<std::string> body;
    };
    // Only the first block decides. In the first case head.jpg leaves the body and lake.jpg stays,
    // so three blocks give two entries; with text first, the later picture is not promoted. A lone
    // picture leaves an empty body.
    const Case cases[] = {
        {"a picture first", list({pictureBlock("head.jpg"), textBlock("早上七点出发"), pictureBlock("lake.jpg")}), true,
         {"早上七点出发", "图:lake.jpg"}},
        {"text first", list({textBlock("早上七点出发"), pictureBlock("lake.jpg")}), false, {"早上七点出发", "图:lake.jpg"}},
        {"a picture alone", list({pictureBlock("head.jpg")}), true, {}},
        {"no body", V(), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A related entry wraps its item under a, where the summary above holds the item bare
        // under zarv; both must end in articleds.
        const V related = list({V::dict({{"a", V::dict({{"id", 61}, {"name", "降噪耳机"}})}})});
        // The three people have different names, so a model that mixed up user, writer and nuser
        // would fail.
        const V reply = V::dict({{"topic", V::dict({{"id", 42}, {"title", "周末骑行路线分享"}, {"imageText", c.blocks},
                                                     {"user", V::dict({{"uid", 7}, {"nick", "山野"}})},
                                                     {"writer", V::dict({{"uid", 8}, {"nick", "原作者"}})},
                                                     {"nuser", V::dict({{"uid", 9}, {"nick", "关注者"}})}, {"showCare", 1},
                                                     {"community", V::dict({{"id", 3}, {"name", "骑行"}})}})},
                                 {"share", "http://127.0.0.1/share/42"},
                                 {"articleds", related},
                                 {"product", list({V::dict({{"id", 5}, {"title", "折叠自行车"}})})},
                                 {"ptopic", list({V::dict({{"id", 43}}), V::dict({{"id", 44}})})}});
        const PostPageModel model = PostPageModel::fromReply(PostDetail(reply));
        EXPECT_FALSE(model.isLoadIng);
        EXPECT_EQ(model.topicNumbel, 42);
        EXPECT_EQ(model.titleStr, "周末骑行路线分享");
        EXPECT_EQ(model.hasHeadPicture, c.hasHead);
        EXPECT_EQ(model.headPicture.img(), c.hasHead ? "head.jpg" : "");
        EXPECT_EQ(texts(model.tieZiMessageArray), c.body);
        EXPECT_TRUE(model.tieZiMessageArray.value().isArray()) << "an empty body is a list";
        EXPECT_EQ(model.author.nick(), "山野");
        EXPECT_EQ(model.original.nick(), "原作者");
        EXPECT_EQ(model.nuser.nick(), "关注者");
        EXPECT_TRUE(model.showCare);
        EXPECT_EQ(model.community.name(), "骑行");
        EXPECT_EQ(model.productArray.at(0).title(), "折叠自行车");
        EXPECT_EQ(model.otherTieZiArray.size(), 2u);
        EXPECT_EQ(model.shareURL, "http://127.0.0.1/share/42");
        ASSERT_EQ(model.articleds.size(), 1u);
        EXPECT_EQ(model.articleds.at(0).item().name(), "降噪耳机");
    }
}

// The reply holds no lists, yet articleds must still be an array and not an absent value. A
// missing title gives an empty string here, while fromSummary without a record gives a single
// space.
TEST(PostPageModelTest, AReplyWithoutTheFollowRowOrListsShowsNone) {
    const PostPageModel model = PostPageModel::fromReply(PostDetail(V::dict({{"topic", V::dict({{"id", 42}, {"showCare", 0}})}})));
    EXPECT_FALSE(model.showCare);
    EXPECT_FALSE(model.hasHeadPicture);
    EXPECT_TRUE(model.articleds.empty());
    EXPECT_TRUE(model.articleds.value().isArray());
    EXPECT_TRUE(model.productArray.empty());
    EXPECT_TRUE(model.otherTieZiArray.empty());
    EXPECT_EQ(model.titleStr, "");
}

// A video post: its description is the title, every block stays in the body (each is shown as a
// web link), and neither a head picture nor a circle shows.
TEST(PostPageModelTest, AVideoReplyKeepsEveryBlockAndTitlesItselfByItsDescription) {
    // The record deliberately holds what a video page leaves out: a title beside the description,
    // a picture as the first block and a community. Without them the checks below would pass even
    // if nothing were ignored.
    const V reply = V::dict({{"topic", V::dict({{"id", 22000}, {"title", "不显示的标题"}, {"des", "环湖骑行一圈"},
                                                 {"imageText", list({pictureBlock("head.jpg"), textBlock("http://127.0.0.1/a")})},
                                                 {"user", V::dict({{"uid", 7}, {"nick", "山野"}})},
                                                 {"nuser", V::dict({{"uid", 9}, {"nick", "关注者"}})}, {"showCare", 1},
                                                 {"community", V::dict({{"id", 3}, {"name", "骑行"}})}})},
                             {"share", "http://127.0.0.1/share/v/22000"},
                             {"replytotal", 12},
                             {"articleds", list({V::dict({{"a", V::dict({{"id", 61}})}})})},
                             {"product", list({V::dict({{"id", 5}})})},
                             {"ptopic", list({V::dict({{"id", 43}})})}});
    const PostPageModel model = PostPageModel::fromVideoReply(PostDetail(reply));
    EXPECT_FALSE(model.isLoadIng);
    EXPECT_EQ(model.post.id(), 22000);
    EXPECT_EQ(model.titleStr, "环湖骑行一圈");
    EXPECT_FALSE(model.hasHeadPicture);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(texts(model.tieZiMessageArray), (std::vector<std::string>{"图:head.jpg", "http://127.0.0.1/a"}));
    EXPECT_FALSE(model.community.exists());
    EXPECT_EQ(model.author.nick(), "山野");
    EXPECT_EQ(model.nuser.nick(), "关注者");
    EXPECT_TRUE(model.showCare);
    EXPECT_EQ(model.articleds.size(), 1u);
    EXPECT_EQ(model.productArray.size(), 1u);
    EXPECT_EQ(model.otherTieZiArray.size(), 1u);
    EXPECT_EQ(model.shareURL, "http://127.0.0.1/share/v/22000");
    EXPECT_EQ(model.replyTotal, 12);
}

// The player takes only a web address from the server; the reply count is a 32-bit number.
TEST(PostPageModelTest, AVideoReplyOffersOnlyAWebAddressAndReadsItsCountIn32Bits) {
    struct Case {
        V video;
        std::string url;
    };
    // The scheme is matched without regard to case, and an accepted address is handed on
    // unchanged. The other schemes, and no video at all, give an empty address.
    const Case cases[] = {
        {V::dict({{"url", "http://127.0.0.1/v.mov"}}), "http://127.0.0.1/v.mov"},
        {V::dict({{"url", "HTTPS://127.0.0.1/v.mov"}}), "HTTPS://127.0.0.1/v.mov"},
        {V::dict({{"url", "file:///tmp/v.mov"}}), ""},
        {V::dict({{"url", "javascript:alert(1)"}}), ""},
        {V(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.video.toJSON());
        const PostPageModel model = PostPageModel::fromVideoReply(PostDetail(V::dict({{"topic", V::dict({{"id", 1}, {"video", c.video}})}})));
        EXPECT_EQ(model.videoURL, c.url);
    }
    const auto count = [](int64_t sent) {
        return PostPageModel::fromVideoReply(PostDetail(V::dict({{"topic", V::dict({{"id", 1}})}, {"replytotal", sent}}))).replyTotal;
    };
    // Five billion is beyond the 32-bit limit of 2,147,483,647, so the count stops at the nearest
    // limit instead of wrapping round; the negative count stops at the lower one.
    EXPECT_EQ(count(5'000'000'000), INT32_MAX);
    EXPECT_EQ(count(-5'000'000'000), INT32_MIN);
    // A plain post's reply keeps the same count whole in 64 bits, so the limit belongs to the
    // video reply.
    EXPECT_EQ(PostPageModel::fromReply(PostDetail(V::dict({{"topic", V::dict({{"id", 1}})}, {"replytotal", 5'000'000'000}}))).replyTotal,
              5'000'000'000);
}

}  // namespace
}  // namespace zarv::test
