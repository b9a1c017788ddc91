#include <gtest/gtest.h>

#include "AppTest.h"
#include "Core/RemoteLoading.h"
#include "Core/Post.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Widgets/TieZiImageCell.h"
#include "Widgets/TieZiTextCell.h"
#include "Widgets/TieZiVideoCell.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "media/ClipWriter.h"
#include "services/MediaAuthorization.h"
#include "services/PhotoLibrary.h"
#include "ui/GestureDispatcher.h"
#include "ui/StatusBarNotice.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using svc::PhotoLibrary;
constexpr double kBodyRowsWidth = 375;

fnd::Value block(const std::string& json) { return fnd::Value::fromJSON(json); }

class BodyRowsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RemoteLoading::install();
    }
    // Puts the row in the window, as the page does.
    template <class Cell>
    void show(const std::shared_ptr<Cell>& cell) {
        cell->setFrame({0, 100, kBodyRowsWidth, cell->frame().height()});
        window()->addSubview(cell);
    }
    // The assets of the user album of that title (none when there is no such album).
    static std::vector<svc::PhotoAssetPtr> album(const std::string& title) {
        for (const auto& c : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeAlbum, PhotoLibrary::kSubtypeUserLibrary))
            if (c->localizedTitle == title) return PhotoLibrary::fetchAssets(*c);
        return {};
    }
    static std::string notice() {
        auto n = ui::StatusBarNotice::current();
        return n ? n->text() : std::string();
    }
};

TEST_F(BodyRowsTest, TextRowsDropTheSpacingOfASingleLine) {
    const std::string oneLine = "一行字";
    const std::string heading = "这是一个很长很长的小标题，它会占用两行的空间来显示完整的内容";
    struct Case {
        const char* name;
        fnd::Value block;
        int height;
        double top;
        std::string shown;  // "" when the row shows no text
    };
    const Case cases[] = {
        {"one line", block(R"({"t": 1, "c": "一行字"})"), 31, 0, oneLine},
        {"two-line heading", block(R"({"t": 1, "title": 1, "c": ")" + heading + R"("})"), 72, 0, heading},
        {"moved down", block(R"({"t": 1, "c": "一行字", "isProductDetailFirst": 1})"), 51, 20, oneLine},
        {"no text", block(R"({"t": 1})"), 11, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TieZiTextCell::tieZiTextCellHeight(PostBlock(c.block), 375), c.height);
        auto cell = TieZiTextCell::create();
        cell->setupTieZiTextCell(PostBlock(c.block));
        const auto text = c.shown.empty() ? findById(cell, "post.text") : findViewByText(cell, c.shown);
        ASSERT_TRUE(text) << ::testing::PrintToString(shownTexts(cell));
        EXPECT_EQ(text->frame().y(), c.top);
        EXPECT_LE(text->frame().maxY(), c.height);
    }
    auto cell = TieZiTextCell::create();
    cell->setupTieZiTextCell(PostBlock(cases[1].block));
    auto shownLabel = [&](const std::string& text) { return std::dynamic_pointer_cast<ui::Label>(findViewByText(cell, text)); };
    ASSERT_TRUE(shownLabel(heading));
    EXPECT_EQ(shownLabel(heading)->attributedText().lineSpacing(), 9);
    cell->setupTieZiTextCell(PostBlock(cases[0].block));
    ASSERT_TRUE(shownLabel(oneLine));
    EXPECT_EQ(shownLabel(oneLine)->attributedText().lineSpacing(), 0);
}

