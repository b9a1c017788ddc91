#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "App/MainTabBarViewController.h"
#include "PhotoPageTest.h"
#include "Widgets/AlbumGroupViewCell.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/PhotoSelectCell.h"
#include "Widgets/PhotoSelectView.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Core/QAVReadHintView.h"
#include "Widgets/QAVTableView.h"
#include "media/CaptureSession.h"
#include "media/CaptureDevice.h"
#include "services/MediaAuthorization.h"
#include "ui/Animation.h"
#include "ui/CaptureVideoPreviewLayer.h"
#include "ui/GestureDispatcher.h"
#include "ui/ImagePickerController.h"

namespace zarv::test {
namespace {

using svc::MediaAuthorization;

class PhotoSelectViewControllerTest : public PhotoPageTest {
protected:
    struct Delivered {
        ui::ImagePtr image;
        std::string asset;
    };

    // In a window of the test's own, or (inApp) on the launched app's stack, where the permission
    // alerts are shown.
    std::shared_ptr<PhotoSelectViewController> openPicker(int max, std::vector<PHAsset> preselected = {}, bool inApp = false) {
        auto page = std::make_shared<PhotoSelectViewController>();
        page->setMaxSelectCount(max);
        page->setTitleString(max <= 1 ? "选择封面图" : "选择图片");
        page->setSelectedAssets(std::move(preselected));
        page->setPhotoSelectViewControllerSuccessAsset(
            [this](ui::ImagePtr image, const PHAsset& asset) { delivered.push_back({image, asset ? asset->localIdentifier : ""}); },
            [this] { ++cancels; }, [this](const std::vector<PHAsset>& selection) { nexts.push_back(ids(selection)); });
        if (inApp) {
            markFirstRunDone();  // the first run's interest picker would hold the presentation
            launch();
            passSplash();
            nav = tabBar()->navigationController();
            nav->pushViewController(page, false);
            finishAnimations();
        } else {
            nav = showInNavigation(page, true);
        }
        runUntilIdle();
        return page;
    }
    // The grid of photos under the camera tile and the two newest photos.
    static std::shared_ptr<QAVTableView> gridOf(PhotoSelectViewController& page) {
        return findById<QAVTableView>(page.view(), "page.list");
    }
    static std::shared_ptr<PhotoSelectCell> row(PhotoSelectViewController& page, int64_t r) {
        auto grid = gridOf(page);
        grid->layoutIfNeeded();
        return std::dynamic_pointer_cast<PhotoSelectCell>(grid->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
    // The two photo tiles beside the camera (the newest photos) and their marks.
    static std::shared_ptr<PhotoSelectView> tile(PhotoSelectViewController& page, int i) {
        return findById<PhotoSelectView>(page.view(), i == 0 ? "album.firstTile" : "album.secondTile");
    }
    static std::shared_ptr<ui::ImageView> mark(PhotoSelectViewController& page, int i) { return markOf(tile(page, i)); }
    // Whether a tile's mark shows the marked picture (as it does in multi mode).
    static bool shownMarked(const std::shared_ptr<PhotoSelectView>& tile) {
        auto mark = markOf(tile);
        return mark && mark->image() == ui::Image::named(PhotoSelectView::kMarkedImageName);
    }
    // The badge beside "完成": the number of marked photos, hidden at none.
    static std::shared_ptr<QAVReadHintView> badge(PhotoSelectViewController& page) {
        return findById<QAVReadHintView>(page.view(), "album.selectHint");
    }
    static std::shared_ptr<ui::TableView> albumList(PhotoSelectViewController& page) {
        return findById<ui::TableView>(page.view(), "album.list");
    }
    // The album row titled title in the list, opened from the album's name under the title.
    void chooseAlbum(PhotoSelectViewController& page, const std::string& title) {
        ASSERT_TRUE(tap(findById<ui::Label>(page.view(), "album.name")));
        finishAnimations();
        ASSERT_TRUE(tapText(albumList(page), title)) << title;
        finishAnimations();
    }
    void TearDown() override {
        nav.reset();
        PhotoPageTest::TearDown();
    }

    std::shared_ptr<ui::NavigationController> nav;
    std::vector<Delivered> delivered;
    std::vector<std::vector<std::string>> nexts;
    int cancels = 0;
};

TEST_F(PhotoSelectViewControllerTest, TheGridLaysOutTheAlbumAroundTheCameraTile) {
    // Albums of 1, 2, 6 and 8 photos; the camera roll holds all 17.
    struct Case {
        const char* album;
        int photos;
        bool first, second;
        int64_t rows;
        int lastRowTiles;
    };
    const std::vector<Case> cases = {
        {"一张", 1, true, false, 0, 0}, {"两张", 2, true, true, 0, 0}, {"六张", 6, true, true, 2, 1}, {"八张", 8, true, true, 2, 3}};
    std::map<std::string, std::vector<std::string>> made;
    for (const auto& c : cases) made[c.album] = addPhotos(c.photos, makeAlbum(c.album));
    makeAlbum("空的");  // no photo: not listed

    auto page = openPicker(1);
    auto grid = gridOf(*page);
    const double W = grid->bounds().width();
    EXPECT_EQ(PhotoSelectView::tileSide(W), 111);
    EXPECT_EQ(PhotoSelectCell::phtotSelectCellHeight(W), 121);
    EXPECT_EQ(findById(page->view(), "camera.preview")->frame(), (ui::Rect{10, 10, 111, 111}));
    EXPECT_EQ(tile(*page, 0)->frame(), (ui::Rect{131, 10, 111, 111}));
    EXPECT_EQ(tile(*page, 1)->frame(), (ui::Rect{252, 10, 111, 111}));
    EXPECT_EQ(grid->frame(), (ui::Rect{0, 65, 375, 602}));
    EXPECT_EQ(badge(*page)->frame().origin, (ui::Point{350, 23}));  // around the point (360, 30)
    EXPECT_TRUE(isShown(page->view(), "相机胶卷"));  // the default album
    EXPECT_TRUE(isShown(page->view(), "选择封面图"));
    EXPECT_TRUE(isNotShown(page->view(), "完成"));  // single mode
    // All 17 photos: two beside the camera, then five full rows.
    EXPECT_EQ(grid->numberOfRows(0), 5);  // ceil(15 / 3)
    auto fifth = row(*page, 4);
    ASSERT_TRUE(fifth);
    EXPECT_FALSE(fifth->photoView3()->isHidden());

    // The album list: five albums, min(667 − 65, 5 × 60 + 65) tall, out of sight above.
    auto list = albumList(*page);
    EXPECT_EQ(list->frame(), (ui::Rect{0, -365, 375, 365}));
    EXPECT_TRUE(findById(page->view(), "album.listBackdrop")->isHidden());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.album);
        chooseAlbum(*page, c.album);
        EXPECT_TRUE(isShown(page->view(), c.album));
        EXPECT_EQ(tile(*page, 0)->isHidden(), !c.first);
        EXPECT_EQ(tile(*page, 1)->isHidden(), !c.second);
        // Newest first: the last photo added leads.
        auto album = made[c.album];
        EXPECT_EQ(tile(*page, 0)->url()->localIdentifier, album.back());
        ASSERT_EQ(grid->numberOfRows(0), c.rows);
        if (c.rows == 0) continue;
        auto last = row(*page, c.rows - 1);
        ASSERT_TRUE(last);
        const int shown = !last->photoView1()->isHidden() + !last->photoView2()->isHidden() + !last->photoView3()->isHidden();
        EXPECT_EQ(shown, c.lastRowTiles);
        EXPECT_EQ(last->photoView1()->frame(), (ui::Rect{10, 10, 111, 111}));
        EXPECT_EQ(last->photoView3()->frame(), (ui::Rect{252, 10, 111, 111}));
        EXPECT_EQ(last->albumAsset1()->localIdentifier, album[album.size() - 3 - 3 * static_cast<size_t>(c.rows - 1)]);
    }
}

TEST_F(PhotoSelectViewControllerTest, TheAlbumListSlidesDownOnASpringAndClosesFromTheOverlay) {
    addPhotos(3, makeAlbum("旅行"));
    auto page = openPicker(1);
    auto list = albumList(*page);
    const double L = 2 * 60 + 65;
    EXPECT_EQ(list->frame().height(), L);

    ui::Animation::finishAll();
    auto albumName = findById<ui::Label>(page->view(), "album.name");
    auto arrow = findById<ui::ImageView>(page->view(), "album.titleArrow");
    auto overlay = findById(page->view(), "album.listBackdrop");  // the dimmed grid under the open list
    ASSERT_TRUE(tap(albumName));
    auto running = ui::Animation::running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].kind, "spring");
    EXPECT_EQ(running[0].duration, 0.5);
    EXPECT_EQ(running[0].damping, 0.6);
    EXPECT_EQ(list->frame().y(), 0);
    EXPECT_NEAR(arrow->transform().rotation, M_PI, 1e-9);
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_TRUE(overlay->isUserInteractionEnabled());
    ASSERT_TRUE(tap(albumName));  // already open: nothing new
    EXPECT_EQ(ui::Animation::running().size(), 1u);
    finishAnimations();

