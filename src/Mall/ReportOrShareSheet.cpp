#include "Mall/ReportOrShareSheet.h"

#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Widgets/TextInputViewController.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"

namespace zarv {

void showReportOrShareSheet(QAVBaseViewController& page, const std::weak_ptr<ui::ActionSheetDelegate>& delegate) {
    std::vector<std::string> others{"举报"};
    if (AppEnvironment::current().defaults()->boolForKey("Products_Online")) others.push_back("分享");
    ui::ActionSheet::create("选项", delegate, "取消", "", others)->showInView(page.view());
}

void answerReportOrShare(QAVBaseViewController& page, ui::ActionSheet& sheet, int64_t buttonIndex,
                         const std::function<void()>& share) {
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == "举报") {
        auto input = std::make_shared<TextInputViewController>();
        input->setupTextInputComplete(fnd::bindWeak(&page, [](QAVBaseViewController& self, const std::string& text) {
                                          if (!text.empty()) self.showTextNotice("已收到");
                                      }),
                                      "举报", "发送");
        page.push(input);
    } else if (title == "分享" && share) {
        share();
    }
}

}  // namespace zarv
