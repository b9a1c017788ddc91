// The rows of a conversation: bubbles around texts, pictures and voice notes, the card list and
// the share card, their heights and marks, the voice button's play protocol, and a gallery picture
// of every kind at two screen widths.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Category/ViewFrame.h"
#include "Message/ChatButton.h"
#include "Message/ChatUserManager.h"
#include "Message/PrivateSixinDetailJumpProtocol.h"
#include "Message/QAVChatActShareCell.h"
#include "Message/QAVChatMessageCardCell.h"
#include "Message/QAVChatMessageGroupPicCell.h"
#include "Message/QAVChatMessageGroupSoundCell.h"
#include "Message/QAVChatMessageGroupTextCell.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/QAVSoundPlayManager.h"
#include "UIDriver.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"
#include "render/Renderer.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

// The uid that SetUp stores as the signed-in user. Rows take a message from this uid as their own
// and draw it on the right; a message from any other sender is drawn on the left.
constexpr int64_t kSelf = 7;
constexpr int64_t kPeer = 1003;

// Builds a message as the rows receive it. The id is 5000 plus the type, so two messages of one
// type share an id unless the test sets another. In the cases below `local` is 0 for a delivered
// message, 1 for one still sending and 9 for one that failed.
std::shared_ptr<PrivateChatMessageModel> message(int64_t from, int32_t type, const std::string& content,
                                                 const std::string& excontent = "", int32_t local = 0) {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setMessageId(5000 + type);
    m->setFromUserId(from);
    // Any sender other than kSelf, such as 123 in the card test or kOther, writes to kSelf.
    m->setToUserId(from == kSelf ? kPeer : kSelf);
    m->setMessageType(type);
    m->setContent(content);
    m->setExcontent(fnd::Value(excontent));
    m->setCreateTime(1718601000000);
    m->setLocal(local);
    // With a head set, the row does not have to look up the sender. Tests of an unknown sender
    // clear it with nullopt.
    m->setHead("http://127.0.0.1:1/head.png");
    m->setNick("咖啡因少女");
    return m;
}

// The JSON a voice message carries in excontent: its length in milliseconds and the address of the
// sound. voice(4500) makes a note that its row shows as 4".
std::string voice(int64_t ms, const std::string& url = "http://127.0.0.1:1/a.aac") {
    return fnd::Value::dict({{"time", ms}, {"url", url}}).toJSON();
}

// A page answering both row protocols, recording what it was asked.
// The one view of a kind a row holds (its avatar, its spinner); null when it holds none.
template <class T>
std::shared_ptr<T> onlyOne(const std::shared_ptr<ui::View>& row) {
    const auto found = findAll<T>(row);
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. A wrong
    // count is recorded as a failure and the test goes on with the first view found, or with null.
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found.front();
}

class ChatPage : public ui::ViewController, public QAVChatMessageBaseCellDeleaget, public PrivateSixinDetailJumpProtocol {
public:
    void sendAgain(const std::shared_ptr<PrivateChatMessageModel>& m) override { resent.push_back(m->messageId()); }
    void PrivateSixinDetailJumpForType(int32_t type, const fnd::Value& info) override { jumps.emplace_back(type, info); }
    // Message ids in the order they were asked for, repeats included, so a row that resends twice
    // for one tap shows up as an extra entry.
    std::vector<int64_t> resent;
    // The type and info of each card tapped, in call order.
    std::vector<std::pair<int32_t, fnd::Value>> jumps;
};

// Runs the rows at a screen width of 320, which the expected positions build on. An own row
// mirrors a peer's: the peer's bubble starts at 60, so the own one ends at 320 - 60 = 260.
class ChatCellTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(kSelf);
        // The tests make most rows without giving them a frame, so this width has to be in place
        // before a row is filled.
        ui::Screen::main().setSize({320, 568});
    }
    void TearDown() override {
        // The screen is one object shared by the whole process; left at 320 it would shift the
        // layouts that later tests expect.
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }
    // The picture file of a sending message.
    std::string pictureFile(const std::string& name, int w, int h) {
        // Writes a solid red PNG of w by h and returns its path, which goes into excontent of a
        // message with local 1. The scale of 1 makes points equal pixels, so the row sees the
        // aspect the test names. The bubble test relies on the red to spot the picture's pixels.
        auto path = fnd::Sandbox::documents() / name;
        fnd::Files::writeFileAtomically(path, ui::Image::solid(ui::Color::red(), {double(w), double(h)}, 1)->pngData());
        return path.string();
    }
};

