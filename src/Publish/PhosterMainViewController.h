#pragma once

#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Publish/VariableView.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace zarv {

// Makes a poster from a photo: the photo as large as the screen allows over a control area, and
// template groups over it that the user selects, moves, scales and rotates (the bottom-right
// handle) or deletes (the top-left handle) with touches. Every appearance adds a Template_02
// group and selects it; the template strip adds the templates it shows. "保存" draws the photo
// and the groups into one picture of the photo's pixel size, shows it in place of the photo and
// clears the placing area.
class PhosterMainViewController : public QAVBaseViewController {
public:
    static constexpr double kControlHeight = 100;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const ui::ImagePtr& showImage() const { return showImage_; }
    void setShowImage(ui::ImagePtr image) { showImage_ = std::move(image); }
    void setPictureRatio(float ratio) { pictureRatio_ = ratio; }

    // "保存".
    void btnRight() override;
    // A new group of specs in the placing area, selected.
    std::shared_ptr<VariableView> addGroup(const RecordList<PosterElementSpec>& specs);

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches) override;

    std::vector<std::shared_ptr<VariableView>> groups() const;

private:
    void setSelectTemplate(bool select);

    std::shared_ptr<VariableView> selectView() const { return selectView_.lock(); }

    void layoutPhoto();
    void buildControls();
    ui::Point locationOf(const std::vector<ui::Touch>& touches) const;

    ui::ImagePtr showImage_;
    float pictureRatio_ = 0;
    ui::ImagePtr composedImage_;
    bool selectTemplate_ = true;
    std::weak_ptr<VariableView> selectView_;
    ui::Point touchVariableCenterPoint_;
    ui::Point touchPoint_;
    std::vector<RecordList<PosterElementSpec>> templateArray_;
    std::vector<RecordList<PosterElementSpec>> stickerArray_;
    double picImageViewHeight_ = 0, picImageViewLeft_ = 0, picImageViewRight_ = 0;
    std::shared_ptr<ui::View> controlView_;
    std::shared_ptr<ui::ImageView> picImageView_;
    std::shared_ptr<ui::ScrollView> addScrollView_;
    std::shared_ptr<ui::ScrollView> templateScrollView_;
    std::shared_ptr<ui::ScrollView> stickerScrollView_;
    std::shared_ptr<ui::Button> templateBtn_;
    std::shared_ptr<ui::Button> stickerBtn_;
};

}  // namespace zarv
