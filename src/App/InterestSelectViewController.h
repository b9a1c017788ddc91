#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/InterestSelectBtnView.h"
#include "Core/QAVBaseViewController.h"
#include "Core/TopicCategory.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace zarv {

// The first-run picker of product categories: eleven round buttons, three to a row, and a button
// that goes on. Going on reports the chosen ids in the order chosen and ends the first run,
// whatever the server answers.
class InterestSelectViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // Builds the fixed category list and the buttons.
    void loadServerMessage();

    // The fixed categories, in order.
    static std::vector<TopicCategory> categories();

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::vector<std::shared_ptr<InterestSelectBtnView>>& buttons() const { return buttons_; }
    // The chosen categories, in the order chosen.
    const std::vector<TopicCategory>& selected() const { return selected_; }

private:
    void showAllBtn();
    void nextBtnAction();
    void selectOver();

    void choose(bool selected, const TopicCategory& category);

    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> nextBtn_;
    double titleTop_ = 40;
    std::vector<TopicCategory> list_;
    std::vector<std::shared_ptr<InterestSelectBtnView>> buttons_;
    std::vector<TopicCategory> selected_;
};

}  // namespace zarv