TEST_F(ChatCellTest, TextBubblesSitBesideTheAvatarsAndSetTheRowHeight) {
    const std::string text = "好的[微笑]";
    // One line of text is 25 high, as checked below, so 62 of the 87 points go to what surrounds
    // it. The table asks for this height without a row, so it has to agree with what the row lays
    // out.
    EXPECT_EQ(QAVChatMessageGroupTextCell::returnCellHeight(text, 320), 87);

    auto theirs = std::make_shared<QAVChatMessageGroupTextCell>();
    theirs->showQAVChatMessagePrivateTextCellForModel(message(kPeer, 1, text));
    EXPECT_EQ(height(*findById<ui::View>(theirs, "chat.text")), 25);
    EXPECT_EQ(left(*theirs->qiPaoImageView()), 60);
    EXPECT_EQ(left(*onlyOne<QAVHeadButton>(theirs)), 10);
    EXPECT_TRUE(theirs->qiPaoImageView()->transform().isIdentity());

    auto mine = std::make_shared<QAVChatMessageGroupTextCell>();
    mine->showQAVChatMessagePrivateTextCellForModel(message(kSelf, 1, text));
    EXPECT_EQ(right(*mine->qiPaoImageView()), 260);
    // Mirrors the peer's avatar, which starts 10 from the left: an avatar 40 wide that starts at
    // 270 leaves 10 at the right edge of 320.
    EXPECT_EQ(left(*onlyOne<QAVHeadButton>(mine)), 270);
    EXPECT_EQ(mine->qiPaoImageView()->transform().scaleX, -1);
    EXPECT_EQ(top(*findById<ui::Label>(mine, "row.time")), bottom(*mine->qiPaoImageView()) + 5);

    // A long text wraps at W − 130.
    auto wrapped = std::make_shared<QAVChatMessageGroupTextCell>();
    // 120 letters without a space come first, so the text has to break inside a word to stay
    // within 320 - 130 = 190 points. The check is an upper bound because a wrapped line may end
    // short of the limit.
    wrapped->showQAVChatMessagePrivateTextCellForModel(message(kPeer, 1, std::string(40 * 3, 'x') + "这是一段很长的消息内容需要换行显示"));
    auto wrappedText = findById<ui::View>(wrapped, "chat.text");
    EXPECT_LE(width(*wrappedText), 190);
    EXPECT_GT(height(*wrappedText), 25);
}

