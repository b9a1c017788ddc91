#pragma once

#include <memory>
#include <vector>

#include "Message/KeyboardPages.h"
#include "Message/QAVMoreBtnView.h"
#include "Message/QAVMoreDelegate.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

// A paged panel of action keys, four to a row, two rows to a page; the page control shows from
// two pages on. A key tells the delegate its type.
class QAVMoreView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kHeight = 216;
    static constexpr int64_t kTypePhoto = 998;
    static constexpr int64_t kTypeCamera = 999;

    // Frame (0, screen height - 216, screen width, 216), dark.
    static std::shared_ptr<QAVMoreView> init();

    const std::vector<std::shared_ptr<QAVMoreBtnView>>& keys() const { return keys_; }

    std::shared_ptr<QAVMoreDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<QAVMoreDelegate>& d) { delegate_ = d; }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    void build();

    KeyboardPages pages_;
    std::vector<std::shared_ptr<QAVMoreBtnView>> keys_;
    std::weak_ptr<QAVMoreDelegate> delegate_;
};

}  // namespace zarv
