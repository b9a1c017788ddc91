#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Widgets/TagImageView.h"
#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace zarv {

// The last step of joining a photo campaign: the cropped photo with a text box under it. "晒Zarv"
// hands the entry to the send queue (which uploads the photo and publishes it later) and returns
// to the campaign home; back asks before throwing the entry away.
class ShowZarvSendViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void setupViews() override;
    void viewDidAppear(bool animated) override;

    int64_t actid() const { return actid_; }
    void setActid(int64_t v) { actid_ = v; }
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string title) { titleStr_ = std::move(title); }
    const ui::ImagePtr& headImage() const { return headImage_; }
    void setHeadImage(ui::ImagePtr image) { headImage_ = std::move(image); }

    void btnRight() override;
    void btnLeft() override;
    // Back to the nearest campaign home on the stack, else to the root.
    void sendTopicOver();

    const std::shared_ptr<TagImageView>& topicHeadImageV();

private:
    void showZarvSendViewControllerKeyboardWillShow(const fnd::Notification& notification);

    int64_t actid_ = 0;
    std::string titleStr_;
    ui::ImagePtr headImage_;
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<TagImageView> topicHeadImageV_;
    std::shared_ptr<ui::TextView> myTextView_;
    bool keyboardOpened_ = false;
};

}  // namespace zarv