// Walks the send states of an own text: sending shows the spinner, failed shows the resend mark
// and puts the reason where the time stands, delivered shows neither mark. Each failed row is
// tapped once, and the page's record is compared at the end.
TEST_F(ChatCellTest, OwnMarksFollowTheSendStateAndTheFailedMarkResends) {
    auto page = std::make_shared<ChatPage>();
    struct Case {
        int32_t local;
        // No value and an empty string are different cases: a failed message with an empty reason
        // leaves the time line blank instead of falling back to the clock.
        std::optional<std::string> failure;
        bool spinner, failed;
        std::string timeLine;  // "" for the clock text
    };
    const Case cases[] = {
        {1, std::nullopt, true, false, ""},
        {9, std::string("对方已将你拉黑"), false, true, "对方已将你拉黑"},
        {9, std::string(""), false, true, "<empty>"},
        {0, std::nullopt, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        auto m = message(kSelf, 1, "在吗", "", c.local);
        m->setSendFailedStr(c.failure);
        auto cell = std::make_shared<QAVChatMessageGroupTextCell>();
        cell->setdelegate(page);
        cell->showQAVChatMessagePrivateTextCellForModel(m);
        auto spinner = onlyOne<ui::ActivityIndicator>(cell);
        auto failedMark = findById<ui::Button>(cell, "chat.resend");
        EXPECT_EQ(!spinner->isHidden(), c.spinner);
        EXPECT_EQ(!failedMark->isHidden(), c.failed);
        // A marker of this table, needed because "" already stands for the clock text. Here the
        // label must hold nothing at all.
        if (c.timeLine == "<empty>") {
            EXPECT_EQ(findById<ui::Label>(cell, "row.time")->text(), "");
        } else if (!c.timeLine.empty()) {
            EXPECT_TRUE(isShown(cell, c.timeLine));
        } else {
            EXPECT_FALSE(findById<ui::Label>(cell, "row.time")->text().empty());
        }
        if (c.failed) {
            // The mark and the spinner share one place, 30 points left of the bubble's edge, so it
            // moves with the width of the text.
            EXPECT_EQ(left(*failedMark), left(*cell->qiPaoImageView()) - 30);
            ASSERT_TRUE(tap(failedMark));
        }
        if (c.spinner) {
            EXPECT_EQ(left(*spinner), left(*cell->qiPaoImageView()) - 30);
        }
    }
    // The two failed cases are both of type 1, so both report 5000 + 1. The sending and delivered
    // rows are not tapped and add nothing.
    EXPECT_EQ(page->resent, (std::vector<int64_t>{5001, 5001}));

    // The other party's failed rows show no mark, and a row without a page resends nothing.
    auto theirs = std::make_shared<QAVChatMessageGroupTextCell>();
    theirs->showQAVChatMessagePrivateTextCellForModel(message(kPeer, 1, "嗯", "", 9));
    EXPECT_TRUE(findById<ui::Button>(theirs, "chat.resend")->isHidden());
    auto orphan = std::make_shared<QAVChatMessageGroupTextCell>();
    orphan->showQAVChatMessagePrivateTextCellForModel(message(kSelf, 1, "嗯", "", 9));
    // This row was given no delegate, so the tap must pass without a call on null. The count below
    // stays at the two resends made earlier.
    tap(findById<ui::Button>(orphan, "chat.resend"));
    EXPECT_EQ(page->resent.size(), 2u);
}

// The expected widths fit a picture 150 points high, kept between 70 and 165 wide. 300x100 would
// give 450 and is cut to 165, 100x400 would give 37.5 and is raised to 70, and 150x150 stays at
// 150.
TEST_F(ChatCellTest, PictureWidthFollowsItsAspectWithinBounds) {
    struct Case {
        int w, h;
        double width;
    };
    const Case cases[] = {{300, 100, 165}, {100, 400, 70}, {150, 150, 150}, {0, 0, 165}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A width of 0 stands for a file that cannot be read. The row still needs a width then and
        // takes the widest, 165.
        const std::string file = c.w ? pictureFile("p" + std::to_string(c.w) + ".png", c.w, c.h) : "/nonexistent/file";
        auto cell = std::make_shared<QAVChatMessageGroupPicCell>();
        cell->showQAVChatMessagePrivatePicCellForModel(message(kSelf, 2, "", file, 1));
        auto picture = findById<ui::ImageView>(cell, "photo.thumb");
        EXPECT_EQ(width(*picture), c.width);
        EXPECT_EQ(right(*picture), 260);
        // These widths are whole points, so bubble and picture coincide. For a width between
        // pixels the bubble is the larger one; see APictureLiesWithinItsBubble.
        EXPECT_EQ(findById<ui::ImageView>(cell, "chat.bubble")->frame(), picture->frame());  // whole points
        // A picture row draws its own "chat.bubble" around the picture, so the bubble that text
        // and voice rows use has to stay out of sight.
        EXPECT_TRUE(cell->qiPaoImageView()->isHidden());
    }
    EXPECT_EQ(QAVChatMessageGroupPicCell::returnCellHeight(), 200);

    // A received picture without a thumbnail address.
    auto broken = std::make_shared<QAVChatMessageGroupPicCell>();
    // Only "big" is given. The row draws from "small", so without it the error text appears even
    // though the full picture has an address.
    broken->showQAVChatMessagePrivatePicCellForModel(message(kPeer, 2, "", R"({"big":"http://x/b.jpg"})"));
    EXPECT_TRUE(isShown(broken, "图片接收错误"));
    EXPECT_EQ(left(*findById<ui::ImageView>(broken, "photo.thumb")), 60);
}

// A row handed another picture while the thumbnail of the earlier one still loads keeps the
// later picture and its width when the earlier thumbnail arrives.
TEST_F(ChatCellTest, ALateThumbnailStaysOffAReusedRow) {
    // Thumbnail loads that the test answers when it chooses, with a picture of the size asked.
    std::map<std::string, ui::ImageCache::LoaderCompletion> held;
    // Keeps each completion under its address instead of answering, so the test decides the order
    // in which the thumbnails arrive.
    ui::ImageCache::setLoader([&](const std::string& url, ui::ImageCache::LoaderCompletion done, ui::ImageCache::Progress) {
        held[url] = std::move(done);
    });
    // The loader above captures `held` by reference. This guard is declared after `held` and so is
    // destroyed before it, which removes the loader in time even when an ASSERT leaves the test
    // early.
    struct FileLoaderAgain {
        ~FileLoaderAgain() { ui::ImageCache::setLoader(nullptr); }
    } fileLoaderAgain;
    const auto answer = [&](const std::string& url, ui::Size size) {
        held.at(url)(ui::Image::solid(ui::Color::red(), size, 1)->pngData(), "");
        // Waits for the image to reach the memory cache and then for the run loop to settle, so
        // that the row has had its chance to react. Without this the width checks could pass
        // before the late picture arrived.
        runUntil([&] { return ui::ImageCache::shared()->imageFromMemory(url) != nullptr; });
        runUntilIdle();
    };
    const auto picture = [](const std::string& url) {
        return message(kPeer, 2, "", fnd::Value::dict({{"small", url}, {"big", url}}).toJSON());
    };
    const std::string wide = "http://127.0.0.1:1/wide.png", tall = "http://127.0.0.1:1/tall.png";
    auto cell = std::make_shared<QAVChatMessageGroupPicCell>();
    cell->showQAVChatMessagePrivatePicCellForModel(picture(wide));
    cell->showQAVChatMessagePrivatePicCellForModel(picture(tall));
    runUntilIdle();
    // Both loads have to be out. Had the row never asked for the first picture, its late answer
    // would test nothing.
    ASSERT_TRUE(held.count(wide) && held.count(tall));
    auto thumbnail = findById<ui::ImageView>(cell, "photo.thumb");
    answer(tall, {100, 400});
    ASSERT_EQ(width(*thumbnail), 70);

    // The earlier picture arrives last. Were it taken, the width would jump from 70 to 165 and the
    // image size would become 300x100.
    answer(wide, {300, 100});
    EXPECT_EQ(width(*thumbnail), 70);
    ASSERT_NE(thumbnail->image(), nullptr);
    EXPECT_EQ(thumbnail->image()->size(), (ui::Size{100, 400}));
    EXPECT_EQ(findById<ui::ImageView>(cell, "chat.bubble")->frame(), thumbnail->frame());
}

// A picture whose width falls between pixels lies whole within its bubble: the bubble covers it
// out to whole pixels, and no sliver of the picture shows beside the bubble's rim.
TEST_F(ChatCellTest, APictureLiesWithinItsBubble) {
    for (const int64_t from : {kPeer, kSelf}) {
        SCOPED_TRACE(from == kSelf ? "own" : "peer's");
        auto cell = std::make_shared<QAVChatMessageGroupPicCell>();
        cell->setFrame({0, 0, 320, 200});
        // 150 * 700 / 640 is 164.0625 points, or 328.125 pixels at scale 2: under the bound of
        // 165, so it is not cut to a whole number.
        cell->showQAVChatMessagePrivatePicCellForModel(message(from, 2, "", pictureFile("wide.png", 700, 640), 1));
        auto picture = findById<ui::ImageView>(cell, "photo.thumb");
        auto bubble = findById<ui::ImageView>(cell, "chat.bubble");
        // Guards the premise of the test: with a width of whole pixels the checks below would pass
        // without showing anything.
        ASSERT_NE(std::fmod(width(*picture) * 2, 1.0), 0) << "a width between pixels";
        // The intersection equals the picture's frame only when the bubble contains all of it.
        EXPECT_EQ(bubble->frame().intersection(picture->frame()), picture->frame());
        cell->layoutIfNeeded();
        auto shot = render::Renderer(2).renderView(*cell, cell->bounds().size);
        ASSERT_TRUE(shot);
        const int y = static_cast<int>(picture->frame().midY() * 2);
        for (const double edge : {picture->frame().minX(), picture->frame().maxX()}) {
            // Looks at the pixel that holds the edge. With the peer's picture starting at 60, its
            // right edge is at 224.0625 points, so floor(448.125) = 448 is the pixel it covers
            // only in part.
            const auto p = shot->pixel(static_cast<int>(std::floor(edge * 2)), y);
            // The picture is pure red, so a visible sliver would put red far above green, while a
            // grey or white rim has the two about equal.
            EXPECT_LT(int(p.r) - int(p.g), 30) << "no red of the picture at x " << edge;
        }
    }
}

// The large picture is laid over the view of the row's delegate, so the row needs a page as
// delegate and the page has to be on screen.
TEST_F(ChatCellTest, PictureViewerOpensTheBigPictureAndClosesBack) {
    auto page = std::make_shared<ChatPage>();
    showInNavigation(page);
    auto cell = std::make_shared<QAVChatMessageGroupPicCell>();
    cell->setdelegate(page);
    page->view()->addSubview(cell);
    cell->showQAVChatMessagePrivatePicCellForModel(
        message(kPeer, 2, "", R"({"big":"http://127.0.0.1:1/b.jpg","small":"http://127.0.0.1:1/s.jpg"})"));
    ASSERT_TRUE(tap(findById<ui::ImageView>(cell, "photo.thumb")));
    auto big = findById<ui::ImageView>(page->view(), "chat.pictureLarge");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->superview(), page->view());
    EXPECT_EQ(big->frame(), ui::Screen::main().bounds());
    // Lets the opening animation run out before the closing tap; the second wait does the same for
    // the closing, after which the view has left its superview. `big` keeps the view alive for
    // that last check.
    advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(tap(big));
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(big->superview(), nullptr);
}

// The expected widths fit 65 points plus 5 a second, cut to whole points and capped at 200: 999 ms
// gives 65 + 4 = 69, 4500 ms gives 65 + 22 = 87, and 60 s would give 365. The seconds are rounded
// down, so 999 ms reads 0".
TEST_F(ChatCellTest, VoiceBubbleWidthSecondsAndUnplayedDot) {
    struct Case {
        int64_t from, ms;
        // 0 is not played yet, 1 played and 2 playing now. The dot appears just for a peer's note
        // at 0; an own note at 0 shows none.
        int32_t soundPlay;
        std::string seconds;
        double width;
        bool dot;
    };
    const Case cases[] = {
        {kPeer, 999, 0, "0\"", 69, true},   {kPeer, 4500, 1, "4\"", 87, false},
        {kPeer, 60000, 0, "60\"", 200, true}, {kSelf, 999, 0, "0\"", 69, false},
        {kSelf, 4500, 2, "4\"", 87, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        auto m = message(c.from, 3, "", voice(c.ms));
        m->setSoundPlay(c.soundPlay);
        auto cell = std::make_shared<QAVChatMessageGroupSoundCell>();
        cell->showQAVChatMessagePrivateSoundCellForModel(m);
        const auto note = buttonTitled(cell, c.seconds);
        ASSERT_TRUE(std::dynamic_pointer_cast<ChatButton>(note)) << ::testing::PrintToString(shownTexts(cell));
        EXPECT_EQ(width(*note), c.width);
        EXPECT_EQ(!findById<ui::View>(cell, "voice.unheard")->isHidden(), c.dot);
        EXPECT_EQ(top(*cell->qiPaoImageView()), 15);
        EXPECT_EQ(bottom(*cell->qiPaoImageView()), 55);
        EXPECT_EQ(top(*findById<ui::Label>(cell, "row.time")), 60);
        // A peer's note starts at 80 and an own one ends at 240, so just the far edge moves with
        // the length: 87 points wide, an own note starts at 153.
        EXPECT_EQ(left(*note), c.from == kSelf ? 320 - 80 - c.width : 80);
    }
    // Not JSON: an empty note of 65 points.
    auto odd = std::make_shared<QAVChatMessageGroupSoundCell>();
    // Content that does not parse counts as a note of no length, which leaves the base width of 65
    // and an empty address.
    odd->showQAVChatMessagePrivateSoundCellForModel(message(kPeer, 3, "", "not json"));
    auto oddNote = onlyOne<ChatButton>(odd);
    EXPECT_EQ(width(*oddNote), 65);
    EXPECT_EQ(oddNote->soundURL(), "");
}

TEST_F(ChatCellTest, VoiceTapAsksThePlayerAndMarksTheNotePlayingInTheStore) {
    QAVSoundPlayManager::sharedInstance();
    std::vector<fnd::Value> clicks;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        QAVSoundPlayManager::kClickSoundMessageButton, [&](const fnd::Notification& n) { clicks.push_back(n.userInfo); });

    // Stored notes: 5003 was playing, 6000 is this one (not played), 6001 was playing too.
    auto store = QAVDatabaseUtil::sharedInstance();
    std::vector<std::shared_ptr<PrivateChatMessageModel>> notes;
    for (auto [id, play] : std::vector<std::pair<int64_t, int32_t>>{{5003, 2}, {6000, 0}, {6001, 2}}) {
        auto n = message(kPeer, 3, "", voice(2000));
        // message() would give all three the id 5003, and they have to be separate rows in the
        // store.
        n->setMessageId(id);
        n->setSoundPlay(play);
        notes.push_back(n);
    }
    bool stored = false;
    store->addPrivateChatMessageForArray(notes, [&](const auto&) { stored = true; });
    runUntil([&] { return stored; });
    // Reads the play marks from the database file. The unread counts are thrown away: the queries
    // are there to wait on the store, so that marks written by a tap have landed. The second
    // round, after the run loop settles, covers work queued during the first.
    auto playOf = [&] {
        std::map<int64_t, int64_t> out;
        bool done = false;
        store->loadChatLinkOnly123UnreadMessageCountForUID(kSelf, [&](int32_t) { done = true; });
        runUntil([&] { return done; });
        runUntilIdle();
        done = false;
        store->loadChatLinkOnly123UnreadMessageCountForUID(kSelf, [&](int32_t) { done = true; });
        runUntil([&] { return done; });
        // Opens the file directly, so the check sees what was written and not what the store may
        // hold in memory.
        for (auto& r : fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query("SELECT messageId, soundPlay FROM PrivateMessageTable"))
            out[r.get("messageId").intValue()] = r.get("soundPlay").intValue();
        return out;
    };

    auto cell = std::make_shared<QAVChatMessageGroupSoundCell>();
    cell->showQAVChatMessagePrivateSoundCellForModel(notes[1]);
    // A two-second note shows 2".
    const auto note = std::dynamic_pointer_cast<ChatButton>(buttonTitled(cell, "2\""));
    ASSERT_TRUE(note) << ::testing::PrintToString(shownTexts(cell));
    ASSERT_TRUE(tap(note));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].get("soundUrl").stringValue(), "http://127.0.0.1:1/a.aac");
    EXPECT_FALSE(clicks[0].get("isLocal").boolValue());
    EXPECT_TRUE(note->isPlaying());
    auto waves = findById<ui::ImageView>(note, "voice.playMark");  // the sound waves beside the seconds
    EXPECT_TRUE(waves->isAnimating());
    EXPECT_TRUE(findById<ui::View>(cell, "voice.unheard")->isHidden());
    // Starting a note first turns every playing mark into played, then marks the tapped one: 5003
    // and 6001 go from 2 to 1 and 6000 from 0 to 2. At most one stored note is playing.
    EXPECT_EQ(playOf(), (std::map<int64_t, int64_t>{{5003, 1}, {6000, 2}, {6001, 1}}));

    // A note loaded while it was the playing one is not marked again.
    auto again = std::make_shared<QAVChatMessageGroupSoundCell>();
    auto loaded = message(kPeer, 3, "", voice(2000));
    loaded->setMessageId(6000);
    loaded->setSoundPlay(2);
    again->showQAVChatMessagePrivateSoundCellForModel(loaded);
    ASSERT_TRUE(tap(buttonTitled(again, "2\"")));
    // The tap still clears the playing marks, so 6000 drops from 2 to 1. As the note was loaded
    // with 2 it is not set again, and no row is left at 2.
    EXPECT_EQ(playOf(), (std::map<int64_t, int64_t>{{5003, 1}, {6000, 1}, {6001, 1}}));

    // Any end of playback puts every button back to rest.
    fnd::NotificationCenter::defaultCenter().post(QAVSoundPlayManager::kSoundPlayOver);
    EXPECT_FALSE(note->isPlaying());
    EXPECT_FALSE(waves->isAnimating());
    EXPECT_EQ(waves->image()->name(), ui::Image::named("其他_声音-对方")->name());

    // An own note still sending plays from its file.
    auto sending = std::make_shared<QAVChatMessageGroupSoundCell>();
    sending->showQAVChatMessagePrivateSoundCellForModel(message(kSelf, 3, "", voice(2000, "/tmp/x/7"), 1));
    ASSERT_TRUE(tap(buttonTitled(sending, "2\"")));
    // A message with local 1 carries a file path instead of a web address, and the flag tells the
    // player which of the two it was given.
    EXPECT_TRUE(clicks.back().get("isLocal").boolValue());
    EXPECT_EQ(clicks.back().get("soundUrl").stringValue(), "/tmp/x/7");
}

TEST_F(ChatCellTest, MissingAvatarIsDrawnWhenThePeerArrives) {
    // Set before the row is filled, because filling it with a message without a head starts the
    // lookup of the sender.
    server.reply("user/getUsers.json",
                 Reply::envelope(200, "", nlohmann::json::array({{{"uid", kPeer}, {"nick", "咖啡因少女"}, {"head", "http://127.0.0.1:1/u3.png"}}})));
    auto m = message(kPeer, 1, "你好");
    m->setHead(std::nullopt);
    auto cell = std::make_shared<QAVChatMessageGroupTextCell>();
    cell->showQAVChatMessagePrivateTextCellForModel(m);
    // The row remembers whose arrival it waits for and returns to 0 once that user is drawn, which
    // the test uses as its signal.
    EXPECT_EQ(cell->waitingForUID(), kPeer);
    auto avatar = onlyOne<QAVHeadButton>(cell);
    EXPECT_EQ(avatar->imageForState(ui::Normal), nullptr);
    runUntil([&] { return cell->waitingForUID() == 0; });
    EXPECT_NE(avatar->imageForState(ui::Normal), nullptr);
    EXPECT_EQ(avatar->UID(), kPeer);
}

// A row handed another message while it waited for the peer of the earlier one keeps showing
// the sender of the message it now shows when that peer arrives.
TEST_F(ChatCellTest, AReusedRowNoLongerWaitsForItsEarlierPeer) {
    server.reply("user/getUsers.json",
                 Reply::envelope(200, "", nlohmann::json::array({{{"uid", kPeer}, {"nick", "别人"}, {"head", "http://127.0.0.1:1/u3.png"}}})));
    constexpr int64_t kOther = 1004;
    struct Row {
        const char* name;
        std::function<std::shared_ptr<ui::View>()> make;
        std::function<void(ui::View&, const std::shared_ptr<PrivateChatMessageModel>&)> show;
    };
    // The two kinds of row are filled by differently named methods, so each entry brings its own
    // way to make and fill one, and a single loop can cover both.
    const std::vector<Row> rows = {
        {"text bubble", [] { return std::make_shared<QAVChatMessageGroupTextCell>(); },
         [](ui::View& row, const std::shared_ptr<PrivateChatMessageModel>& m) {
             dynamic_cast<QAVChatMessageGroupTextCell&>(row).showQAVChatMessagePrivateTextCellForModel(m);
         }},
        {"share card", [] { return QAVChatActShareCell::create(); },
         [](ui::View& row, const std::shared_ptr<PrivateChatMessageModel>& m) {
             dynamic_cast<QAVChatActShareCell&>(row).setUpQAVChatActShareCardCell(m);
         }},
    };
    bool announced = false;
    // Listens for the same announcement that a waiting row would redraw on. Without proof that it
    // was posted, the checks below could pass merely because nothing had happened yet.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(ChatUserManager::notificationNameForUID(kPeer),
                                                                      [&](const fnd::Notification&) { announced = true; });
    std::vector<std::shared_ptr<ui::View>> made;
    for (const Row& r : rows) {
        auto row = r.make();
        auto faceless = message(kPeer, 1, "你好");
        faceless->setHead(std::nullopt);
        r.show(*row, faceless);
        // Replaces the message before the answer can come. kOther's message has a head, so the row
        // has no one left to wait for.
        r.show(*row, message(kOther, 1, "在吗"));
        made.push_back(row);
    }
    runUntil([&] { return announced; });
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        auto head = onlyOne<QAVHeadButton>(made[i]);  // the sender's avatar
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->UID(), kOther);
        EXPECT_TRUE(findAllByTextContaining(made[i], "别人").empty());
    }
}

