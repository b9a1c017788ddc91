/*
 * The page is built once in viewDidLoad and then refilled for each album. Control runs from
 * loadPhotot, which fetches the albums, to selectAlbumGroup, which splits an album's photos
 * between the two tiles of the header row and the grid below. Marks and the viewer's reports meet
 * in selectPhoto, which either hands one photo back through deliverPhoto or edits selectPhoto_,
 * the list that the badge, the marks and btnRight read. The live preview and the repeated album
 * fetch follow the page's appearance: both stop when it leaves and resume when it returns.
 */
#include "Widgets/PhotoSelectViewController.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/AuthorityCheckUtils.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/PhotoSelectCell.h"
#include "Widgets/PhotoSelectView.h"
#include "Core/QAVReadHintView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "media/CaptureDevice.h"
#include "media/CaptureSession.h"
#include "media/CaptureVideoDataOutput.h"
#include "services/MediaAuthorization.h"
#include "ui/Application.h"
#include "ui/CaptureVideoPreviewLayer.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

using svc::MediaAuthorization;

// Compares by localIdentifier rather than by pointer, so two objects for one photo count as equal.
// Null on either side gives false, even null against null, so isSelected is false for an empty
// slot.
bool sameAsset(const PHAsset& a, const PHAsset& b) { return a && b && a->localIdentifier == b->localIdentifier; }

}  // namespace

PhotoSelectViewController::PhotoSelectViewController() = default;

PhotoSelectViewController::~PhotoSelectViewController() {
    // Covers a page destroyed while its session still exists; after stopCapture session_ is null
    // and nothing is left to stop.
    if (session_) session_->stopRunning();
}

void PhotoSelectViewController::setPhotoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel,
                                                                    NextAction next) {
    SuccessAssetBlock withAsset;
    // An empty success must stay empty: wrapped, it would pass deliverPhoto's test, and the call
    // inside the wrapper would then throw std::bad_function_call.
    if (success) withAsset = [success = std::move(success)](ui::ImagePtr image, const PHAsset&) { success(std::move(image)); };
    setPhotoSelectViewControllerSuccessAsset(std::move(withAsset), std::move(cancel), std::move(next));
}

void PhotoSelectViewController::setPhotoSelectViewControllerSuccessAsset(SuccessAssetBlock success, CancelBlock cancel,
                                                                         NextAction next) {
    selectOnePhoto_ = std::move(success);
    selectCancel_ = std::move(cancel);
    selectRightBtn_ = std::move(next);
}

// Building the page.

void PhotoSelectViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (maxSelectCount_ <= 0) maxSelectCount_ = 1;
    // The working selection is a copy, made before buildHead because the badge takes its first
    // number from it. A setSelectedAssets call after this point no longer changes the selection.
    selectPhoto_ = selectedAssets_;
    if (auto bar = headNavigationView()) bar->setHidden(true);
    view()->setBackgroundColor(ui::Color::white());
    buildHead();

    buildGridTableView();
    myTableView_->registerCell<PhotoSelectCell>();
    myTableView_->setRefreshDelegate(this);
    view()->insertSubview(myTableView_, 0);  // beneath every other view of the page
    // Has to come before loadPhotot, which hides or fills the two header tiles without checking
    // that they exist.
    buildHeaderRow();
    loadPhotot();
}

void PhotoSelectViewController::buildHead() {
    const double W = view()->bounds().width();
    AlbumSelectPage::buildHead(22, 47);
    headTitleLab_->setText(titleString_.empty() ? "选择照片" : titleString_);
    // The album's name under the title: with the title and the arrow it opens the album list.
    albumNameLab_ = makeKitLabel({.frame = {70, 43, W - 140, 16}, .size = 12, .color = Palette::muted,
                                  .alignment = ui::TextAlignment::Center, .id = "album.name"});
    headView_->insertSubviewBelow(albumNameLab_, headImageView_);

    headRightBtn_->setTitle(kDoneTitle);
    headRightBtn_->setTitleColor(ui::Color::white());
    headRightBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    headRightBtn_->setBackgroundColor(Palette::brand);
    // The mode is read once here, so a later setMaxSelectCount changes how picks are handled but
    // neither shows nor hides this button.
    headRightBtn_->setHidden(isSingleMode());
    headRightBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](PhotoSelectViewController& self, ui::Control&) { self.btnRight(); }));

    selectHint_ = QAVReadHintView::readHintViewWithCenterPoint({W - 15, 30});
    selectHint_->setAccessibilityIdentifier("album.selectHint");
    selectHint_->setIsCanPoint(false);
    selectHint_->setNumberInt(static_cast<int64_t>(selectPhoto_.size()));
    headView_->addSubview(selectHint_);
}

