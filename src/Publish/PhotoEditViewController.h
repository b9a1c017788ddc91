#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Publish/PhotoTagEditView.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace zarv {

class TagScreeningViewController;

// Puts named tags on a photo. A tap on the photo marks the point and lays the tag search over the
// page; the chosen name becomes a tag there, its bubble on the side with more room. A tap on a tag
// opens the search again to rename or delete it; a long press drags it. "下一步" hands back the
// photo, the tag string the server takes ("name_left_top_type" pieces joined by ",", percents
// rounded) and one PhotoTagRecord per tag ({name, left, top, type}, percents unrounded). In the
// string a title's "_" and "," are written as the full-width "＿" and "，", so that no title can
// break the pieces apart; the records keep the title as typed. The page never closes itself.
class PhotoEditViewController : public QAVBaseViewController {
public:
    using SuccessBlock = std::function<void(ui::ImagePtr photo, const std::string& tagString, const fnd::Value& records)>;
    using CancelBlock = std::function<void()>;

    void viewDidLoad() override;
    void setupViews() override;
    void setupParams() override;

    const ui::ImagePtr& sourceImage() const { return sourceImage_; }
    void setSourceImage(ui::ImagePtr image) { sourceImage_ = std::move(image); }
    // commid is kept for the opener; nothing reads it.
    void setPhotoEditViewControllerCommid(int64_t commid, SuccessBlock success, CancelBlock cancel);
    int64_t commid() const { return commid_; }

    void btnRight() override;
    void btnLeft() override;

    const std::vector<std::shared_ptr<PhotoTagEditView>>& tagArray() const { return tagArray_; }
    ui::Point touchPoint() const { return touchPoint_; }
    std::shared_ptr<ui::Button> headRightBtn() const;

private:
    // A tap on the photo at point (the tag area's coordinates).
    void showCreateTagView(ui::Point point);
    void tipViewUpdata();

    // What "下一步" hands back for the tags now on the photo.
    std::string tagString() const;
    fnd::Value tagRecords() const;

    // The title as the tag string writes it.
    static std::string escapedTitle(const std::string& title);

    void openScreening(const std::string& inputText,
                       std::function<void(PhotoEditViewController&, bool, const std::string&)> completion);
    void closeScreening(TagScreeningViewController& page);
    void addTag(const std::string& name);
    void tagTapped(PhotoTagEditView& tag);
    void removeTag(PhotoTagEditView& tag);

    ui::ImagePtr sourceImage_;
    int64_t commid_ = 0;
    SuccessBlock addTagSuccess_;
    CancelBlock addTagCancel_;
    std::vector<std::shared_ptr<PhotoTagEditView>> tagArray_;
    ui::Point touchPoint_;
    std::shared_ptr<ui::View> touchPointView_;
    std::shared_ptr<ui::ImageView> photoImageView_;
    std::shared_ptr<ui::ScrollView> tagScrollView_;
    std::shared_ptr<ui::View> tipView_;
};

}  // namespace zarv