TEST_F(ChatCellTest, CardListHeightsAndFurtherCardTaps) {
    // Makes n cards whose type and info count up from 3 and 100, so that a jump can be traced to
    // its card: the second gives (4, 101), the third (5, 102). The third has an empty picture
    // address.
    auto cards = [](int n) {
        auto list = nlohmann::json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"pic", i == 2 ? "" : "http://127.0.0.1:1/c.jpg"}, {"title", "本周好物 " + std::to_string(i)}, {"type", 3 + i}, {"info", 100 + i}});
        return list.dump();
    };
    EXPECT_EQ(QAVChatMessageCardCell::QAVChatMessageCardCellHeight(*message(123, 5, "", cards(1)), 320), 214);
    // Two further cards add 334 - 214 = 120 points, 60 each. An empty list, or JSON that is not a
    // list, gives a row of no height.
    EXPECT_EQ(QAVChatMessageCardCell::QAVChatMessageCardCellHeight(*message(123, 5, "", cards(3)), 320), 334);
    EXPECT_EQ(QAVChatMessageCardCell::QAVChatMessageCardCellHeight(*message(123, 5, "", "[]"), 320), 0);
    EXPECT_EQ(QAVChatMessageCardCell::QAVChatMessageCardCellHeight(*message(123, 5, "", "{}"), 320), 0);

    auto page = std::make_shared<ChatPage>();
    auto cell = QAVChatMessageCardCell::create();
    cell->setDelegate(page);
    cell->showQAVChatMessageCardFor(message(123, 5, "", cards(3)));
    EXPECT_FALSE(cell->isHidden());
    EXPECT_TRUE(isShown(cell, "本周好物 0"));
    EXPECT_LE(bottom(*findById<ui::Label>(cell, "row.time")), 334);
    EXPECT_EQ(cell->otherMessageViewHeight(), 130);
    // Looks inside the block of further cards only, so the first card is left out and three cards
    // give two buttons.
    auto buttons = findAll<ui::Button>(findById<ui::View>(cell, "chat.cardOther"));
    ASSERT_EQ(buttons.size(), 2u);
    for (auto& b : buttons) tap(b);
    ASSERT_EQ(page->jumps.size(), 2u);
    // The order in which the buttons are found is not part of the check, so the jumps are sorted
    // by type first.
    std::sort(page->jumps.begin(), page->jumps.end(), [](auto& a, auto& b) { return a.first < b.first; });
    EXPECT_EQ(page->jumps[0].first, 4);
    EXPECT_EQ(page->jumps[0].second.intValue(), 101);
    EXPECT_EQ(page->jumps[1].first, 5);

    // Fills the same row again: content that cannot be read has to hide a row that was showing
    // cards.
    cell->showQAVChatMessageCardFor(message(123, 5, "", "not json"));
    EXPECT_TRUE(cell->isHidden());
}

