/*
 * Offers the options for a page and acts on the chosen button. Both steps lock page_ first and do
 * nothing once the page is gone.
 */
#include "Mall/ReportOrShareSheet.h"

#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"

namespace zarv {

// The object must already be held by a shared_ptr, or weak_from_this() gives the sheet an empty
// delegate.
void ReportOrShareSheet::show() {
    auto page = page_.lock();
    if (!page) return;
    std::vector<std::string> others{"举报"};
    if (page->env().defaults()->boolForKey("Products_Online")) others.push_back("分享");
    ui::ActionSheet::create("选项", weak_from_this(), "取消", "", others)->showInView(page->view());
}

void ReportOrShareSheet::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
    auto page = page_.lock();
    if (!page) return;
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    // Buttons are told apart by title, since "分享" is not always there; a cancel matches neither
    // branch.
    if (title == "举报") {
        auto input = std::make_shared<TextInputViewController>();
        input->setupTextInputComplete(fnd::bindWeak(page.get(), [](QAVBaseViewController& self, const std::string& text) {
                                          if (!text.empty()) self.showTextNotice("已收到");
                                      }),
                                      "举报", "发送");
        page->push(input);
    } else if (title == "分享" && share_) {
        share_();
    }
}

}  // namespace zarv