void PhotoSelectViewController::buildHeaderRow() {
    const double W = view()->bounds().width();
    // The camera and the two photo tiles stand 10 apart. With S = 100 they start at x = 10, 120
    // and 230, and the row is 110 high: a gap of 10 on top and none below.
    const double S = PhotoSelectView::tileSide(W);
    headerRow_ = makeKitView({.frame = {0, 0, W, S + 10}, .background = ui::Color::white()});

    showCameraView_ = kitView(*headerRow_, {.frame = {10, 10, S, S}, .background = ui::Color::black(), .clips = true,
                                            .id = "camera.preview"});
    kitImageView(*showCameraView_, {.frame = {0, 0, S, S}, .image = ui::Image::named(kCameraImageName),
                                    .contentMode = ui::ContentMode::Center});
    showCameraView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PhotoSelectViewController& self, ui::GestureRecognizer&) { self.showCameraViewController(); })));

    const bool animate = !isSingleMode();
    firstImageView_ = PhotoSelectView::initWithLiftTopPoint({20 + S, 10}, S, animate);
    firstImageView_->setAccessibilityIdentifier("album.firstTile");
    secondImageView_ = PhotoSelectView::initWithLiftTopPoint({30 + 2 * S, 10}, S, animate);
    secondImageView_->setAccessibilityIdentifier("album.secondTile");
    // The tiles outlive the album they show, so each callback looks up the photo at the moment of
    // the tap instead of capturing one now. The local copy keeps the asset alive even if the page
    // switches albums during the call.
    firstImageView_->setActionPhotoSelectView(
        fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state) {
            if (auto photo = self.firstPhoto_) self.selectPhoto(state, photo);
        }),
        fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state) {
            if (auto photo = self.firstPhoto_) self.showOnePhoto(photo, state);
        }));
    secondImageView_->setActionPhotoSelectView(
        fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state) {
            if (auto photo = self.secondPhoto_) self.selectPhoto(state, photo);
        }),
        fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state) {
            if (auto photo = self.secondPhoto_) self.showOnePhoto(photo, state);
        }));
    headerRow_->addSubview(firstImageView_);
    headerRow_->addSubview(secondImageView_);
    myTableView_->setTableHeaderView(headerRow_);
}

// Albums and photos.

void PhotoSelectViewController::loadPhotot() {
    // A load started by an appearance replaces any retry still due, so at most one timer is
    // pending.
    retryTimer_.stop();
    bool allowed = false;
    // The flag is a local read right after the call, so only an answer given during the call
    // counts. The album and photo fetches below rely on their callbacks in the same way.
    AuthorityCheckUtils::albumAuthorityCheckSuccess(env(), [&allowed] { allowed = true; }, [] {});
    if (!allowed) {
        // Without access no album is fetched and no retry is set; the header keeps just its camera
        // tile.
        firstImageView_->setHidden(true);
        secondImageView_->setHidden(true);
        return;
    }
    // The first fetch asks the system's question; the answer may come much later.
    if (MediaAuthorization::status(MediaAuthorization::Medium::PhotoLibrary) == MediaAuthorization::NotDetermined)
        MediaAuthorization::requestAccess(MediaAuthorization::Medium::PhotoLibrary);
    std::vector<AlbumGroup> groups;
    PhotokitController::getAllGroupsWithPHAssetMediaType(PhotokitController::kMediaTypeImage,
                                                         [&groups](const std::vector<AlbumGroup>& g) { groups = g; }, {});
    // An empty result is final once access has been decided. Only while the question is still open
    // is the whole load repeated a second later, and each repeat makes this test again.
    if (groups.empty() &&
        MediaAuthorization::status(MediaAuthorization::Medium::PhotoLibrary) == MediaAuthorization::NotDetermined)
        retryTimer_ = fnd::RunLoop::main().after(std::chrono::seconds(1), fnd::bindWeak(this, &PhotoSelectViewController::retryLoad));
    // Stored before the two calls below, because selectAlbumGroup hides the arrow when this list
    // is empty.
    allGroupArray_ = std::move(groups);
    buildGroupSelectView();
    // With no default album an empty group is selected, which clears the name, the header tiles
    // and the grid. Marked photos survive a reload, since nothing here touches selectPhoto_.
    if (const AlbumGroup* group = defaultAlbumGroup())
        selectAlbumGroup(*group);
    else
        selectAlbumGroup({});
}