TEST_F(ChatCellTest, ShareCardPointsToTheSenderWithWholeYuanPrices) {
    const std::string card = R"({"img":"http://127.0.0.1:1/g.jpg","title":"Lumo 降噪耳机 二代","hname":"声屿旗舰店","tprice":1999,"yprice":0,"sold":"已售 1203"})";
    auto mine = QAVChatActShareCell::create();
    mine->setUpQAVChatActShareCardCell(message(kSelf, 6, "", card));
    // Prices come in fen and are cut to whole yuan, not rounded: 1999 reads ￥19. A price of 0 is
    // still shown.
    EXPECT_TRUE(isShown(mine, "￥19"));
    EXPECT_TRUE(isShown(mine, "￥0"));
    auto mineBubble = findById<ui::ImageView>(mine, "chat.bubbleImage");
    EXPECT_EQ(left(*mineBubble), 10);
    EXPECT_EQ(mineBubble->transform().scaleX, -1);
    EXPECT_EQ(left(*onlyOne<QAVHeadButton>(mine)), 270);
    EXPECT_EQ(bottom(*mineBubble), 152.5);
    EXPECT_LE(bottom(*findById<ui::Label>(mine, "row.time")), QAVChatActShareCell::QAVChatActShareCardCellHeight());

    auto theirs = QAVChatActShareCell::create();
    // Valid JSON, but a list where a card should be. The row is still laid out on the peer's side,
    // with its texts empty.
    theirs->setUpQAVChatActShareCardCell(message(kPeer, 6, "", "[1,2]"));
    auto theirBubble = findById<ui::ImageView>(theirs, "chat.bubbleImage");
    EXPECT_EQ(left(*theirBubble), 50);
    EXPECT_TRUE(theirBubble->transform().isIdentity());
    EXPECT_EQ(findById<ui::Label>(theirs, "row.title")->text(), "");
    EXPECT_EQ(findById<ui::Label>(theirs, "chat.shareTitle")->text(), "");
}