    // A tap on the dimmed grid below the list closes it.
    ASSERT_TRUE(ui::GestureDispatcher::tapAt(*window(), {187, 600}));
    EXPECT_EQ(list->frame().y(), -L);
    EXPECT_EQ(arrow->transform().rotation, 0);
    EXPECT_TRUE(overlay->isHidden());
    finishAnimations();

    // Single mode's right button opens the list too; an album row closes it and switches.
    page->btnRight();
    ASSERT_TRUE(tapText(list, "旅行"));
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(isShown(page->view(), "旅行"));
    finishAnimations();
}

TEST_F(PhotoSelectViewControllerTest, SingleModeHandsBackTheUprightPhotoFromTheMarkTheViewerAndTheCamera) {
    const auto turned = addPhoto(jpegPhoto(80, 48, 6));  // stored on its side
    const auto plain = addPhotos(3);
    auto page = openPicker(1);

    // The mark of the newest photo: handed back at once, the mark stays as drawn.
    ASSERT_TRUE(tap(mark(*page, 0)));
    runUntilIdle();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].asset, plain.back());
    EXPECT_EQ(mark(*page, 0)->image(), ui::Image::named("选择照片未选中"));
    EXPECT_TRUE(badge(*page)->numberLab()->isHidden());

    // The oldest photo, in the grid, opened full screen and selected there: upright, full size.
    auto cell = row(*page, 0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->albumAsset2()->localIdentifier, turned);
    ASSERT_TRUE(tap(cell->photoView2()));
    finishAnimations();
    auto viewer = std::dynamic_pointer_cast<PhotoOneShowViewController>(nav->topViewController());
    ASSERT_TRUE(viewer);
    auto viewerMark = findById<ui::Button>(viewer->view(), "photo.pickToggle");
    EXPECT_EQ(viewerMark->backgroundImageForState(ui::Normal), ui::Image::named("选择照片未选中"));
    ASSERT_TRUE(tap(viewerMark));
    viewer.reset();
    finishAnimations();
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), page);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].asset, turned);
    ASSERT_TRUE(delivered[1].image);
    EXPECT_EQ(delivered[1].image->orientation(), ui::ImageOrientation::Up);
    EXPECT_EQ(delivered[1].image->pixelWidth(), 80);
    EXPECT_EQ(delivered[1].image->pixelHeight(), 48);
    EXPECT_TRUE(near(delivered[1].image->pixel(10, 10), {255, 0, 0, 255}));

    // The camera: the shot is saved into the app's album and handed back.
    ASSERT_TRUE(tap(findById(page->view(), "camera.preview")));
    auto camera = AppEnvironment::current().photokit()->ipc();
    ASSERT_TRUE(camera);
    EXPECT_EQ(page->presentedViewController(), camera);
    const auto shot = tempDir() / "shot.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(shot, jpegPhoto(64, 48, 0)));
    ASSERT_TRUE(camera->takePicture(shot));
    finishAnimations();
    runUntilIdle();
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[2].asset, AppEnvironment::current().photokit()->savelocalIdentifier());
    EXPECT_EQ(delivered[2].image->pixelWidth(), 64);
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(nexts.empty());
    page->dismissViewController(false);  // the camera stays up until the opener closes it
    finishAnimations();
    ASSERT_TRUE(tap(findById(page->view(), "album.close")));  // the cancel block decides; the page stays
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(PhotoSelectViewControllerTest, MultiModeCountsPastTheMaximumAndHandsOnACopy) {
    const auto photos = addPhotos(9);  // newest last
    auto page = openPicker(6);
    EXPECT_TRUE(isShown(page->view(), "完成"));
    EXPECT_TRUE(badge(*page)->numberLab()->isHidden());

    // "完成" with nothing marked says so and hands nothing on.
    ASSERT_TRUE(tapText(page->view(), "完成"));
    EXPECT_TRUE(findViewByText(page->view(), "未选择图片"));
    EXPECT_TRUE(nexts.empty());
    advance(2s);
    EXPECT_FALSE(findViewByText(page->view(), "未选择图片"));

    // Seven marks against a maximum of six: all kept, the badge says 7.
    ASSERT_TRUE(tap(mark(*page, 0)));
    ASSERT_TRUE(tap(mark(*page, 1)));
    int marked = 2;
    for (int r = 0; r < 2; ++r) {
        auto cell = row(*page, r);
        for (const auto& photo : {cell->photoView1(), cell->photoView2(), cell->photoView3()})
            if (marked < 7) {
                ASSERT_TRUE(tap(markOf(photo)));
                ++marked;
            }
    }
    finishAnimations();
    EXPECT_TRUE(isShown(badge(*page), "7"));
    EXPECT_EQ(mark(*page, 0)->image(), ui::Image::named("选择照片选中"));

    // Unmarking removes it; the badge follows.
    ASSERT_TRUE(tap(mark(*page, 1)));
    finishAnimations();
    EXPECT_TRUE(isShown(badge(*page), "6"));

    ASSERT_TRUE(tapText(page->view(), "完成"));
    ASSERT_EQ(nexts.size(), 1u);
    EXPECT_EQ(nexts[0].size(), 6u);
    EXPECT_EQ(nexts[0].front(), photos.back());
    // Later marks do not reach what was handed on.
    ASSERT_TRUE(tap(mark(*page, 1)));
    EXPECT_EQ(nexts[0].size(), 6u);

    // The viewer's select unmarks a marked photo and the grid redraws.
    ASSERT_TRUE(tap(tile(*page, 0)));
    finishAnimations();
    auto viewer = std::dynamic_pointer_cast<PhotoOneShowViewController>(nav->topViewController());
    ASSERT_TRUE(viewer);
    auto viewerMark = findById<ui::Button>(viewer->view(), "photo.pickToggle");
    EXPECT_EQ(viewerMark->backgroundImageForState(ui::Normal), ui::Image::named("选择照片选中"));
    ASSERT_TRUE(tap(viewerMark));
    viewer.reset();
    finishAnimations();
    EXPECT_TRUE(isShown(badge(*page), "6"));
    EXPECT_FALSE(shownMarked(tile(*page, 0)));

    // A camera shot is handed back but does not join the selection.
    ASSERT_TRUE(tap(findById(page->view(), "camera.preview")));
    const auto shot = tempDir() / "shot.jpg";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(shot, jpegPhoto(32, 24, 0)));
    ASSERT_TRUE(AppEnvironment::current().photokit()->ipc()->takePicture(shot));
    finishAnimations();
    runUntilIdle();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(isShown(badge(*page), "6"));
}

