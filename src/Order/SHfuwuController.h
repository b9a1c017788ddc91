#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/OrderLine.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/PhotokitController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace zarv {

// The return and exchange request form "售后服务" for one goods line: the kind (return or
// exchange), whether the buyer holds an inspection report, a description and up to six photos.
// Next opens the submission page with what was entered.
class SHfuwuController : public QAVBaseViewController, public ui::TextViewDelegate {
public:
    static constexpr const char* kIncomplete = "您的申请信息尚未填写完成 !!!";
    static constexpr const char* kPlaceholder = "请输入问题描述";
    static constexpr int kMaxPhotos = 6;
    static constexpr double kGridLeft = 35;
    static constexpr double kGridGap = 10;

    ~SHfuwuController() override;

    void viewDidLoad() override;

    const OrderLine& messageDic() const { return messageDic_; }
    void setMessageDic(const OrderLine& goods) { messageDic_ = goods; }
    void setOrderid(int64_t id) { orderid_ = id; }
    int32_t typeNum() const { return typeNum_; }
    int32_t reportNum() const { return reportNum_; }
    const std::string& reasonStr() const { return reasonStr_; }
    const std::vector<PHAsset>& selectPhotoArray() const { return selectPhotoArray_; }

    // The side of a photo tile for a screen width.
    static double tileSize(double screenWidth);

    // What a person touches.
    void tap();

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    const std::vector<std::shared_ptr<ui::ImageView>>& photoTiles() const { return photoTiles_; }

private:
    void tuihuoBtnClick();
    void huanhuoBtnClick();
    void haveBtnClick();
    void havenoBtnClick();
    void xiabuClick();
    void shangchuanImage();

    // The photo grid, rebuilt from the photo list.
    void updataPhotoScrollView();

    void buildGoodsRows();
    void buildKindRows();
    void buildDescriptionRows();
    void chooseKind(int32_t kind);
    void chooseReport(int32_t report);
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);
    void setPhotos(std::vector<PHAsset> photos);
    void popToSelf();

    OrderLine messageDic_;
    int64_t orderid_ = 0;
    int32_t typeNum_ = 0;
    int32_t reportNum_ = 0;
    std::string reasonStr_;
    std::vector<PHAsset> selectPhotoArray_;

    std::shared_ptr<ui::ScrollView> zhuView_;
    std::shared_ptr<ui::ImageView> shangpinIcon_;
    std::shared_ptr<ui::Label> shangpinTitle_, descLabel_, placeHolder_, photoHint_;
    std::shared_ptr<ui::Button> tuihuoBtn_, huanhuoBtn_, haveBtn_, havenoBtn_, addButton_, nextBtn_;
    std::shared_ptr<ui::TextView> miaoshuText_;
    std::shared_ptr<ui::ScrollView> imgScrollView_;
    std::vector<std::shared_ptr<ui::ImageView>> photoTiles_;
};

}  // namespace zarv