// A share row handed a card whose sender is not known yet shows no one until the peer arrives,
// not the sender of the card it showed before.
TEST_F(ChatCellTest, AShareRowWaitingForItsPeerShowsNoEarlierSender) {
    server.reply("user/getUsers.json",
                 Reply::envelope(200, "", nlohmann::json::array({{{"uid", kPeer}, {"nick", "别人"}, {"head", "http://127.0.0.1:1/u3.png"}}})));
    const std::string card = R"({"img":"","title":"好物","hname":"店","tprice":100,"yprice":0,"sold":""})";
    auto row = QAVChatActShareCell::create();
    auto head = onlyOne<QAVHeadButton>(row);
    row->setUpQAVChatActShareCardCell(message(kSelf, 6, "", card));
    // This and the next check make sure there is an earlier sender to clear; otherwise the later
    // checks would hold on a row that never showed one.
    ASSERT_FALSE(findAllByTextContaining(row, "咖啡因少女").empty());
    ASSERT_NE(head->imageForState(ui::Normal), nullptr);

    auto faceless = message(kPeer, 6, "", card);
    // The message still carries its nick. Without a head the row waits for the whole user, so
    // neither name nor picture may appear until the answer comes.
    faceless->setHead(std::nullopt);
    row->setUpQAVChatActShareCardCell(faceless);
    // Checked before the run loop turns, while the peer's answer cannot have been handled: the old
    // sender has to go at the moment the row is filled.
    EXPECT_TRUE(findAllByTextContaining(row, "咖啡因少女").empty());
    EXPECT_EQ(head->imageForState(ui::Normal), nullptr);
    runUntil([&] { return !findAllByTextContaining(row, "别人").empty(); });
    EXPECT_NE(head->imageForState(ui::Normal), nullptr);
}