TEST_F(PhotoSelectViewControllerTest, PreselectedPhotosShowMarkedInEveryAlbum) {
    const auto trip = makeAlbum("旅行");
    const auto shared = addPhoto(jpegPhoto(40, 30, 0), trip);
    addPhotos(4);
    auto page = openPicker(6, {PhotokitController::getAssetFromlocalIdentifier(shared)});
    EXPECT_TRUE(isShown(badge(*page), "1"));
    // In the camera roll it is the oldest of five: the grid's third place.
    auto cell = row(*page, 0);
    EXPECT_EQ(cell->albumAsset3()->localIdentifier, shared);
    EXPECT_TRUE(shownMarked(cell->photoView3()));
    EXPECT_FALSE(shownMarked(cell->photoView1()));
    chooseAlbum(*page, "旅行");
    EXPECT_EQ(tile(*page, 0)->url()->localIdentifier, shared);
    EXPECT_TRUE(shownMarked(tile(*page, 0)));
    // Unmarking it here drops it, whichever album it was found in.
    ASSERT_TRUE(tap(mark(*page, 0)));
    finishAnimations();
    EXPECT_TRUE(badge(*page)->numberLab()->isHidden());
    chooseAlbum(*page, "相机胶卷");
    EXPECT_FALSE(shownMarked(row(*page, 0)->photoView3()));
}

