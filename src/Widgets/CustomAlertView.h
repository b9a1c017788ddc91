#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/LabelOptions.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace zarv {

// One kit view with two presentations, each single-use and removing itself when dismissed:
//
// - a pop-up menu: a white panel with the arrow picture and a column of dark buttons, one per
//   title, over a dimmed full-screen backdrop. A choice calls the click callback (index, title),
//   then the menu leaves the screen at once, and the dismissal callback follows when the 0.3 s
//   fade is over. A tap on the backdrop dismisses without a choice.
// - a centred card 230 points wide with the logo and up to three dark buttons, each with its own
//   callback, over a dimmed backdrop laid on the top-most page's view. A button without a
//   callback does nothing; a tap on the backdrop removes card and backdrop. The card's dismissal
//   callback is kept but not called.
class CustomAlertView : public ui::View {
public:
    using ClickBlock = std::function<void(int64_t index, const std::string& title)>;
    using Block = std::function<void()>;

    static constexpr double kPanelWidth = 230;
    static const ui::Color kButtonColor;

    // Menu: a menu covering the screen, built but not shown.
    static std::shared_ptr<CustomAlertView> initWithBtnMessage(const std::vector<std::string>& titles, ClickBlock clickBlock,
                                                               Block dismissBlock);
    void setBtn(const std::vector<std::string>& titles);
    void showViewInView(const std::shared_ptr<ui::View>& host);
    void btnClick(ui::Button& button);
    void bjViewClick();

    // Card: built, sized and shown on the top-most page.
    static void popViewWithBool(bool isMyPage, bool showFirst, const std::string& firstButtonTitle,
                                const std::string& secondButtonTitle, const std::string& thirdButtonTitle, Block firstBlock,
                                Block secondBlock, Block thirdBlock, Block dismissBlock);
    void firstBtnClicked();
    void secondBtnClicked();
    void thirdBtnClicked();
    void resetFrame();
    void show();
    void dismissAlert();
    // The key window's root page, or the page presented on top of it.
    static std::shared_ptr<ui::ViewController> appRootViewController();
    void handleTapPress();
    // Lays the card's backdrop into the top-most page before the card joins it, and takes it
    // out before the card leaves.
    void willMoveToSuperview(ui::View* newSuperview) override;

    explicit CustomAlertView(ui::Rect frame = {});

    const std::vector<std::shared_ptr<ui::Button>>& menuButtons() const { return menuButtons_; }

private:
    void buildMenu(const std::vector<std::string>& titles);
    void buildCard(const std::string& first, const std::string& second, const std::string& third);
    double cardHeight() const;
    // A dark button with a white title of 13 points, rounded 2.5.
    std::shared_ptr<ui::Button> darkButton(const ui::Rect& frame, const std::string& title, FontWeight weight);
    void cardButtonClicked(const Block& block);

    ClickBlock customBlock_;
    Block dismissBlock_;
    std::shared_ptr<ui::View> bjView_;
    std::shared_ptr<ui::View> btnView_;
    std::vector<std::shared_ptr<ui::Button>> menuButtons_;
    bool isMyPage_ = false;
    bool isShowFirst_ = false;
    std::shared_ptr<ui::ImageView> headImgView_;
    std::shared_ptr<ui::Button> firstBtn_, secondBtn_, thirdBtn_;
    std::shared_ptr<ui::View> backImageView_;
    Block firstBlock_, secondBlock_, thirdBlock_;
};

}  // namespace zarv