void PhotoSelectViewController::retryLoad() {
    // Only while the page is on screen; an appearance picks the retries up again.
    if (!isVisible()) {
        // viewDidAppear takes this flag and loads again, so no timer keeps running behind another
        // page.
        retryPending_ = true;
        return;
    }
    loadPhotot();
}

void PhotoSelectViewController::selectAlbumGroup(const AlbumGroup& group) {
    albumNameLab_->setText(group.collection ? group.collection->localizedTitle : std::string());
    // The 1e4 width lets the name be measured on one line, however long it is; the arrow is placed
    // from that width, or from 0 without an album.
    placeHeadArrow(group.collection ? albumNameLab_->sizeThatFits({1e4, 16}).width : 0);
    headImageView_->setHidden(allGroupArray_.empty());

    std::vector<PHAsset> photos;
    if (group.collection)
        PhotokitController::getAllPHAssetMediaType(PhotokitController::kMediaTypeImage, group.collection,
                                                   [&photos](const std::vector<PHAsset>& a) { photos = a; }, {});
    // The first two photos go to the header row beside the camera and the rest to the grid. An
    // album of 5 gives firstPhoto_, secondPhoto_ and 3 grid photos.
    firstPhoto_ = photos.size() > 0 ? photos[0] : nullptr;
    secondPhoto_ = photos.size() > 1 ? photos[1] : nullptr;
    // The min keeps the start iterator within the vector: with 1 photo it is begin + 1, the end,
    // and the grid is empty.
    photoArray_.assign(photos.begin() + std::min<size_t>(photos.size(), 2), photos.end());
    updateHeaderRow();
    myTableView_->reloadData();
}

void PhotoSelectViewController::updateHeaderRow() {
    const bool animate = !isSingleMode();
    for (auto [tile, photo] : {std::pair{firstImageView_, firstPhoto_}, std::pair{secondImageView_, secondPhoto_}}) {
        tile->setHidden(!photo);
        tile->setNeedAnimate(animate);
        if (!photo) continue;
        // The picture is set only when the tile holds another asset, so a refresh of the marks
        // alone leaves it in place. The mark below is set every time.
        if (!sameAsset(tile->url(), photo)) tile->setPhotoMessage(photo);
        tile->setIsSelect(isSelected(photo));
    }
}

void PhotoSelectViewController::refreshMarks() {
    // The header tiles are not table cells, so reloadData alone would leave their marks stale.
    updateHeaderRow();
    myTableView_->reloadData();
}

// Puts the split made by selectAlbumGroup back together in album order.
std::vector<PHAsset> PhotoSelectViewController::assets() const {
    std::vector<PHAsset> out;
    if (firstPhoto_) out.push_back(firstPhoto_);
    if (secondPhoto_) out.push_back(secondPhoto_);
    out.insert(out.end(), photoArray_.begin(), photoArray_.end());
    return out;
}

std::vector<std::shared_ptr<ui::ImageView>> PhotoSelectViewController::tiles() const {
    std::vector<std::shared_ptr<ui::ImageView>> out;
    // Before the view is loaded there is no table to ask for its cells.
    if (!isViewLoaded()) return out;
    for (const auto& tile : {firstImageView_, secondImageView_})
        if (tile && !tile->isHidden()) out.push_back(tile->showImageView());
    for (const auto& cell : myTableView_->visibleCells())
        if (auto row = std::dynamic_pointer_cast<PhotoSelectCell>(cell))
            for (const auto& tile : {row->photoView1(), row->photoView2(), row->photoView3()})
                if (!tile->isHidden()) out.push_back(tile->showImageView());
    return out;
}

