#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Circle/AddPeopleCell.h"
#include "Circle/MainMessageCell.h"
#include "Circle/TourCompanionsText.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/SectionList.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextFieldDelegate.h"

namespace zarv {

// The second page of the tour sign-up: it loads the tour's settings, then collects the main
// member (name, card number, e-mail) and any number of companions (name, card number, adult or
// child), counts adults and children, and hands everything to the last page.
class MaterialViewController : public QAVBaseViewController,
                               public QAVTableViewRefreshDelegate,
                               public ui::TextFieldDelegate,
                               public AddPeopleCellDelegate {
public:
    void viewDidLoad() override;

    void setPhoneNumStr(std::string v) { phoneNumStr_ = std::move(v); }
    void setTestNumStr(std::string v) { testNumStr_ = std::move(v); }
    void setProductId(int64_t v) { productId_ = v; }
    void setTopicId(int64_t v) { topicId_ = v; }
    int64_t productId() const { return productId_; }
    int64_t topicId() const { return topicId_; }

    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    void addTogetherPeople() override;
    void leftBtnClick();
    void nextBtnClick();

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidChange(ui::TextField& field) override;
    void textFieldClick(const fnd::Notification& notification);
    void textFieldDidClick(const fnd::Notification& notification);

private:
    // "n成人 m儿童" as the last page shows it.
    std::string peopleText() const;

    void yearBtnClick(ui::Button& button);
    void delectBtnClick(ui::Button& button);

    void tourInfoArrived(const fnd::Value& data);
    void setCells();
    // The main member, the companions, and the row that adds one.
    std::shared_ptr<SectionList> makeSections();
    void updatePeopleLabel();

    std::string phoneNumStr_, testNumStr_;
    int64_t productId_ = 0, topicId_ = 0;
    int64_t cardType_ = 0;
    std::vector<std::string> cityArray_;
    int64_t adultNum_ = 1, childNum_ = 0;
    std::vector<TourCompanion> cellArray_;
    std::function<void(double keyboardHeight)> editingBlock_;
    std::shared_ptr<ui::View> bjView_;
    std::shared_ptr<ui::Label> peopleLabel_;
    std::shared_ptr<ui::Button> backBtn_, nextBtn_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<MainMessageCell> sectionOneCell_;
};

}  // namespace zarv
