/*
 * Drives the photo library through PhotokitController, from listing albums and fetching pictures
 * and videos to saving files and camera shots, and checks what comes back. Tests fill a library
 * through the fixture's helpers, then call the static lookups or the controller held by
 * AppEnvironment. Most answers arrive in blocks on the main loop, so a test captures locals by
 * reference, runs the loop, and only then reads them. Some tests go below the controller, to
 * PhotoLibrary for decode counts and to AssetsLibrary for asset URLs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "MediaFixtures.h"
#include "Widgets/PhotokitController.h"
#include "foundation/Files.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "services/AssetsLibrary.h"
#include "services/MediaAuthorization.h"
#include "services/PhotoLibrary.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

namespace zarv::test {
namespace {

using svc::PhotoLibrary;

// The helpers that change the library run the main loop before they return, so a test can use the
// new identifier at once. The helpers that read it turn assets and albums into plain strings,
// which keeps their order and prints readably when a comparison fails.
class PhotokitControllerTest : public AppTest {
protected:
    // Adds a photo file to the library (and to the album, when given); the clock moves a second
    // first, so every photo has its own modification time. Its identifier.
    std::string addPhoto(const std::string& jpeg, const std::string& album = {}) {
        advance(1s);
        // The counter goes up before use, giving photo1.jpg, photo2.jpg and so on, so a later
        // photo never overwrites the file of an earlier one in the same folder.
        const auto file = tempDir() / ("photo" + std::to_string(++made_) + ".jpg");
        EXPECT_TRUE(fnd::Files::writeFileAtomically(file, jpeg));
        std::string id;
        // The photo is created and put into its album within one change: the identifier handed out
        // by the request is already usable there, before the change is complete.
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& request) {
            id = request.createAssetFromImageFile(file);
            if (!album.empty()) request.addAssets(album, {id});
        });
        // The block writes to the local id by reference, so the change has to be through before id
        // is read and goes out of scope.
        runUntilIdle();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failure the test goes on with an empty identifier, for which
        // the asset lookup gives null.
        EXPECT_FALSE(id.empty());
        return id;
    }
    // Returns the album's identifier, not its title; that is what addPhoto takes as its album.
    std::string makeAlbum(const std::string& title) {
        std::string id;
        PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& request) { id = request.createAlbum(title); });
        runUntilIdle();
        return id;
    }
    // Keeps the order of the assets, so comparing the result checks the sorting as well as the
    // contents. Each asset is dereferenced and must not be null.
    static std::vector<std::string> ids(const std::vector<PHAsset>& assets) {
        std::vector<std::string> out;
        for (const auto& a : assets) out.push_back(a->localIdentifier);
        return out;
    }
    static std::vector<std::string> titles(const std::vector<AlbumGroup>& groups) {
        std::vector<std::string> out;
        for (const auto& g : groups) out.push_back(g.collection->localizedTitle);
        return out;
    }
    std::vector<AlbumGroup> groups(int type) {
        std::vector<AlbumGroup> out;
        // Tells an empty list apart from a block that was never called; both would leave out
        // empty.
        bool called = false;
        PhotokitController::getAllGroupsWithPHAssetMediaType(type, [&](const std::vector<AlbumGroup>& g) {
            out = g;
            called = true;
        }, nullptr);
        EXPECT_TRUE(called);  // before returning
        return out;
    }
    // Asks the library itself and not the controller, whose lists leave out albums without
    // matching media. This way an empty album or a second one of the same title is seen too.
    std::vector<PHAssetCollection> userAlbumsTitled(const std::string& title) {
        std::vector<PHAssetCollection> out;
        for (const auto& c : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeAlbum, PhotoLibrary::kSubtypeUserLibrary))
            if (c->localizedTitle == title) out.push_back(c);
        return out;
    }

    int made_ = 0;
};

TEST_F(PhotokitControllerTest, AlbumsListSmartAlbumsFirstWithTheirCoversAndContentsNewestFirst) {
    const auto travel = makeAlbum("旅行");
    makeAlbum("空相册");  // holds no picture: left out
    // Two photos go into the album and the third only into the camera roll, so the two covers
    // checked below are different photos: third for the camera roll, first for the album.
    const auto first = addPhoto(jpegPhoto(40, 30, 0), travel);
    const auto second = addPhoto(jpegPhoto(40, 30, 0), travel);
    const auto third = addPhoto(jpegPhoto(40, 30, 0));

    const auto images = groups(PhotokitController::kMediaTypeImage);
    // The smart video album has no picture and the empty album none either.
    EXPECT_EQ(titles(images), (std::vector<std::string>{"相机胶卷", "旅行"}));
    // The user's own albums alone.
    EXPECT_EQ(titles(PhotokitController::getAlbumUserLibraryWithPHAssetMediaType(PhotokitController::kMediaTypeImage)),
              (std::vector<std::string>{"旅行"}));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].asset->localIdentifier, third);  // a smart album's cover: its last picture
    EXPECT_EQ(images[1].asset->localIdentifier, first);  // a user album's: its first
    // With no video in the library even the camera roll is missing from the video list, though it
    // leads the picture list.
    EXPECT_TRUE(groups(PhotokitController::kMediaTypeVideo).empty());

    std::vector<PHAsset> contents;
    PhotokitController::getAllPHAssetMediaType(1, images[0].collection, [&](const std::vector<PHAsset>& a) { contents = a; },
                                               nullptr);
    EXPECT_EQ(ids(contents), (std::vector<std::string>{third, second, first}));
    // A null entry is put in first, so the list can only be empty afterwards if the block ran and
    // delivered an empty one.
    contents = {PHAsset()};
    PhotokitController::getAllPHAssetMediaType(2, images[0].collection, [&](const std::vector<PHAsset>& a) { contents = a; },
                                               nullptr);
    EXPECT_TRUE(contents.empty());
}

TEST_F(PhotokitControllerTest, IdentifiersFindTheirAssetsAfterARelaunchAndNothingOnceDeleted) {
    const auto id = addPhoto(jpegPhoto(64, 48, 0));
    EXPECT_EQ(PhotokitController::getAssetFromlocalIdentifier(""), nullptr);
    EXPECT_EQ(PhotokitController::getAssetFromlocalIdentifier("no-such/L0/001"), nullptr);

    // A new launch on the same device: only the files are left.
    const auto home = fnd::Sandbox::home();
    // The home folder is read before the reset and set again after it. In that order the lookup
    // below works on the same files, with nothing remembered from the time the photo was added.
    fnd::ProcessState::reset();
    fnd::Sandbox::setHome(home);
    auto asset = PhotokitController::getAssetFromlocalIdentifier(id);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->pixelWidth, 64);
    EXPECT_EQ(asset->pixelHeight, 48);
    EXPECT_EQ(asset->mediaType, 1);

    // The identifier worked a moment ago, so the null below comes from the deletion and not from
    // the relaunch.
    PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { r.deleteAssets({id}); });
    runUntilIdle();
    EXPECT_EQ(PhotokitController::getAssetFromlocalIdentifier(id), nullptr);
}

TEST_F(PhotokitControllerTest, PictureRequestsWithInfoNameTheirRequestAndHonourSynchronous) {
    const auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(64, 48, 6)));
    ASSERT_NE(asset, nullptr);
    ui::ImagePtr full;
    fnd::Value fullInfo;
    // Asked for first and without options, so it takes the default way: the block runs later, and
    // only the request's number is returned now.
    const int32_t fullId = PhotokitController::requestImageForAsset(asset, [&](ui::ImagePtr p, const fnd::Value& info) {
        full = p;
        fullInfo = info;
    });
    ui::ImagePtr small;
    fnd::Value smallInfo;
    PhotokitController::PHImageRequestOptions now;
    now.synchronous = true;
    const int32_t smallId = PhotokitController::requestImageForAsset(
        asset, ui::Size{20, 20}, now, [&](ui::ImagePtr p, const fnd::Value& info) {
            small = p;
            smallInfo = info;
        });
    // The synchronous one answered before returning; the other answers on the main loop.
    ASSERT_NE(small, nullptr);
    // Still null although it was asked for first: the synchronous request neither waits for
    // earlier requests nor runs the main loop.
    EXPECT_EQ(full, nullptr);
    runUntilIdle();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixelWidth(), 64);  // the photo as shown, at full size
    EXPECT_EQ(full->pixelHeight(), 48);
    EXPECT_NE(fullId, smallId);
    // The number returned by the call comes back in the info, which lets a caller with several
    // requests under way match each answer to its request.
    EXPECT_EQ(fullInfo.get("PHImageResultRequestIDKey").intValue(), fullId);
    EXPECT_EQ(smallInfo.get("PHImageResultRequestIDKey").intValue(), smallId);
    EXPECT_TRUE(fullInfo.get("PHImageErrorKey").isNil());

    bool called = false;
    // Without an asset the call returns 0 and never runs the block, so a caller has to look at the
    // number instead of waiting for an answer.
    EXPECT_EQ(PhotokitController::requestImageForAsset(nullptr, [&](ui::ImagePtr, const fnd::Value&) { called = true; }), 0);
    runUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(PhotokitControllerTest, EveryExifOrientationGivesAnUprightPictureOfFullSize) {
    const ui::Image::Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // EXIF defines the orientations 1 to 8; 0 is none of them and has to come out upright as well.
    // The sizes given to jpegPhoto are those of the photo as shown, so 80 × 48 is expected even
    // for 5 to 8, which swap the sides.
    for (int orientation = 0; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(80, 48, orientation)));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->pixelWidth, 80);
        EXPECT_EQ(asset->pixelHeight, 48);
        ui::ImagePtr full;
        bool answered = false;
        // The block writes to locals of this round, so the loop has to be run before the round
        // ends.
        PhotokitController::getPHAssetImage(asset, [&](ui::ImagePtr image) {
            EXPECT_TRUE(fnd::RunLoop::isMainThread());
            full = image;
            answered = true;
        });
        EXPECT_FALSE(answered);  // later, on the main loop
        runUntilIdle();
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(full->pixelWidth(), 80);
        EXPECT_EQ(full->pixelHeight(), 48);
        // One sample 10 pixels in from each corner: 80 − 10 = 70 across and 48 − 10 = 38 down.
        // Each quarter has its own colour, so a wrong turn or a mirrored picture puts a wrong
        // colour on at least one sample. The match is near and not exact because JPEG is lossy.
        EXPECT_TRUE(near(full->pixel(10, 10), red));
        EXPECT_TRUE(near(full->pixel(70, 10), green));
        EXPECT_TRUE(near(full->pixel(10, 38), blue));
        EXPECT_TRUE(near(full->pixel(70, 38), white));

        // A thumbnail is upright too, at about the size asked, aspect fill.
        ui::ImagePtr thumb;
        PhotokitController::requestImageForAsset(asset, {20, 20}, [&](ui::ImagePtr image) { thumb = image; });
        runUntilIdle();
        ASSERT_NE(thumb, nullptr);
        // Filling 20 × 20 from 80 × 48 takes the larger scale, 20 / 48. The height becomes 20 and
        // the width 80 × 20 / 48 = 33.3, so 33: the part beyond the square is kept, not cropped.
        EXPECT_EQ(thumb->pixelHeight(), 20);
        EXPECT_EQ(thumb->pixelWidth(), 33);
        EXPECT_TRUE(near(thumb->pixel(3, 3), red));
        EXPECT_TRUE(near(thumb->pixel(29, 3), green));
    }
}

TEST_F(PhotokitControllerTest, AMissingFileAnswersNilAndTheViewKeepsThePlaceholder) {
    auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(40, 30, 0)));
    ASSERT_NE(asset, nullptr);
    // Only the file goes; the library still lists the asset, so the request gets past the lookup
    // and fails on reading.
    std::filesystem::remove(PhotoLibrary::folder() / asset->fileName);
    bool answered = false;
    // Starts as a real picture, so null afterwards shows that the block was handed null.
    ui::ImagePtr full = ui::Image::named("默认图500.png");
    PhotokitController::getPHAssetImage(asset, [&](ui::ImagePtr image) {
        full = image;
        answered = true;
    });
    runUntilIdle();
    EXPECT_TRUE(answered);
    EXPECT_EQ(full, nullptr);

    auto view = std::make_shared<ui::ImageView>();
    view->setFrame({0, 0, 50, 50});
    PhotokitController::imageView(view, asset, true);
    runUntilIdle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image(), ui::Image::named("默认图500.png"));
}

TEST_F(PhotokitControllerTest, AThumbnailShowsThePlaceholderThenAPictureOfTheViewsSize) {
    auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(400, 300, 0)));
    auto view = std::make_shared<ui::ImageView>();
    view->setFrame({0, 0, 40, 40});
    PhotokitController::imageView(view, asset, false);
    ASSERT_NE(view->image(), nullptr);
    // Checked before the loop runs: the placeholder is set within the call and the real picture
    // replaces it later.
    EXPECT_EQ(view->image(), ui::Image::named("默认图500.png"));
    runUntilIdle();
    ASSERT_NE(view->image(), nullptr);
    // 400 × 300 filling 40 × 40 is scaled by 40 / 300, which gives a height of 40 and a width of
    // 53.3, cut to 53.
    EXPECT_EQ(view->image()->pixelHeight(), 40);
    EXPECT_EQ(view->image()->pixelWidth(), 53);

    // Pictures made ahead are not made again when asked for.
    auto other = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(300, 300, 0)));
    // The null asset in the list is passed over. The count is read straight after this call, so
    // the decoding has to be done by the time it returns; a later decode would raise the count and
    // fail the check below.
    PhotokitController::cachingImagesForAssets({other, PHAsset()}, {30, 30});
    const auto made = PhotoLibrary::imageDecodeCount();
    ui::ImagePtr cached;
    PhotokitController::requestImageForAsset(other, {30, 30}, [&](ui::ImagePtr image) { cached = image; });
    runUntilIdle();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->pixelWidth(), 30);
    EXPECT_EQ(PhotoLibrary::imageDecodeCount(), made);

    // A missing view or asset changes nothing, not even the placeholder.
    auto untouched = std::make_shared<ui::ImageView>();
    untouched->setFrame({0, 0, 40, 40});
    PhotokitController::imageView(untouched, PHAsset(), false);
    PhotokitController::imageView(nullptr, asset, false);
    // An identifier can stand in for the asset. One that finds nothing counts as a missing asset
    // and leaves the view alone, unlike an asset whose file is gone, which gets the placeholder.
    PhotokitController::imageView(untouched, std::string("gone/L0/001"), true);
    runUntilIdle();
    EXPECT_EQ(untouched->image(), nullptr);
}

// A photo asked for at full size stays only while something holds it (a photo saved from the
// viewer is 2250 × 1920: 17 MB of pixels); a thumbnail stays for the next ask.
TEST_F(PhotokitControllerTest, AFullSizePhotoIsKeptOnlyWhileHeldAndAThumbnailStays) {
    const auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(1200, 900, 0)));
    ASSERT_TRUE(asset);
    // The size asked for is larger than the photo, which comes back 1200 wide: it is not scaled
    // up.
    auto full = PhotoLibrary::imageNow(*asset, {4096, 4096});
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixelWidth(), 1200);
    const auto made = PhotoLibrary::imageDecodeCount();
    // While full holds the picture, a second request gives the same object and decodes nothing.
    EXPECT_EQ(PhotoLibrary::imageNow(*asset, {4096, 4096}), full);
    EXPECT_EQ(PhotoLibrary::imageDecodeCount(), made);
    // Drops the test's hold on the picture, so the next request has to decode again, hence made +
    // 1.
    full.reset();
    ASSERT_NE(PhotoLibrary::imageNow(*asset, {4096, 4096}), nullptr);
    EXPECT_EQ(PhotoLibrary::imageDecodeCount(), made + 1);

    ASSERT_NE(PhotoLibrary::imageNow(*asset, {40, 40}), nullptr);
    const auto thumbnails = PhotoLibrary::imageDecodeCount();
    // Nobody held the first thumbnail past its own statement, so an unchanged count means the
    // library kept it.
    ASSERT_NE(PhotoLibrary::imageNow(*asset, {40, 40}), nullptr);
    EXPECT_EQ(PhotoLibrary::imageDecodeCount(), thumbnails);
}

TEST_F(PhotokitControllerTest, ACaptureIsSavedIntoTheAppsOneAlbumAndAnsweredOnce) {
    // An album of the app's name that holds no picture yet is the one used.
    const auto existing = makeAlbum("Zarv");
    auto page = std::make_shared<ui::ViewController>();
    showInNavigation(page);
    const auto shot = tempDir() / "shot.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(shot, jpegPhoto(60, 40, 6)));

    auto controller = AppEnvironment::current().photokit();
    std::vector<std::vector<PHAsset>> answers;
    std::vector<std::string> failures;
    // The second round shows that the album is found again and not made twice, and that the first
    // round's block is not called for the second shot: two rounds give two answers, not three.
    for (int round = 0; round < 2; ++round) {
        controller->getPHAssetByCameraFromViewController(
            page,
            [&](const std::vector<PHAsset>& assets) {
                EXPECT_TRUE(fnd::RunLoop::isMainThread());
                answers.push_back(assets);
            },
            [&](const std::string& message) { failures.push_back(message); });
        // Lets the camera's presentation finish before it is compared; the same wait after the
        // shot covers the save and the dismissal.
        advance(1s);
        ASSERT_EQ(page->presentedViewController(), controller->ipc());
        ASSERT_TRUE(controller->ipc()->takePicture(shot));
        advance(1s);
        EXPECT_EQ(page->presentedViewController(), nullptr);
    }
    // An unrelated change afterwards answers nothing more.
    addPhoto(jpegPhoto(20, 20, 0));
    advance(1s);

    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(failures.empty());
    const auto albums = userAlbumsTitled("Zarv");
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0]->localIdentifier, existing);
    // The library lists an album in the order the photos were added, so the first round's shot
    // comes first. The controller's own listing is newest first.
    std::vector<std::string> inAlbum = ids(PhotoLibrary::fetchAssets(*albums[0]));
    ASSERT_EQ(answers[0].size(), 1u);
    ASSERT_EQ(answers[1].size(), 1u);
    EXPECT_EQ(inAlbum, (std::vector<std::string>{answers[0][0]->localIdentifier, answers[1][0]->localIdentifier}));
    // Saved upright: the camera held it turned, 40 × 60 stored.
    EXPECT_EQ(answers[0][0]->pixelWidth, 60);
    EXPECT_EQ(answers[0][0]->pixelHeight, 40);
}

TEST_F(PhotokitControllerTest, ACancelledCameraAnswersNothingLater) {
    auto page = std::make_shared<ui::ViewController>();
    showInNavigation(page);
    auto controller = AppEnvironment::current().photokit();
    int calls = 0;
    // Both blocks raise the same counter, so zero at the end means that cancelling is not reported
    // as a failure either. A caller hears nothing at all.
    controller->getPHAssetByCameraFromViewController(
        page, [&](const std::vector<PHAsset>&) { ++calls; }, [&](const std::string&) { ++calls; });
    advance(1s);
    controller->ipc()->cancel();
    advance(1s);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    // The change that would answer a pending block: a save of the app's own.
    controller->willSaveSoure(quadrantPhoto(10, 10), 1, "", nullptr, nullptr);
    addPhoto(jpegPhoto(20, 20, 0));
    advance(1s);
    EXPECT_EQ(calls, 0);
}

// The camera's screen as a person uses it: what it sees, its shutter, its 取消.
TEST_F(PhotokitControllerTest, TheCameraShowsWhatItSeesAndItsShutterAndCancelAnswer) {
    const auto scene = tempDir() / "scene.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(scene, jpegPhoto(60, 40, 0)));
    ui::ImagePickerController::setScene(scene);
    auto page = std::make_shared<ui::ViewController>();
    showInNavigation(page);
    auto controller = AppEnvironment::current().photokit();
    std::vector<std::vector<PHAsset>> answers;
    int failures = 0;
    // Returns the camera after the presentation has settled. It is read from the controller again
    // on each opening, so the test never presses buttons on an earlier one.
    auto open = [&] {
        controller->getPHAssetByCameraFromViewController(
            page, [&](const std::vector<PHAsset>& assets) { answers.push_back(assets); }, [&](const std::string&) { ++failures; });
        advance(1s);
        return controller->ipc();
    };

    auto camera = open();
    ASSERT_EQ(page->presentedViewController(), camera);
    bool sees = false;
    // The viewfinder is recognised by its picture: the scene is 60 pixels wide, and the view
    // holding it has to be visible.
    for (const auto& view : findAll<ui::ImageView>(camera->view()))
        sees = sees || (view->image() && view->image()->pixelWidth() == 60 && isVisible(*view));
    EXPECT_TRUE(sees) << "the viewfinder shows the scene";
    ASSERT_TRUE(tap(findById(camera->view(), "camera.shutter")));
    advance(1s);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 1u);
    EXPECT_EQ(answers[0][0]->pixelWidth, 60);

    camera = open();
    ASSERT_TRUE(tapText(camera->view(), "取消"));
    advance(1s);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(failures, 0);
    // The scene was set on the class and not on one camera, so it is emptied here and does not
    // outlast the test.
    ui::ImagePickerController::setScene({});
}

TEST_F(PhotokitControllerTest, SavedVideosAreListedWithTheirSizeAndDurationAndLeftOutOfPictureLists) {
    const auto clip = tempDir() / "clip.mov";
    ASSERT_TRUE(writeClip(clip, 64, 48, 2.0));
    std::vector<PHAsset> saved;
    AppEnvironment::current().photokit()->willSaveSoure(clip, 2, "视频专辑", [&](const std::vector<PHAsset>& a) { saved = a; },
                                                        nullptr);
    runUntilIdle();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->mediaType, 2);
    EXPECT_EQ(saved[0]->pixelWidth, 64);
    EXPECT_EQ(saved[0]->pixelHeight, 48);
    EXPECT_NEAR(saved[0]->duration, 2.0, 0.15);
    // Gives the camera roll a picture beside the video, so it belongs in both lists below, while
    // the video's album belongs in only one.
    addPhoto(jpegPhoto(20, 20, 0));

    // The album holds only the video: a video album, not a picture album; the camera roll is both.
    EXPECT_EQ(titles(groups(PhotokitController::kMediaTypeImage)), (std::vector<std::string>{"相机胶卷"}));
    EXPECT_EQ(titles(groups(PhotokitController::kMediaTypeVideo)), (std::vector<std::string>{"相机胶卷", "视频", "视频专辑"}));

    std::optional<std::filesystem::path> file;
    PhotokitController::getPHAssetVideo(saved[0], [&](std::optional<std::filesystem::path> f) { file = f; });
    runUntilIdle();
    ASSERT_TRUE(file);
    // Byte for byte the same: the clip is stored as it was, not encoded anew.
    EXPECT_EQ(fnd::Files::readFile(*file), fnd::Files::readFile(clip));

    // A clip recorded upright is stored turned: listed at the size it is shown.
    const auto upright = tempDir() / "upright.mov";
    ASSERT_TRUE(writeClip(upright, 64, 48, 1.0, 90));
    AppEnvironment::current().photokit()->willSaveSoure(upright, 2, "", [&](const std::vector<PHAsset>& a) { saved = a; }, nullptr);
    runUntilIdle();
    // The vector still held one asset from the first clip, so the size alone proves little. The
    // swapped sides below, 48 × 64, show that the second save answered.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->pixelWidth, 48);
    EXPECT_EQ(saved[0]->pixelHeight, 64);
}

TEST_F(PhotokitControllerTest, AssetURLsOfTheOlderLibraryFindTheirPicturesAndNothingElse) {
    std::vector<std::string> urls;
    // Both saves are started before the loop is run, and they must still end up in one album with
    // a URL each.
    for (int i = 0; i < 2; ++i)
        svc::AssetsLibrary::saveImage(quadrantPhoto(1600, 1200), "Zarv", [&](const std::string& url, const std::string& error) {
            EXPECT_EQ(error, "");
            urls.push_back(url);
        });
    runUntilIdle();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0], urls[1]);
    ASSERT_EQ(userAlbumsTitled("Zarv").size(), 1u);
    EXPECT_EQ(PhotoLibrary::fetchAssets(*userAlbumsTitled("Zarv")[0]).size(), 2u);

    std::optional<svc::AssetsLibrary::Asset> found;
    svc::AssetsLibrary::assetForURL(urls[0], [&](std::optional<svc::AssetsLibrary::Asset> a) { found = a; });
    runUntilIdle();
    ASSERT_TRUE(found);
    auto full = found->fullScreenImage();
    ASSERT_NE(full, nullptr);
    // 1600 × 1200 brought to a width of 750 gives a height of 1200 × 750 / 1600 = 562.5, rounded
    // up to 563.
    EXPECT_EQ(full->pixelWidth(), 750);
    EXPECT_EQ(full->pixelHeight(), 563);
    auto raw = found->rawBytes();
    ASSERT_TRUE(raw);
    // JPEG data begin with these three bytes, so what comes back is an encoded file and not
    // pixels.
    EXPECT_EQ(raw->substr(0, 3), "\xFF\xD8\xFF");

    PhotoLibrary::performChanges([&](PhotoLibrary::ChangeRequest& r) { r.deleteAssets({found->asset->localIdentifier}); });
    runUntilIdle();
    // The first URL is well formed but its photo has just been deleted; the others are empty, of
    // another scheme, or carry an identifier made of path steps. Each still gets an answer, with
    // no asset in it, so a caller is not left waiting.
    for (const std::string& url : {urls[0], std::string(), std::string("file:///etc/passwd"),
                                   std::string("assets-library://asset/asset.JPG?id=../../library.json&ext=JPG")}) {
        SCOPED_TRACE(url);
        bool answered = false;
        svc::AssetsLibrary::assetForURL(url, [&](std::optional<svc::AssetsLibrary::Asset> a) {
            answered = true;
            EXPECT_FALSE(a);
        });
        runUntilIdle();
        EXPECT_TRUE(answered);
    }
}

TEST_F(PhotokitControllerTest, SavesThatCannotBeMadeCallFailureOnce) {
    auto controller = AppEnvironment::current().photokit();
    const auto notAPicture = tempDir() / "note.txt";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(notAPicture, "hello"));
    struct Case {
        const char* name;
        PhotokitController::SaveSource source;
        int type;
        const char* libraryFailure;
    };
    // The first four fail on what is to be saved or on its type; the last is a proper picture that
    // only the library turns down.
    const std::vector<Case> cases = {
        {"nothing", std::monostate{}, 1, ""},
        {"text file as a picture", notAPicture, 1, ""},
        {"text file as a video", notAPicture, 2, ""},
        {"unknown save type", notAPicture, 7, ""},
        {"library refuses", quadrantPhoto(10, 10), 1, "disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, so no case runs under the setting of the one before.
        PhotoLibrary::setChangeFailure(c.libraryFailure);
        std::vector<std::string> failures;
        int successes = 0;
        controller->willSaveSoure(c.source, c.type, "我的相册", [&](const std::vector<PHAsset>&) { ++successes; },
                                  [&](const std::string& m) {
                                      EXPECT_TRUE(fnd::RunLoop::isMainThread());
                                      failures.push_back(m);
                                  });
        runUntilIdle();
        // The caller gets the same message whatever went wrong; the library's own "disk full" is
        // not passed on.
        EXPECT_EQ(failures, (std::vector<std::string>{"获取内容源失败"}));
        EXPECT_EQ(successes, 0);
        // Empty albums would be found too, so a failed save leaves no new album behind.
        EXPECT_TRUE(userAlbumsTitled("我的相册").empty());
    }
    // Lifted before the last case, so that its failure can only come from the denied access.
    PhotoLibrary::setChangeFailure("");
    svc::MediaAuthorization::setStatus(svc::MediaAuthorization::Medium::PhotoLibrary, svc::MediaAuthorization::Denied);
    std::vector<std::string> failures;
    controller->willSaveSoure(quadrantPhoto(10, 10), 1, "", nullptr, [&](const std::string& m) { failures.push_back(m); });
    runUntilIdle();
    EXPECT_EQ(failures, (std::vector<std::string>{"获取内容源失败"}));
}

}  // namespace
}  // namespace zarv::test
