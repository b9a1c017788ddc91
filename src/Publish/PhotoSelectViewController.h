#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/QAVBaseViewController.h"
#include "Publish/PhotokitController.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

// The photo picker, least form: the first album's photos as tiles under the page title; in
// single mode (a maximum of 1) a tile hands back its full upright picture. The album list, the
// camera tile and multi mode come with the full picker.
class PhotoSelectViewController : public QAVBaseViewController {
public:
    using SuccessBlock = std::function<void(ui::ImagePtr)>;
    using CancelBlock = std::function<void()>;
    using NextAction = std::function<void(const std::vector<PHAsset>&)>;

    void viewDidLoad() override;

    int maxSelectCount() const { return maxSelectCount_; }
    void setMaxSelectCount(int count) { maxSelectCount_ = count; }
    const std::string& titleString() const { return titleString_; }
    void setTitleString(std::string title) { titleString_ = std::move(title); }
    // success: the chosen full picture (single mode); cancel: the user backed out; next: the
    // selection of multi mode.
    void setPhotoSelectViewControllerSuccess(SuccessBlock success, CancelBlock cancel, NextAction next = {});

    // The user picks the asset (a tile tap).
    void selectAsset(const PHAsset& asset);
    const std::vector<PHAsset>& assets() const { return assets_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& tiles() const { return tiles_; }

    void btnLeft() override;

private:
    void showAssets(const std::vector<PHAsset>& assets);

    int maxSelectCount_ = 1;
    std::string titleString_;
    SuccessBlock success_;
    CancelBlock cancel_;
    NextAction next_;
    std::vector<PHAsset> assets_;
    std::vector<std::shared_ptr<ui::ImageView>> tiles_;
};

}  // namespace zarv