TEST_F(BodyRowsTest, PicturesAreScreenWideAndSaveTheirDownloadedBytesOnALongPress) {
    const std::string url = server.urlFor("pic/topic/t8.png");
    const auto pic = "{\"t\": 2, \"pic\": {\"img\": \"" + url + "\", \"w\": 750, \"h\": 500}}";
    auto cell = TieZiImageCell::create();
    show(cell);
    cell->setupTieZiImageCell(PostBlock(block(pic)));
    // The picture and the loading bar over it show no text.
    auto picture = findById<ui::ImageView>(cell, "post.picture");
    auto bar = findById(cell, "picture.loading");
    ASSERT_TRUE(picture && bar);
    EXPECT_EQ(picture->frame().height(), 250);
    EXPECT_FALSE(bar->isHidden());
    runUntil([&] { return cell->modelImage() != nullptr; });
    EXPECT_TRUE(bar->isHidden());
    // The load reported its bytes: the bar was full before it went.
    EXPECT_EQ(bar->frame().width(), kBodyRowsWidth);

    // A press shorter than two seconds saves nothing.
    const std::string albumName = TieZiImageCell::albumName();
    ASSERT_FALSE(albumName.empty());
    longPress(picture, 1.5);
    runUntilIdle();
    EXPECT_TRUE(album(albumName).empty());
    EXPECT_EQ(notice(), "");

    ASSERT_TRUE(longPress(picture, 2.0));
    EXPECT_FALSE(picture->isUserInteractionEnabled());
    runUntil([&] { return !album(albumName).empty(); });
    runUntilIdle();
    const auto saved = album(albumName);
    ASSERT_EQ(saved.size(), 1u);
    std::optional<std::string> bytes;
    PhotoLibrary::requestImageData(saved[0], [&](std::optional<std::string> b) { bytes = std::move(b); });
    runUntil([&] { return bytes.has_value(); });
    EXPECT_EQ(*bytes, *fnd::Files::readFile(server.dataDir() / "pic" / "topic" / "t8.png"));
    EXPECT_EQ(notice(), "图片已保存至相册");
    EXPECT_TRUE(picture->isUserInteractionEnabled());

    // Refused by the library: the failure is told and the picture takes touches again.
    ui::StatusBarNotice::dismissCurrent();
    svc::MediaAuthorization::setStatus(svc::MediaAuthorization::Medium::PhotoLibrary, svc::MediaAuthorization::Denied);
    ASSERT_TRUE(longPress(picture, 2.0));
    runUntil([&] { return notice() == "图片保存失败"; });
    EXPECT_TRUE(picture->isUserInteractionEnabled());
    EXPECT_EQ(album(albumName).size(), 0u);  // a denied library lists nothing
    svc::MediaAuthorization::setStatus(svc::MediaAuthorization::Medium::PhotoLibrary, svc::MediaAuthorization::Authorized);
    EXPECT_EQ(album(albumName).size(), 1u);

    // Nothing downloaded yet: no bytes, the failure is told, touches come back.
    ui::StatusBarNotice::dismissCurrent();
    server.hold("pic/topic/t9.png");
    auto loading = TieZiImageCell::create();
    show(loading);
    loading->setupTieZiImageCell(PostBlock(block("{\"t\": 2, \"pic\": {\"img\": \"" + server.urlFor("pic/topic/t9.png") + "\", \"w\": 750, \"h\": 500}}")));
    auto loadingPicture = findById<ui::ImageView>(loading, "post.picture");
    ASSERT_TRUE(longPress(loadingPicture, 2.0));
    EXPECT_EQ(notice(), "图片保存失败");
    EXPECT_TRUE(loadingPicture->isUserInteractionEnabled());
    EXPECT_EQ(album(albumName).size(), 1u);
    server.release("pic/topic/t9.png");
    runUntil([&] { return loading->modelImage() != nullptr; });
}