// The album list.

void PhotoSelectViewController::buildGroupSelectView() {
    // The arrow goes back to its unturned state, because the list is built anew.
    headImageView_->setTransform(ui::AffineTransform::identity());
    buildAlbumList();
}

// Picking.

bool PhotoSelectViewController::isSelected(const PHAsset& asset) const {
    return std::any_of(selectPhoto_.begin(), selectPhoto_.end(), [&](const PHAsset& a) { return sameAsset(a, asset); });
}

void PhotoSelectViewController::selectPhoto(bool isSelect, const PHAsset& asset) {
    if (!asset) return;
    // In single mode the state is ignored: a tap on a marked or an unmarked tile delivers the
    // photo, and selectPhoto_ stays as it was.
    if (isSingleMode()) {
        deliverPhoto(asset);
        return;
    }
    if (isSelect)
        selectPhoto_.push_back(asset);
    else
        std::erase_if(selectPhoto_, [&](const PHAsset& a) { return sameAsset(a, asset); });
    // Only the badge is updated here. A tapped tile already shows its new mark, while a change
    // from the viewer needs refreshMarks as well.
    selectHint_->setNumberInt(static_cast<int64_t>(selectPhoto_.size()));
}

void PhotoSelectViewController::showOnePhoto(const PHAsset& asset, bool isSelect) {
    if (!asset) return;
    auto viewer = std::make_shared<PhotoOneShowViewController>();
    viewer->setImageMessage(asset);
    viewer->setIsSelect(isSelect);
    // The change is made in the viewer, not on a tile, so the tiles must be redrawn after the
    // selection is updated. The weak binding keeps the viewer from owning the page.
    viewer->setPhotoSelectRightBtn(fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state, const PHAsset& picked) {
        self.selectPhoto(state, picked);
        self.refreshMarks();
    }));
    push(viewer);
}

void PhotoSelectViewController::deliverPhoto(const PHAsset& asset) {
    // With no success block there is no receiver, so the full picture is not requested at all.
    if (!selectOnePhoto_) return;
    // The picture may arrive after the page is gone, hence the weak binding. The block is looked
    // up on arrival and called through a copy, so it may replace the page's blocks while it runs.
    PhotokitController::getPHAssetImage(asset, fnd::bindWeak(this, [asset](PhotoSelectViewController& self, ui::ImagePtr image) {
                                            if (auto success = self.selectOnePhoto_) success(std::move(image), asset);
                                        }));
}

void PhotoSelectViewController::showCameraViewController() {
    bool allowed = false;
    AuthorityCheckUtils::cameraAuthorityCheckSuccess(env(), [&allowed] { allowed = true; }, [] {});
    // Access alone is not enough: a device without a camera stops here too, before the camera page
    // is opened.
    if (!allowed || !media::CaptureDevice::hasCamera()) return;
    auto self = fnd::weakSelfAs<PhotoSelectViewController>(this);
    env().photokit()->getPHAssetByCameraFromViewController(
        self,
        fnd::bindWeak(this, [](PhotoSelectViewController& page, const std::vector<PHAsset>& saved) {
            // Handed back in both modes; it does not join the selection.
            if (!saved.empty()) page.deliverPhoto(saved.front());
        }),
        nullptr);
}

// Header buttons.

void PhotoSelectViewController::btnLeft() {
    if (selectCancel_) {
        // The copy keeps the block alive if it closes the page or replaces the blocks. Leaving is
        // then up to the block; pop below runs only when none is set.
        auto cancel = selectCancel_;
        cancel();
        return;
    }
    pop();
}

void PhotoSelectViewController::btnRight() {
    if (isSingleMode()) {
        btnHeadAction();
        return;
    }
    if (selectPhoto_.empty()) {
        showProgressViewWithText(kEmptySelectionMessage, kProgressError);
        return;
    }
    // The next block gets its own vector, so later marking on the page does not alter what was
    // handed over.
    if (auto next = selectRightBtn_) next(std::vector<PHAsset>(selectPhoto_));
}

