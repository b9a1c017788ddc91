#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "ui/ActionSheet.h"

namespace zarv {

// The "选项" sheet of the goods page and the store page: "举报", then "分享" while products are
// online. The page owns it and shows it from its options button; the part is the sheet's
// delegate. "举报" opens a text input over the page whose text is only acknowledged ("已收到"): no
// server call takes these reports. "分享" runs the page's share.
class ReportOrShareSheet : public ui::ActionSheetDelegate, public std::enable_shared_from_this<ReportOrShareSheet> {
public:
    // share is bound weakly by the page.
    ReportOrShareSheet(std::weak_ptr<QAVBaseViewController> page, std::function<void()> share)
        : page_(std::move(page)), share_(std::move(share)) {}

    void show();
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

private:
    std::weak_ptr<QAVBaseViewController> page_;
    std::function<void()> share_;
};

}  // namespace zarv