TEST_F(PhotoSelectViewControllerTest, AMarkWithoutAnimationReportsEachStateAndKeepsItsPicture) {
    auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(40, 30, 0)));
    auto tile = PhotoSelectView::initWithLiftTopPoint({10, 10}, PhotoSelectView::tileSide(375), false);
    tile->setPhotoMessage(asset);
    std::vector<bool> states;
    int shows = 0;
    tile->setActionPhotoSelectView([&](bool s) { states.push_back(s); }, [&](bool) { ++shows; });
    auto mark = markOf(tile);
    ASSERT_TRUE(mark);
    ASSERT_TRUE(tap(mark));
    ASSERT_TRUE(tap(mark));
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(mark->image(), ui::Image::named("选择照片未选中"));
    EXPECT_EQ(ui::Animation::runningCount(), 0u);
    // With animation the mark shrinks, then redraws marked and springs back.
    tile->setNeedAnimate(true);
    ASSERT_TRUE(tap(mark));
    EXPECT_EQ(mark->transform(), ui::AffineTransform::scale(0.9, 0.8));
    EXPECT_EQ(mark->image(), ui::Image::named("选择照片未选中"));
    advance(100ms);
    EXPECT_EQ(mark->image(), ui::Image::named("选择照片选中"));
    advance(300ms);
    EXPECT_TRUE(mark->transform().isIdentity());
    ASSERT_TRUE(tap(tile));
    EXPECT_EQ(shows, 1);
}