// The live camera tile. The base page's appearance handlers are replaced on purpose: the picker
// logs no page view.

void PhotoSelectViewController::viewDidAppear(bool) {
    ui::Application::shared().setStatusBarHidden(false);
    startCapture();
    // The flag is cleared before loading, because the load may set a new timer whose retry raises
    // it again.
    if (retryPending_) {
        retryPending_ = false;
        loadPhotot();
    }
}

void PhotoSelectViewController::viewWillDisappear(bool) {
    stopCapture();
    // A due retry is turned into the flag, so that waiting for the access answer goes on at the
    // next appearance.
    if (retryTimer_.isRunning()) {
        retryTimer_.stop();
        retryPending_ = true;
    }
}

void PhotoSelectViewController::startCapture() {
    bool allowed = false;
    AuthorityCheckUtils::cameraAuthorityCheckSuccess(env(), [&allowed] { allowed = true; }, [] {});
    if (!allowed) return;
    // Session and preview are built together and dropped together in stopCapture. If both still
    // exist, a repeated appearance only starts the session again.
    if (!session_) {
        auto camera = media::CaptureDevice::defaultVideoDevice();
        if (!camera) return;  // no camera: the tile stays black with its icon
        session_ = std::make_shared<media::CaptureSession>();
        session_->setPreset(media::CaptureSession::Preset::Medium);
        session_->addInput(camera);
        auto output = std::make_shared<media::CaptureVideoDataOutput>();
        output->setPixelFormat(media::CaptureVideoDataOutput::PixelFormat::BGRA32);
        session_->addOutput(output);
        previewLayer_ = std::make_shared<ui::CaptureVideoPreviewLayer>(session_, showCameraView_->bounds());
        previewLayer_->setAccessibilityIdentifier("camera.layer");
        previewLayer_->setVideoGravity(ui::ContentMode::ScaleAspectFill);
        showCameraView_->insertSubview(previewLayer_, 0);  // under the icon
    }
    // Runs last, once the input, the output and the preview are attached.
    session_->startRunning();
}

void PhotoSelectViewController::stopCapture() {
    if (session_) session_->stopRunning();
    // Dropping the session makes the next startCapture build a new one with a new preview, so the
    // old layer has to leave the tile or the layers would pile up.
    session_.reset();
    if (previewLayer_) previewLayer_->removeFromSuperview();
    previewLayer_.reset();
}

// The grid.

int64_t PhotoSelectViewController::numberOfGridRows() { return static_cast<int64_t>((photoArray_.size() + 2) / 3); }

double PhotoSelectViewController::gridRowHeight() {
    return PhotoSelectCell::phtotSelectCellHeight(myTableView_->bounds().width());
}

std::shared_ptr<ui::TableViewCell> PhotoSelectViewController::gridCellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<PhotoSelectCell>(indexPath);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // Cells are reused for other rows, so mode, photos, marks and callbacks are all set again on
    // each request.
    cell->setNeedAnimate(!isSingleMode());
    // Index of the row's first photo in photoArray_, which does not count the header's two. With 7
    // grid photos there are (7 + 2) / 3 = 3 rows, and row 2 covers indexes 6, 7 and 8.
    const size_t first = static_cast<size_t>(std::max<int64_t>(0, indexPath.row)) * 3;
    // Slots past the end give a null asset, as 7 and 8 do in that example, so the last row may be
    // partly empty.
    auto at = [&](size_t i) { return i < photoArray_.size() ? photoArray_[i] : PHAsset(); };
    cell->setupPhtotSelectCellPHAsset1(at(first), isSelected(at(first)));
    cell->setupPhtotSelectCellPHAsset2(at(first + 1), isSelected(at(first + 1)));
    cell->setupPhtotSelectCellPHAsset3(at(first + 2), isSelected(at(first + 2)));
    cell->setActionPhoto(fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state, const PHAsset& asset) {
        self.selectPhoto(state, asset);
    }));
    cell->setActionShow(fnd::bindWeak(this, [](PhotoSelectViewController& self, bool state, const PHAsset& asset) {
        self.showOnePhoto(asset, state);
    }));
    return cell;
}

}  // namespace zarv
