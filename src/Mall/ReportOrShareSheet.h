#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "ui/ActionSheet.h"

namespace zarv {

// The "选项" sheet of the goods page and the store page: "举报", then "分享" while products are
// online. The page is the sheet's delegate and hands each tap to answerReportOrShare.
void showReportOrShareSheet(QAVBaseViewController& page, const std::weak_ptr<ui::ActionSheetDelegate>& delegate);
// "举报" opens a text input over the page; its text is only acknowledged ("已收到"): no server call
// takes these reports. "分享" runs share.
void answerReportOrShare(QAVBaseViewController& page, ui::ActionSheet& sheet, int64_t buttonIndex,
                         const std::function<void()>& share);

}  // namespace zarv