TEST_F(PhotoSelectViewControllerTest, RefusedAlbumAccessAlertsOnceAndFetchesNothingMore) {
    addPhotos(3);
    MediaAuthorization::setStatus(MediaAuthorization::Medium::PhotoLibrary, MediaAuthorization::Denied);
    auto page = openPicker(1, {}, true);
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "没有权限");
    EXPECT_EQ(alert->message(), "请开启隐私中的相册权限");
    dismissAlert();
    EXPECT_TRUE(tile(*page, 0)->isHidden());
    EXPECT_TRUE(tile(*page, 1)->isHidden());
    EXPECT_EQ(gridOf(*page)->numberOfRows(0), 0);
    auto list = albumList(*page);  // no album list at all, or an empty one
    EXPECT_TRUE(!list || list->numberOfRows(0) == 0);
    advance(5s);
    EXPECT_FALSE(alertShown());
    EXPECT_EQ(MediaAuthorization::requestCount(MediaAuthorization::Medium::PhotoLibrary), 0);
}

TEST_F(PhotoSelectViewControllerTest, AnUndecidedLibraryIsAskedAgainEachSecondOnlyWhileThePageIsShown) {
    using M = MediaAuthorization;
    // The person has not answered the question yet.
    M::setRequestAnswer(M::Medium::PhotoLibrary, M::NotDetermined);
    auto page = openPicker(1);
    const auto asked = [] { return M::requestCount(M::Medium::PhotoLibrary); };
    EXPECT_EQ(asked(), 1);
    // No photo: only the camera tile and an empty grid; an empty album list.
    EXPECT_TRUE(tile(*page, 0)->isHidden());
    EXPECT_TRUE(tile(*page, 1)->isHidden());
    EXPECT_FALSE(findById(page->view(), "camera.preview")->isHidden());
    EXPECT_EQ(gridOf(*page)->numberOfRows(0), 0);
    EXPECT_EQ(albumList(*page)->numberOfRows(0), 0);
    EXPECT_EQ(albumList(*page)->frame().height(), 65);
    advance(2s);
    EXPECT_EQ(asked(), 3);

    // Covered by another page: no fetch; back on screen: at once, then each second.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    advance(3s);
    EXPECT_EQ(asked(), 3);
    nav->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(asked(), 4);

    // A first photo arrives: the next fetch finds its album and the asking ends.
    addPhotos(1);
    EXPECT_TRUE(tile(*page, 0)->isHidden());
    advance(1s);
    EXPECT_EQ(albumList(*page)->numberOfRows(0), 1);
    EXPECT_FALSE(tile(*page, 0)->isHidden());
    const auto settled = asked();
    advance(3s);
    EXPECT_EQ(asked(), settled);
}

