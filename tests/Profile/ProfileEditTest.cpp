/*
 * Drives the profile editing page by taps and checks which fields reach user/edit.json, and when.
 * The fixture stores a user, starts an UploadService and attaches it to the test server; open then
 * shows the page and waits until its profile reply has been handled before a row is touched. The
 * avatar tests put a photo in the library first and hold the upload path, so that the state before
 * the upload's answer can be checked. The fixture shares ownership of the page, and one test gives
 * that up in the middle of an upload to prove that the avatar is still saved.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ScreenFinders.h"
#include "AppTest.h"
#include "MediaFixtures.h"
#include "Profile/BianjiController.h"
#include "Profile/GenderCell.h"
#include "Profile/NameCell.h"
#include "Profile/TouxiangCell.h"
#include "ProfileTestSupport.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "UploadService.h"
#include "Widgets/QAVPickerView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/Files.h"
#include "services/PhotoLibrary.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using demo::UploadService;
using svc::PhotoLibrary;
using namespace std::chrono_literals;

constexpr const char* kEdit = "user/edit.json";
// The stored user, the profile reply and the uid expected in the sent saves all use this value, so
// they stay equal when it changes.
constexpr int64_t kProfileEditUid = 200852;

// The count tells an ordinary save, which calls the delegate once, from a save after a first
// login, which must leave it at 0.
struct SaveListener : BianjiControllerDelegate {
    int saves = 0;
    void bianjicontrollerWithBianjiController(BianjiController&, ui::Button&) override { ++saves; }
};

class ProfileEditTest : public AppTest {
protected:
    // The base class goes first because the steps after it use its server and temporary directory.
    // The reply's gender 0 matters: the tests expect it to appear as an empty gender label.
    void SetUp() override {
        AppTest::SetUp();
        storeUser(kProfileEditUid);
        uploads = std::make_unique<UploadService>(UploadService::Options{tempDir() / "store"});
        uploads->start();
        server.attach(*uploads);
        server.reply("user/myPage.json",
                     Reply::envelope(200, "", {{"uinfo", {{"uid", kProfileEditUid}, {"nick", "王小曼"}, {"gender", 0}, {"city", "北京"}}}}));
    }
    // The page, its stack and the listener are released before the service stops, and the service
    // stops before the base class's own teardown.
    void TearDown() override {
        page.reset();
        nav.reset();
        listener.reset();
        uploads->stop();
        AppTest::TearDown();
    }
    // Looks only at the latest request to the path. If an earlier one was already answered, the
    // new request must be out before this is called, or the wait ends at once. The final idle run
    // lets the page handle the reply.
    void answered(const char* path) {
        runUntil([&] {
            auto s = lastSent(path);
            return s && s->answered;
        });
        runUntilIdle();
    }
    // Builds a new page and listener on each call, so a loop may call it again and the save count
    // restarts at 0.
    void open() {
        page = std::make_shared<BianjiController>();
        listener = std::make_shared<SaveListener>();
        page->setDelegate(listener);
        nav = showInNavigation(page, true);
        answered("user/myPage.json");
    }
    ui::TableView& table() { return *shownTable(page->view()); }
    // Taps a row brought to the middle of the list (clear of the bar).
    bool tapRow(int64_t section, int64_t row) {
        table().scrollToRow(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Middle, false);
        table().layoutIfNeeded();
        // The layout above comes first so that the row scrolled to has a cell. A null cell makes
        // this return false, which the callers' ASSERT_TRUE reports.
        auto cell = table().cellForRow(ui::IndexPath::forRow(row, section));
        return cell && tap(cell);
    }
    std::string addPhoto() {
        advance(1s);
        const auto file = tempDir() / "photo.jpg";
        // The size 64 × 48 is the mark by which showsPickedPhoto recognizes this picture, so
        // change both together.
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpegPhoto(64, 48, 0)));
        std::string id;
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& request) { id = request.createAssetFromImageFile(file); });
        runUntilIdle();
        return id;
    }
    // Chooses the album's newest photo as the avatar.
    void chooseAvatar() {
        // A failed ASSERT ends only this helper, not the calling test, so the tests check
        // showsPickedPhoto afterwards.
        ASSERT_TRUE(tapRow(0, 1));
        finishAnimations();
        auto picker = std::dynamic_pointer_cast<PhotoSelectViewController>(nav->topViewController());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(isShown(picker->view(), "选择头像"));
        runUntilIdle();
        const auto tile = onlyShown<PhotoSelectView>(picker->view());  // the library's one photo
        ASSERT_TRUE(tile);
        // This tap alone makes the choice: no confirm button follows, and the picker is expected
        // to have closed by itself.
        ASSERT_TRUE(tap(findById<ui::ImageView>(tile, "select.mark")));
        finishAnimations();
        runUntilIdle();
        EXPECT_EQ(nav->topViewController(), page);
    }
    bool saved() { return sentCount(kEdit) > 0; }
    // The picture the avatar row shows.
    ui::ImagePtr avatarShown() { return std::dynamic_pointer_cast<TouxiangCell>(cellAt(table(), 0, 1))->iconView()->image(); }
    // Whether it is the photo of the library (64 × 48), not the server's avatar.
    bool showsPickedPhoto() {
        // The lookup goes through cellAt, which scrolls the list to the avatar row, so polling
        // this in runUntil moves the table too.
        auto shown = avatarShown();
        return shown && shown->size().width == 64 && shown->size().height == 48;
    }

    std::unique_ptr<UploadService> uploads;
    std::shared_ptr<BianjiController> page;
    std::shared_ptr<SaveListener> listener;
    std::shared_ptr<ui::NavigationController> nav;
};

// The page was loaded with a nick and a city, yet an untouched save must carry the uid without
// them: loaded values are not echoed back.
TEST_F(ProfileEditTest, SaveSendsOnlyWhatWasChosen) {
    open();
    EXPECT_EQ(std::dynamic_pointer_cast<GenderCell>(cellAt(table(), 2, 0))->genderLabel()->text(), "");
    server.reply(kEdit, Reply::envelope(200, ""));
    ASSERT_TRUE(tapText(page->view(), "保存"));
    answered(kEdit);
    auto sent = lastSent(kEdit);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("uid"), std::to_string(kProfileEditUid));
    for (const char* key : {"mid", "nick", "gender", "city", "birthday"}) EXPECT_FALSE(sent->hasParam(key)) << key;
    finishAnimations();
    EXPECT_EQ(listener->saves, 1);
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(ProfileEditTest, ChosenGenderCityBirthdayAndAnEmptyNickAreSent) {
    open();
    // Gender: the sheet, cancelled, then "女".
    ASSERT_TRUE(tapRow(2, 0));
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "选择性别");
    sheets[0]->userClickButton(sheets[0]->cancelButtonIndex());
    finishAnimations();
    EXPECT_EQ(std::dynamic_pointer_cast<GenderCell>(cellAt(table(), 2, 0))->genderLabel()->text(), "");
    ASSERT_TRUE(tapRow(2, 0));
    sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    // Found by title, so the order of the buttons does not matter. If no title matches, nothing is
    // clicked and the label check below fails.
    for (int64_t i = 0; i < sheets[0]->numberOfButtons(); ++i)
        if (sheets[0]->buttonTitleAtIndex(i) == "女") sheets[0]->userClickButton(i);
    finishAnimations();
    EXPECT_EQ(std::dynamic_pointer_cast<GenderCell>(cellAt(table(), 2, 0))->genderLabel()->text(), "女");

    // City and birthday from the picker sheet as it opens.
    for (int64_t section : {3, 4}) {
        ASSERT_TRUE(tapRow(section, 0));
        // On the second pass, for section 4, a count of one also shows that the city's picker has
        // left the page.
        auto pickers = findAll<QAVPickerView>(page->view());
        ASSERT_EQ(pickers.size(), 1u);
        finishAnimations();
        // Nothing is scrolled before confirming, so the position the picker opens at has to count
        // as a choice.
        ASSERT_TRUE(tapText(pickers[0], "确定"));
        finishAnimations();
    }

    // The nickname confirmed empty.
    ASSERT_TRUE(tapRow(1, 0));
    finishAnimations();
    auto input = std::dynamic_pointer_cast<TextInputViewController>(nav->topViewController());
    ASSERT_TRUE(input);
    ASSERT_TRUE(tapText(input->view(), "确定"));
    finishAnimations();
    EXPECT_EQ(std::dynamic_pointer_cast<NameCell>(cellAt(table(), 1, 0))->nameLabel()->text(), "");

    server.reply(kEdit, Reply::envelope(200, ""));
    ASSERT_TRUE(tapText(page->view(), "保存"));
    answered(kEdit);
    auto sent = lastSent(kEdit);
    EXPECT_EQ(sent->param("gender"), "2");
    // atoll gives 0 for text without a leading number, so a city sent by name, such as "北京", would
    // fail here.
    EXPECT_GT(std::atoll(sent->param("city").c_str()), 0) << sent->param("city");
    // regex_match must cover the whole text: 1990-01-05 passes, 1990-1-5 does not.
    EXPECT_TRUE(std::regex_match(sent->param("birthday"), std::regex(R"(\d{4}-\d{2}-\d{2})"))) << sent->param("birthday");
    // Presence and value are checked separately: a nickname confirmed empty is sent as an empty
    // value, while an untouched one is not sent at all.
    EXPECT_TRUE(sent->hasParam("nick"));
    EXPECT_EQ(sent->param("nick"), "");
    EXPECT_FALSE(sent->hasParam("mid"));
    finishAnimations();
}

TEST_F(ProfileEditTest, AChosenAvatarIsSavedAfterItsUploadEvenWhenThePageClosed) {
    addPhoto();
    open();
    // The hold comes before the choice, so the upload cannot be answered until the first save has
    // been checked.
    server.hold(UploadService::kAllInOnePath);
    ASSERT_FALSE(showsPickedPhoto());
    chooseAvatar();
    EXPECT_TRUE(showsPickedPhoto());

    // A save while the upload is out sends no media id; the page closes.
    server.reply(kEdit, Reply::envelope(200, ""));
    ASSERT_TRUE(tapText(page->view(), "保存"));
    answered(kEdit);
    EXPECT_FALSE(lastSent(kEdit)->hasParam("mid"));
    finishAnimations();
    EXPECT_NE(nav->topViewController(), page);
    // The stack no longer shows the page, and this drops the fixture's own reference, so the save
    // below cannot depend on the test keeping the page.
    page.reset();

    server.release(UploadService::kAllInOnePath);
    // The first save is the one tapped above and the second follows the upload, carrying the media
    // id and none of the other edited fields.
    runUntil([&] { return sentCount(kEdit) == 2 && lastSent(kEdit)->answered; });
    auto avatar = lastSent(kEdit);
    EXPECT_EQ(avatar->param("uid"), std::to_string(kProfileEditUid));
    EXPECT_GT(std::stoll(avatar->param("mid")), 0);
    for (const char* key : {"nick", "gender", "city", "birthday"}) EXPECT_FALSE(avatar->hasParam(key)) << key;
}

// The avatar shows at once; when its upload fails, or the server refuses to save the uploaded
// picture, the previous avatar is back, the page says why, and a save sends no picture.
TEST_F(ProfileEditTest, AFailedUploadOrARefusedSavePutsThePreviousAvatarBack) {
    struct Case {
        const char* name;
        // The path that answers once with code 500: the upload itself, or the save that follows a
        // successful upload.
        const char* refusedPath;
        const char* shown;
        size_t savesSent;  // by the avatar's own save
    };
    // A failed upload leads to no save, hence 0. In the second case the upload succeeds and its
    // save goes out before being refused, hence 1.
    const Case cases[] = {
        {"the upload fails", UploadService::kAllInOnePath, "图片上传失败", 0},
        {"the save is refused", kEdit, "头像未通过审核", 1},
    };
    addPhoto();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // Saves add up over the cases. The first starts at 0 and ends with one tapped save, so the
        // second starts at 1 and expects 2 after the refused avatar save.
        const size_t before = sentCount(kEdit);
        server.replyOnce(c.refusedPath, Reply::envelope(500, c.shown));
        // Without the hold the refusal could arrive before the picked photo has been seen on the
        // page.
        server.hold(UploadService::kAllInOnePath);
        chooseAvatar();
        ASSERT_TRUE(showsPickedPhoto());
        server.release(UploadService::kAllInOnePath);
        runUntil([&] { return !showsPickedPhoto(); });
        runUntilIdle();
        EXPECT_TRUE(isShown(window(), c.shown));
        // Time passes before the count is taken, so that a late or repeated save would show up in
        // it.
        advance(5s);
        runUntilIdle();
        EXPECT_EQ(sentCount(kEdit), before + c.savesSent);
        // Nothing was saved: a save sends no media id.
        server.reply(kEdit, Reply::envelope(200, ""));
        ASSERT_TRUE(tapText(page->view(), "保存"));
        answered(kEdit);
        EXPECT_FALSE(lastSent(kEdit)->hasParam("mid"));
        finishAnimations();
        // Removes the standing success reply so that it does not carry over into the next case.
        server.clearReplies(kEdit);
    }
}

// After a first login both ways out, saving and going back, must dismiss the whole modal stack,
// and neither may call the delegate.
TEST_F(ProfileEditTest, AfterAFirstLoginSavingAndClosingEndTheLoginPresentation) {
    for (bool save : {true, false}) {
        SCOPED_TRACE(save);
        auto host = std::make_shared<ui::ViewController>();
        window()->setRootViewController(host);
        page = std::make_shared<BianjiController>();
        page->setFirstLogin(true);
        listener = std::make_shared<SaveListener>();
        page->setDelegate(listener);
        // A plain root lies under the page, so popping the page alone would leave the stack
        // presented and fail the check on host.
        auto flow = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        flow->setNavigationBarHidden(true);
        host->presentViewController(flow, false);
        flow->pushViewController(page, false);
        finishAnimations();
        answered("user/myPage.json");
        server.reply(kEdit, Reply::envelope(200, ""));
        ASSERT_TRUE(save ? tapText(page->view(), "保存") : tap(findById<ui::Button>(page->view(), "nav.back")));
        if (save) answered(kEdit);
        finishAnimations();
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_EQ(listener->saves, 0);
        // flow and host are local and unknown to TearDown, so each pass releases them and clears
        // the window's root itself.
        page.reset();
        flow.reset();
        window()->setRootViewController(nullptr);
        host.reset();
        runUntilIdle();
    }
}

}  // namespace
}  // namespace zarv::test
