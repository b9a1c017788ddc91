#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The circle home page, least form: a page titled "圈子" that the share-the-post page returns to.
class ZoomMainViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // A circle record (`id`, `head`, `nick`, `member`): its `id` is the circle the page shows.
    const fnd::Value& zoomDic() const { return zoomDic_; }
    void setZoomDic(const fnd::Value& circle);
    int64_t zoomId() const { return zoomId_; }

private:
    fnd::Value zoomDic_;
    int64_t zoomId_ = 0;
};

}  // namespace zarv
