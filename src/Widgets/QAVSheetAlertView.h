#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// The small centred sheet of choices ("查看原文", "去解Zarv", "取消中Zarv"): a white panel with the
// arrow picture, a close button in its top-right corner and a column of dark buttons, one per
// title, over a dimmed full-screen backdrop. A choice calls the choice callback (index, title),
// then the sheet fades over 0.3 s, calls the dismissal callback and removes itself; the close
// button and a tap on the backdrop do the same without a choice. Single-use; it takes no choice
// once it is fading.
class QAVSheetAlertView : public ui::View {
public:
    using ActionBlock = std::function<void(int64_t index, const std::string& title)>;
    using Block = std::function<void()>;

    static constexpr double kPanelWidth = 230;

    // A sheet covering the screen, built and hidden.
    static std::shared_ptr<QAVSheetAlertView> initBtnMessage(const std::vector<std::string>& titles, ActionBlock actionBlock,
                                                             Block dismissBlock);
    explicit QAVSheetAlertView(ui::Rect frame = {});

    void setupBtn(const std::vector<std::string>& titles);
    void showInView(const std::shared_ptr<ui::View>& host);
    void btnAction(ui::Button& button);
    void dismissSelf();

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    bool isDismissing() const { return dismissing_; }

private:
    void build(const std::vector<std::string>& titles);

    ActionBlock actionBlock_;
    Block dismissBlock_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::View> mainView_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    bool dismissing_ = false;
};

}  // namespace zarv