TEST_F(PhotoSelectViewControllerTest, TheLiveCameraRunsOnlyWhileThePageIsShown) {
    addPhotos(1);
    auto page = openPicker(6);
    ASSERT_TRUE(page->session());
    EXPECT_TRUE(page->session()->isRunning());
    EXPECT_EQ(page->session()->preset(), media::CaptureSession::Preset::Medium);
    auto preview = findById<ui::CaptureVideoPreviewLayer>(page->view(), "camera.layer");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->frame(), (ui::Rect{0, 0, 111, 111}));
    EXPECT_EQ(preview->videoGravity(), ui::ContentMode::ScaleAspectFill);
    EXPECT_EQ(media::CaptureSession::runningCount(), 1);

    // The viewer covers it: the session stops and goes; the way back makes a new one.
    ASSERT_TRUE(tap(tile(*page, 0)));
    finishAnimations();
    EXPECT_FALSE(page->session());
    EXPECT_EQ(media::CaptureSession::runningCount(), 0);
    EXPECT_EQ(media::CaptureSession::stopCount(), 1);
    nav->popViewController(false);
    finishAnimations();
    ASSERT_TRUE(page->session());
    EXPECT_EQ(media::CaptureSession::startCount(), 2);
    EXPECT_EQ(media::CaptureSession::runningCount(), 1);
}

TEST_F(PhotoSelectViewControllerTest, RefusedOrMissingCameraLeavesTheTileDark) {
    using M = MediaAuthorization;
    addPhotos(1);
    M::setStatus(M::Medium::Video, M::Denied);
    auto page = openPicker(1, {}, true);
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "请开启隐私中的相机权限");
    dismissAlert();
    EXPECT_FALSE(page->session());
    EXPECT_EQ(media::CaptureSession::startCount(), 0);
    // Each appearance asks again; the tile opens no camera.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->popViewController(false);
    finishAnimations();
    EXPECT_TRUE(alertShown());
    dismissAlert();
    tap(findById(page->view(), "camera.preview"));
    finishAnimations();  // the alert is in before it is answered
    dismissAlert();
    EXPECT_FALSE(page->presentedViewController());

    // Allowed, but the phone has no camera: no session, no camera page.
    M::setStatus(M::Medium::Video, M::Authorized);
    media::CaptureDevice::setHasCamera(false);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->popViewController(false);
    finishAnimations();
    EXPECT_FALSE(alertShown());
    EXPECT_FALSE(page->session());
    tap(findById(page->view(), "camera.preview"));
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(media::CaptureSession::startCount(), 0);
}

}  // namespace
}  // namespace zarv::test
