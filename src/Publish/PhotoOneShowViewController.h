#pragma once

#include <string>

#include "App/QAVBaseViewController.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

// One picture full screen, least form: a local picture or a web address (placeholder
// "默认图500.png"); with onlyShow the page has just its back button. Zoom, the select button and
// the save come with the full viewer.
class PhotoOneShowViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    bool onlyShow() const { return onlyShow_; }
    void setOnlyShow(bool v) { onlyShow_ = v; }
    const std::string& imageMessage() const { return imageMessage_; }
    void setImageMessage(std::string url) { imageMessage_ = std::move(url); }
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    bool onlyShow_ = false;
    std::string imageMessage_;
    ui::ImagePtr image_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace zarv
