#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Publish/CoverProgressBar.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

// "编辑封面": a square preview of the picked frame above the clip's strip; "完成" hands a copy of
// the previewed picture back (never an empty one) and pops the page.
class VideoCoverChangeViewController : public QAVBaseViewController {
public:
    using ReturnMessage = std::function<void(ui::ImagePtr cover)>;
    static constexpr const char* kTitle = "编辑封面";
    static constexpr const char* kDoneTitle = "完成";

    static std::shared_ptr<VideoCoverChangeViewController> initWithVideoURL(const std::filesystem::path& videoURL,
                                                                            ReturnMessage returnVideoCover);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void btnRight() override;

    const std::filesystem::path& videoURL() const { return videoURL_; }

private:
    std::filesystem::path videoURL_;
    ReturnMessage returnMessage_;
    std::shared_ptr<ui::ImageView> showCameraView_;
    std::shared_ptr<CoverProgressBar> coverProgressBar_;
};

}  // namespace zarv