// Every kind of row drawn at 320 and 375 points into build/chat-cells-<W>.png.
TEST_F(ChatCellTest, GalleryOfEveryRowKind) {
    for (double W : {320.0, 375.0}) {
        // Set before any row is made, as their layout follows the screen. The height is chosen to
        // hold the whole stack, since nothing here scrolls.
        ui::Screen::main().setSize({W, 1320});
        auto page = std::make_shared<ChatPage>();
        auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, W, 1320});
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        page->view()->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95));
        const std::string pic = pictureFile("gallery.png", 300, 200);
        auto failedText = message(kSelf, 1, "这款耳机什么时候补货？[微笑]", "", 9);
        failedText->setSendFailedStr("发送失败");
        auto voiceOther = message(kPeer, 3, "", voice(4500));
        auto voiceOwn = message(kSelf, 3, "", voice(23000));
        voiceOwn->setSoundPlay(1);
        const std::string cards =
            R"([{"pic":"","title":"本周好物推荐"},{"pic":"","title":"降噪耳机横评"},{"title":"周末市集开张"}])";
        const std::string share = R"({"img":"","title":"Lumo 降噪耳机 二代 限时特惠","hname":"声屿旗舰店","tprice":69900,"yprice":89900,"sold":"已售 1203"})";
        double y = 0;
        // Stacks the rows from the top: each one starts where the one before it ended, with the
        // height that the caller passes in.
        auto add = [&](const std::shared_ptr<ui::TableViewCell>& cell, double h) {
            cell->setFrame({0, y, W, h});
            page->view()->addSubview(cell);
            y += h;
        };
        auto text = [&](const std::shared_ptr<PrivateChatMessageModel>& m) {
            auto c = std::make_shared<QAVChatMessageGroupTextCell>();
            c->showQAVChatMessagePrivateTextCellForModel(m);
            // Uses the same height calculation as a table would, so a height that disagrees with
            // the layout shows in the picture as overlapping rows or a gap.
            add(c, QAVChatMessageGroupTextCell::returnCellHeight(m->content(), W));
        };
        text(message(kPeer, 1, "你好[微笑]，请问这款有现货吗？[哈哈]"));
        text(message(kSelf, 1, "有的[点赞]"));
        text(message(kSelf, 1, "正在发送的一条消息", "", 1));
        text(failedText);
        auto picCell = std::make_shared<QAVChatMessageGroupPicCell>();
        picCell->showQAVChatMessagePrivatePicCellForModel(message(kSelf, 2, "", pic, 1));
        add(picCell, 200);
        for (auto& m : {voiceOther, voiceOwn}) {
            auto c = std::make_shared<QAVChatMessageGroupSoundCell>();
            c->showQAVChatMessagePrivateSoundCellForModel(m);
            add(c, 100);
        }
        auto cardCell = QAVChatMessageCardCell::create();
        cardCell->showQAVChatMessageCardFor(message(123, 5, "", cards));
        add(cardCell, QAVChatMessageCardCell::QAVChatMessageCardCellHeight(*message(123, 5, "", cards), W));
        auto shareCell = QAVChatActShareCell::create();
        shareCell->setUpQAVChatActShareCardCell(message(kPeer, 6, "", share));
        add(shareCell, 175);
        // Lets image loads and other pending work finish before the layout and the drawing, so the
        // picture does not catch a row half filled.
        runUntilIdle();
        window->layoutIfNeeded();
        auto shot = render::Renderer().renderWindow(*window);
        ASSERT_TRUE(shot);
        const auto out = std::filesystem::path(ZARV_BUILD_DIR) / ("chat-cells-" + std::to_string(int(W)) + ".png");
        EXPECT_TRUE(fnd::Files::writeFileAtomically(out, shot->pngData()));
        // Takes the page off this window before the next width builds its own page and window.
        window->setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace zarv::test