TEST_F(BodyRowsTest, AnEqualRefillKeepsAVideoPlayingAndAnyEndStopsIt) {
    const auto clip = tempDir() / "clip.mov";
    ASSERT_TRUE(media::ClipWriter::write(clip, 64, 48, 3.0, 0, false));
    const std::string json = R"({"t": 3, "video": {"url": "file://)" + clip.string() +
                             R"(", "pic": {"img": "", "w": 640, "h": 480}}})";
    auto cell = TieZiVideoCell::create();
    show(cell);
    cell->setupTieZiVideoCell(PostBlock(block(json)));
    EXPECT_EQ(TieZiVideoCell::tieZiVideoCellHeight(PostBlock(block(json)), cell->bounds().width()), 291);
    EXPECT_EQ(cell->myImageViewHeight(), 281);
    // The cover: a picture the video plays in place of.
    auto cover = findById<ui::ImageView>(cell, "video.cover");
    ASSERT_TRUE(cover);
    ASSERT_TRUE(tap(cover));
    using State = media::MoviePlayer::PlaybackState;
    EXPECT_EQ(cell->moviePlayer()->playbackState(), State::Playing);
    EXPECT_TRUE(cover->isHidden());
    runUntil([&] { return cell->moviePlayer()->currentFrame() != nullptr; });
    advance(500ms);
    // The page reloads: the same block (an equal copy) keeps the playback going.
    cell->setupTieZiVideoCell(PostBlock(block(json)));
    EXPECT_EQ(cell->moviePlayer()->playbackState(), State::Playing);
    EXPECT_GT(cell->moviePlayer()->currentPlaybackTime(), 0.3);

    // Another player's end stops this one and shows the cover.
    auto other = media::MoviePlayer::create();
    other->setContentURL((tempDir() / "none.mov").string());
    other->play();
    runUntil([&] { return cell->moviePlayer()->playbackState() == State::Stopped; });
    EXPECT_FALSE(cover->isHidden());
    EXPECT_FALSE(findById<ui::ImageView>(cell, "video.playIcon")->isHidden());

    // Its own end does too; a different block stops a playback.
    ASSERT_TRUE(tap(cover));
    runUntil([&] { return cell->moviePlayer()->currentFrame() != nullptr; });
    advance(4s);
    EXPECT_EQ(cell->moviePlayer()->playbackState(), State::Stopped);
    EXPECT_FALSE(cover->isHidden());
    ASSERT_TRUE(tap(cover));
    cell->setupTieZiVideoCell(PostBlock(block(R"({"t": 3, "video": {"url": "file:///nowhere.mov", "pic": {"w": 640, "h": 480}}})")));
    EXPECT_EQ(cell->moviePlayer()->playbackState(), State::Stopped);

    // Zero sizes or no cover: no row.
    for (const char* b : {R"({"t": 3, "video": {"pic": {"w": 640, "h": 0}}})", R"({"t": 3, "video": {"url": "x"}})", R"({"t": 3})"})
        EXPECT_EQ(TieZiVideoCell::tieZiVideoCellHeight(PostBlock(block(b)), cell->bounds().width()), 0) << b;
}

TEST_F(BodyRowsTest, WebLinksFitTheirLabelAndHandOverTheAddress) {
    auto cell = TieZiGoToWebCell::create();
    show(cell);
    std::vector<std::string> opened;
    cell->setOpenWEBAction([&](const std::string& url) { opened.push_back(url); });
    cell->setupTieZiGoToWebCell(PostBlock(block(R"({"t": 6, "b": "", "c": "http://127.0.0.1:1/a"})")));
    // A link without a title: an empty label.
    auto link = findById<ui::Label>(cell, "post.webLink");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->frame().width(), 40);
    EXPECT_EQ(link->frame().height(), 28);
    EXPECT_EQ(link->frame().midX(), kBodyRowsWidth / 2);
    cell->setupTieZiGoToWebCell(PostBlock(block(R"({"t": 6, "b": "春季上新", "c": "http://127.0.0.1:1/b"})")));
    ASSERT_TRUE(isShown(cell, "春季上新"));
    EXPECT_GT(findViewByText(cell, "春季上新")->frame().width(), 40);
    ASSERT_TRUE(tapText(cell, "春季上新"));
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:1/b"});
    // A tap beside the label does nothing.
    EXPECT_FALSE(ui::GestureDispatcher::tapAt(*window(), {20, 100 + 50}, 1) && opened.size() > 1);
    EXPECT_EQ(opened.size(), 1u);
}

// The kind of a block and the fields of a linked post are read the nil-safe way: a number sent as
// text counts, anything else (no number, a number out of the list, a null, a list) is the
// unsupported kind; a record that is missing reads as an empty one.
TEST(PostBlockTest, KindsAndFieldsReadTheWayTheServerMaySendThem) {
    const struct {
        const char* json;
        BlockKind kind;
    } cases[] = {
        {R"({"t": 1})", BlockKind::Text},         {R"({"t": "2"})", BlockKind::Picture},
        {R"({"t": 8.0})", BlockKind::VideoPost},  {R"({"t": 9})", BlockKind::Unsupported},
        {R"({"t": 0})", BlockKind::Unsupported},  {R"({"t": -1})", BlockKind::Unsupported},
        {R"({"t": null})", BlockKind::Unsupported}, {R"({"t": [5]})", BlockKind::Unsupported},
        {R"({})", BlockKind::Unsupported},        {R"([])", BlockKind::Unsupported},
    };
    for (const auto& c : cases) EXPECT_EQ(PostBlock(fnd::Value::fromJSON(c.json)).kind(), c.kind) << c.json;

    const PostBlock linked(fnd::Value::fromJSON(R"({"t": 5, "topic": {"id": "31", "user": {"uid": 7, "nick": 12}}})"));
    EXPECT_EQ(linked.linkedPost().id(), 31);
    EXPECT_EQ(linked.linkedPost().author().uid(), 7);
    EXPECT_EQ(linked.linkedPost().author().nick(), "12");
    EXPECT_EQ(linked.videoPost().id(), 0);
    EXPECT_FALSE(linked.videoPost().exists());
    EXPECT_EQ(linked.picture().width(), 0);
}

}  // namespace
}  // namespace zarv::test
