/*
 * Checks the composer's list of blocks without a view: how the placeholder gives way to content,
 * what closing a paragraph does, how high each row is, and which blocks are kept when a post or a
 * stored copy is loaded. Blocks are built by small helpers and fed to a fresh model for each case.
 * Where the notifications matter, an observer writes them down as pairs of type and index, so a
 * test can compare both the final blocks and the steps that were told.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Publish/ComposerModel.h"
#include "ui/Image.h"

namespace zarv::test::composer_model_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Kind = ComposerModel::Kind;
using Type = ComposerModel::Change::Type;
using Told = std::pair<Type, size_t>;

constexpr double W = 375;
constexpr ui::Size kScreen{375, 667};

// The pixel size is the part that matters to the tests: a picture block without sizes of its own
// takes its proportions from here.
svc::PhotoAssetPtr asset(int w, int h) {
    auto a = std::make_shared<svc::PhotoAsset>();
    a->localIdentifier = "asset";
    a->mediaType = 1;
    a->pixelWidth = w;
    a->pixelHeight = h;
    return a;
}

ComposerBlock text(const std::string& s) { return ComposerText{s}; }
// The block has mid 0 and no width or height, so a row height can't come from the block's own
// sizes.
ComposerBlock picture(ComposerImage image) { return ComposerPicture{{std::move(image)}, 0, {}, {}}; }
// Size and cover both sit in pic; a video's height is worked out from its w and h.
ComposerBlock video(const fnd::Value& pic) { return ComposerVideo{fnd::Value::dict({{"url", "v.MOV"}, {"pic", pic}})}; }

std::vector<Kind> kinds(const ComposerModel& model) {
    std::vector<Kind> out;
    for (size_t i = 0; i < model.size(); ++i) out.push_back(model.kind(i));
    return out;
}

// A model whose changes are written down as they are told.
struct Observed {
    ComposerModel model;
    std::vector<Told> changes;
    Observed() {
        // The observer captures this, so an Observed has to stay where it was built: a copy's
        // model would still write into the first one's list.
        model.setObserver([this](const ComposerModel::Change& c) { changes.emplace_back(c.type, c.index); });
    }
};

TEST(ComposerModelTest, ThePlaceholderGoesWithTheFirstBlockAndNeverReturns) {
    Observed o;
    o.model.startNew();
    EXPECT_TRUE(o.model.onlyPlaceholder());
    EXPECT_EQ(o.model.editorText(0), "") << "the placeholder opens an empty editor";
    EXPECT_EQ(o.model.text(0), ComposerModel::kPlaceholderText);

    o.model.append(text("第一段"));
    o.model.append(picture(asset(40, 30)));
    // The first append tells two changes. The placeholder leaves index 0 before the text arrives,
    // so the text is told at 0 and the picture after it at 1.
    EXPECT_THAT(o.changes, ElementsAre(Told{Type::PlaceholderDropped, 0}, Told{Type::Appended, 0},
                                       Told{Type::Appended, 1}));
    o.model.remove(1);
    o.model.remove(0);
    o.model.remove(0);  // nothing left: nothing happens
    // Three changes from the appends and two from the removals that found a block; the third
    // remove tells nothing.
    EXPECT_EQ(o.changes.size(), 5u);
    EXPECT_TRUE(o.model.blocks().empty());
    EXPECT_FALSE(o.model.onlyPlaceholder()) << "an emptied body passes the content check";

    // Appending to an emptied body gives the video alone, with no placeholder brought back beside
    // it.
    o.model.append(video(fnd::Value::dict({{"img", "c"}})));
    EXPECT_THAT(kinds(o.model), ElementsAre(Kind::Video));
    o.model.replace(0, picture(asset(4, 3)));
    o.model.replace(5, text("x"));  // past the end: nothing
    EXPECT_THAT(kinds(o.model), ElementsAre(Kind::Picture));
    // The replace at index 5 told nothing, so the last change is still the one at 0.
    EXPECT_EQ(o.changes.back(), (Told{Type::Replaced, 0}));
    EXPECT_TRUE(o.model.isMedia(0));
}

TEST(ComposerModelTest, TheParagraphCloseRule) {
    struct Case {
        const char* name;
        ComposerBlock block;
        std::string after;
        std::vector<Kind> kinds;
        std::string text;
        std::vector<Type> told;
    };
    const ComposerBlock placeholder = ComposerPlaceholder{ComposerModel::kPlaceholderText};
    // Whether the text counts as content depends on the block's kind, not on its characters: a
    // placeholder typed over with its own words becomes a text block, while one closed empty
    // stays. A paragraph is told as replaced only when its text differs, and an erased one is
    // removed.
    const std::vector<Case> cases = {
        {"placeholder typed into", placeholder, "你好", {Kind::Text}, "你好", {Type::Replaced}},
        {"placeholder typed as its own text", placeholder, ComposerModel::kPlaceholderText, {Kind::Text},
         ComposerModel::kPlaceholderText, {Type::Replaced}},
        {"placeholder closed empty", placeholder, "", {Kind::Placeholder}, ComposerModel::kPlaceholderText, {}},
        {"paragraph changed", text("旧"), "新", {Kind::Text}, "新", {Type::Replaced}},
        {"paragraph unchanged", text("旧"), "旧", {Kind::Text}, "旧", {}},
        {"paragraph erased", text("旧"), "", {}, "", {Type::Removed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Observed o;
        // The placeholder needs startNew, because loadCopy leaves placeholders out. Neither call
        // tells the observer a change, so the told list holds only what the close causes.
        if (ComposerModel::kindOf(c.block) == Kind::Placeholder) o.model.startNew();
        else o.model.loadCopy({c.block}, false);
        o.model.closeParagraph(o.model.blocks()[0], 0, c.after);
        EXPECT_EQ(kinds(o.model), c.kinds);
        // For the erased paragraph no block is left, and text(0) then gives an empty string.
        EXPECT_EQ(o.model.text(0), c.text);
        std::vector<Type> told;
        for (const auto& change : o.changes) told.push_back(change.first);
        EXPECT_EQ(told, c.told);
    }
}

// On the 375-point screen a picture row is 355 points wide: a 4:3 picture is 266.25 high, with its
// margin 10 more (20 after text); a picture of unknown size takes the screen's proportions (631.4
// and its margin, 641; 651 after text), a video of unknown size is square (365 with its margin).
// A paragraph is its text's measured height.
TEST(ComposerModelTest, RowHeightsFollowTheBlocksAndWhatComesBefore) {
    constexpr double kParagraph = 49;  // one line
    // 355 × 240 / 320 = 266.25; with 20 for the margin and the place after text that is 286.25,
    // expected as 286.
    ComposerPicture sized{{fnd::Value("http://127.0.0.1:1/p.jpg")}, 9, 320.0, 240.0};
    // A zero width can't give a ratio, so the picture counts as one of unknown size: 355 × 667 /
    // 375 is about 631.4, and 10 more gives 641.
    ComposerPicture zeroWide{{fnd::Value("http://127.0.0.1:1/p.jpg")}, 9, 0.0, 240.0};
    struct Case {
        const char* name;
        bool headImage;
        std::vector<ComposerBlock> blocks;
        std::vector<bool> afterText;
        std::vector<double> heights;
    };
    // Without a cover, a picture in the first row is treated as following text and gets the larger
    // margin (286); under a cover the same picture gets 276. Videos keep the margin of 10 in these
    // cases.
    const std::vector<Case> cases = {
        {"asset first without cover, then text", false, {picture(asset(4000, 3000)), text("一段话")}, {true, false}, {286, kParagraph}},
        {"asset first under a cover", true, {picture(asset(4000, 3000))}, {false}, {276}},
        {"server picture without size after text", true, {text("一段话"), picture(fnd::Value("http://127.0.0.1:1/p.jpg"))},
         {false, true}, {kParagraph, 651}},
        {"server sizes, a zero width falls back", false, {sized, zeroWide}, {true, false}, {286, 641}},
        {"videos: no size, a size, a zero height", true,
         {video(fnd::Value::dict({{"img", "c"}})), video(fnd::Value::dict({{"img", "c"}, {"w", 320}, {"h", 240}})),
          video(fnd::Value::dict({{"img", "c"}, {"w", 320}, {"h", 0}}))},
         {false, false, false}, {365, 276, 365}},
        {"an empty picture block", false, {ComposerPicture{}}, {true}, {651}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComposerModel model;
        model.setHeadImage(c.headImage);
        for (const auto& b : c.blocks) model.append(b);
        std::vector<bool> after;
        std::vector<double> heights;
        for (size_t i = 0; i < model.size(); ++i) {
            after.push_back(model.lastIsText(i));
            heights.push_back(model.height(i, W, kScreen));
        }
        EXPECT_EQ(after, c.afterText);
        EXPECT_THAT(heights, ElementsAreArray(c.heights));
        EXPECT_EQ(model.height(model.size(), W, kScreen), 0) << "no row past the end";
    }
}

TEST(ComposerModelTest, APostOrABackupBringsOnlyWhatTheComposerCanShow) {
    // Builds one server block: t gives the kind and key names the field that holds its content.
    const auto block = [](int t, const char* key, const fnd::Value& value) { return fnd::Value::dict({{"t", t}, {key, value}}); };
    const fnd::Value cover = block(2, "pic", fnd::Value::dict({{"img", "http://x/c.jpg"}, {"mid", 5}}));
    const fnd::Value words = block(1, "c", fnd::Value("正文"));
    const fnd::Value pic = block(2, "pic", fnd::Value::dict({{"img", "http://x/p.jpg"}, {"mid", 9}, {"w", 64}, {"h", 48}}));
    // The file and its cover have separate mids, so a video can be made whose cover has none (0).
    const auto movie = [&](int mid, int coverMid) {
        return block(3, "video", fnd::Value::dict({{"url", "http://x/v.mp4"}, {"mid", mid},
                                                   {"pic", fnd::Value::dict({{"img", "http://x/vc.jpg"}, {"mid", coverMid}})}}));
    };
    const fnd::Value goods = block(4, "goods", fnd::Value::dict({{"id", 1}}));
    struct Case {
        const char* name;
        std::vector<fnd::Value> body;
        bool coverTaken;
        std::vector<Kind> kinds;
    };
    // In the first case the leading picture is dropped as the cover already taken, and the goods
    // block has no kind here. Of the two videos, which differ only in their cover's mid, one
    // stays. In the last case the video is dropped for standing first, though it has both mids.
    const std::vector<Case> cases = {
        {"a cover, then everything", {cover, words, pic, movie(7, 8), movie(7, 0), goods}, true, {Kind::Text, Kind::Picture, Kind::Video}},
        {"text first", {words, pic}, false, {Kind::Text, Kind::Picture}},
        {"a video first is left out", {movie(7, 8), words}, false, {Kind::Text}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fnd::Value body = fnd::Value::array();
        for (const auto& b : c.body) body.append(b);
        ComposerModel model;
        // Puts a placeholder in first; the expected kinds hold none, so loading must replace what
        // was there.
        model.startNew();
        model.loadPost(RecordList<PostBlock>(body), c.coverTaken);
        EXPECT_EQ(kinds(model), c.kinds);
    }
    ComposerModel edited;
    fnd::Value one = fnd::Value::array();
    one.append(words);
    one.append(pic);
    edited.loadPost(RecordList<PostBlock>(one), false);
    // A picture from a post keeps its mid and its sizes, in contrast to one from a backup copy
    // below.
    const auto& server = std::get<ComposerPicture>(edited.blocks()[1]);
    EXPECT_EQ(server.mid, 9);
    EXPECT_EQ(server.width, 64);
    EXPECT_EQ(server.height, 48);

    // A backup copy: its picture first is the cover; an asset first stays a body block.
    const ui::ImagePtr stored = ui::Image::solid(ui::Color::white(), {8, 8});
    const std::vector<ComposerBlock> copy = {picture(stored), ComposerPlaceholder{"x"}, text("段"), ComposerPicture{},
                                             ComposerPicture{{asset(4, 3)}, 9, 4.0, 3.0}, video(fnd::Value::dict({{"img", "c"}}))};
    // Compares pointers: the very image stored in the first block is returned. An asset or a null
    // image in that place gives null.
    EXPECT_EQ(ComposerModel::storedCover(copy), stored);
    EXPECT_EQ(ComposerModel::storedCover({picture(asset(4, 3))}), nullptr);
    EXPECT_EQ(ComposerModel::storedCover({picture(ui::ImagePtr())}), nullptr);
    ComposerModel reopened;
    // With true the first picture is skipped as the cover. The placeholder and the picture block
    // without images go as well, so three of the six blocks remain.
    reopened.loadCopy(copy, true);
    EXPECT_THAT(kinds(reopened), ElementsAre(Kind::Text, Kind::Picture, Kind::Video));
    EXPECT_EQ(std::get<ComposerPicture>(reopened.blocks()[1]).mid, 0) << "a copy's picture is uploaded again";
    // The block's own width is cleared along with its mid; the asset still carries the pixel size.
    EXPECT_FALSE(std::get<ComposerPicture>(reopened.blocks()[1]).width);
}

}  // namespace
}  // namespace zarv::test::composer_model_test
