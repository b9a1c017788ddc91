/*
 * Gathers the travellers for a tour sign-up and passes them to the last page. The form appears
 * only once the tour data has arrived, as a table with the main traveller, the companions and an
 * add row. Companions live in cellArray_, and tags on their fields and buttons lead each edit back
 * to its record, while the main traveller's text stays in its cell until nextBtnClick reads it.
 * The adult and child counts are kept alongside cellArray_ and have to change with it.
 */
#include "Circle/MaterialViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Circle/LastMessageController.h"
#include "Circle/MinorMessageCell.h"
#include "Circle/TourFormStyle.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/PassThroughTap.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The companions' section, after the main traveller's.
constexpr int64_t kCompanionSection = 1;
// A companion field's tag: its row, times two, plus 0 for the name or 1 for the card number.
constexpr int64_t kNameField = 0;
constexpr int64_t kCardField = 1;

// For 2 adults and 1 child this gives "2成人1儿童", or "2成人 1儿童" when spaced.
std::string countText(int64_t adults, int64_t children, bool spaced) {
    return std::to_string(adults) + "成人" + (spaced ? " " : "") + std::to_string(children) + "儿童";
}

}  // namespace

void MaterialViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);
    const double W = view()->bounds().width(), H = view()->bounds().height();
    bjView_ = TourFormStyle::addBackdrop(*view());
    backBtn_ = TourFormStyle::addHead(*bjView_, "填写报名信息", fnd::bindWeak(this, &MaterialViewController::leftBtnClick));
    peopleLabel_ = kitLabel(*bjView_, {.frame = {30, 90, W - 60, 30}, .size = 15, .color = ui::Color::white(),
                                       .text = countText(adultNum_, childNum_, false), .id = "tour.people"});
    nextBtn_ = TourFormStyle::addActionButton(*bjView_, {30, H - 47, W - 60, 40}, "下一步",
                                              fnd::bindWeak(this, &MaterialViewController::nextBtnClick), "form.next");

    // There is no table until this reply arrives, which is why other methods check myTableView_
    // and sectionOneCell_ before using them.
    env().network()->getTourMessage(
        productId_,
        fnd::bindWeak(this, [](MaterialViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.tourInfoArrived(data);
        }),
        nullptr);
    observe(ui::Keyboard::kWillShowNotification, &MaterialViewController::textFieldClick);
    observe(ui::Keyboard::kWillHideNotification, &MaterialViewController::textFieldDidClick);
    // A tap outside the fields closes the keyboard through the whole view, whichever field is
    // being edited.
    addPassThroughTap(*view(), fnd::bindWeak(this, [](MaterialViewController& self) { self.view()->endEditing(true); }));
}

std::string MaterialViewController::peopleText() const { return countText(adultNum_, childNum_, true); }

// Call this after each change to adultNum_ or childNum_; the label does not follow them by itself.
void MaterialViewController::updatePeopleLabel() { peopleLabel_->setText(peopleText()); }

void MaterialViewController::tourInfoArrived(const fnd::Value& data) {
    cardType_ = longlongForKey(data, "cardType");
    // A second reply would otherwise append its cities to those of the first.
    cityArray_.clear();
    const fnd::Value setOut = safeObjectForKey(data, "setOut");
    // A missing or non-array setOut ends the loop at once and leaves the list empty; entries that
    // are not strings are skipped.
    for (size_t i = 0; setOut.isArray() && i < setOut.size(); ++i)
        if (setOut.at(i).isString()) cityArray_.push_back(setOut.at(i).stringValue());
    // The form is built once; a later reply only updates the card kind and the departures.
    if (myTableView_) {
        // The reload runs the cell builders again, and they pick up the new cardType_.
        myTableView_->reloadData();
        return;
    }
    setCells();
}

void MaterialViewController::setCells() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.list");
    // The list ends at 135 + H - 185 = H - 50, which is 3 above the next button at H - 47.
    myTableView_->setFrame({0, 135, W, H - 185});
    myTableView_->setBackgroundColor(ui::Color::clear());
    sections_ = makeSections();
    myTableView_->showSections(sections_, fnd::weakSelfAs<ui::ScrollViewDelegate>(this), fnd::weakSelfAs<QAVTableViewRefreshDelegate>(this));
    // The cell builders dequeue these three classes, so they are registered before the first
    // reload.
    registerCells<MainMessageCell, MinorMessageCell, AddPeopleCell>(*myTableView_);
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Index 0 puts the list beneath the head, the people label and the button, which were added
    // earlier.
    bjView_->insertSubview(myTableView_, 0);
    myTableView_->reloadData();
}

std::shared_ptr<SectionList> MaterialViewController::makeSections() {
    // One weak delegate is made here and copied into both builders that contain text fields, so
    // the table does not keep the page alive.
    auto fields = fnd::weakSelfAs<ui::TextFieldDelegate>(this);
    TableSection main{
        .height = [](int64_t, double) { return MainMessageCell::setMainMessageCellHeight(); },
        .cell = fnd::bindWeak(this, [fields](MaterialViewController& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = table.dequeue<MainMessageCell>(path);
            for (const auto& f : {cell->nameTextField(), cell->iDNumTextField(), cell->mailBoxTextField()}) {
                f->setDelegate(fields);
                // Companion tags start at 0, so -1 marks the main traveller's fields and
                // textFieldDidChange leaves them alone.
                f->setTag(-1);
            }
            // The page keeps the cell because nextBtnClick reads name, card number and e-mail
            // straight from its fields.
            self.sectionOneCell_ = cell;
            cell->setAccessibilityIdentifier("tour.firstTraveller");
            cell->setMainMessageCellWithCardType(self.cardType_);
            return cell;
        })};
    // The row count is read from cellArray_ each time the table asks, so the array has to change
    // before the table is told of a row change.
    TableSection companions{
        .rows = fnd::bindWeak(this, [](MaterialViewController& self) { return static_cast<int64_t>(self.cellArray_.size()); }),
        .height = [](int64_t, double) { return MinorMessageCell::setMinorMessageCellHeight(); },
        .cell = fnd::bindWeak(this, [fields](MaterialViewController& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = table.dequeue<MinorMessageCell>(path);
            const auto& companion = self.cellArray_.at(static_cast<size_t>(path.row));
            cell->setMinorMessageCellCardType(self.cardType_);
            cell->nameTextField()->setDelegate(fields);
            cell->nameTextField()->setTag(path.row * 2 + kNameField);
            // A dequeued cell may still show another companion, so text, button state and tags are
            // all set again from the record.
            cell->nameTextField()->setText(companion.name);
            cell->iDNumTextField()->setDelegate(fields);
            cell->iDNumTextField()->setTag(path.row * 2 + kCardField);
            cell->iDNumTextField()->setText(companion.cardNumber);
            cell->yearBtn()->setSelected(companion.isChild);
            cell->yearBtn()->setTitle(companion.isChild ? "儿童" : "成人");
            cell->yearBtn()->setTag(path.row);
            cell->delectBtn()->setTag(path.row);
            // A reused cell still carries its earlier action. Without the removal one tap would
            // run yearBtnClick twice and flip the choice straight back.
            cell->yearBtn()->removeAllActions();
            cell->yearBtn()->addAction(ui::TouchUpInside, fnd::bindWeak(&self, [](MaterialViewController& page, ui::Control& c) {
                                           page.yearBtnClick(static_cast<ui::Button&>(c));
                                       }));
            cell->delectBtn()->removeAllActions();
            cell->delectBtn()->addAction(ui::TouchUpInside, fnd::bindWeak(&self, [](MaterialViewController& page, ui::Control& c) {
                                             page.delectBtnClick(static_cast<ui::Button&>(c));
                                         }));
            return cell;
        })};
    TableSection add{
        .height = [](int64_t, double) { return AddPeopleCell::setAddPeopleCellHeight(); },
        .cell = fnd::bindWeak(this, [](MaterialViewController& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto cell = table.dequeue<AddPeopleCell>(path);
            cell->setDelegate(fnd::weakSelfAs<AddPeopleCellDelegate>(&self));
            return cell;
        })};
    // The order fixes the section numbers: companions have to stay second to match
    // kCompanionSection.
    return SectionList::make({main, companions, add});
}

void MaterialViewController::addTogetherPeople() {
    cellArray_.push_back({});
    // A new companion is counted as an adult until its button says otherwise.
    adultNum_ += 1;
    updatePeopleLabel();
    ui::Animation::animateWithDuration(0.5, fnd::bindWeak(this, [](MaterialViewController& self) {
                                           // The companion can be added before the table exists;
                                           // it then shows up when the form is built.
                                           if (self.myTableView_) self.myTableView_->reloadData();
                                       }));
}

void MaterialViewController::yearBtnClick(ui::Button& button) {
    const auto row = static_cast<size_t>(button.tag());
    // A tag that no longer matches a companion is ignored, so the array is not read past its end.
    if (row >= cellArray_.size()) return;
    // The companions plus the main traveller are the upper limit for adults and children together.
    const auto people = static_cast<int64_t>(cellArray_.size()) + 1;
    button.setSelected(!button.isSelected());
    cellArray_[row].isChild = button.isSelected();
    if (button.isSelected()) {
        childNum_ += 1;
        // One companion makes people 2. Going from 2 adults and 0 children, the tap first gives 2
        // + 1 = 3, which is over 2, so an adult is taken off and the result is 1 and 1.
        if (adultNum_ + childNum_ > people) adultNum_ -= 1;
        button.setTitle("儿童");
    } else {
        adultNum_ += 1;
        // The way back mirrors this: 1 and 1 becomes 2 adults and 1 child, then the child is taken
        // off.
        if (adultNum_ + childNum_ > people) childNum_ -= 1;
        button.setTitle("成人");
    }
    updatePeopleLabel();
}

void MaterialViewController::delectBtnClick(ui::Button& button) {
    const auto row = static_cast<size_t>(button.tag());
    if (row >= cellArray_.size()) return;
    // The record says which count to lower, so this has to happen before the erase.
    if (cellArray_[row].isChild) childNum_ -= 1;
    else adultNum_ -= 1;
    updatePeopleLabel();
    cellArray_.erase(cellArray_.begin() + static_cast<std::ptrdiff_t>(row));
    view()->endEditing(true);
    // The table asks cellArray_ for its row count, so the record is already gone when the row is
    // deleted.
    myTableView_->deleteRows({{kCompanionSection, static_cast<int64_t>(row)}}, ui::TableViewRowAnimation::Fade);
    // Rows below the deleted one move up and need new tags. After row 0 goes, the former row 1
    // still has field tags 2 and 3 and button tag 1 until the reload sets them to 0, 1 and 0.
    myTableView_->reloadData();
}

void MaterialViewController::textFieldDidChange(ui::TextField& field) {
    if (field.tag() < 0) return;  // the main member's fields are read when the form is sent
    // Tag 5 gives row 2 with remainder 1, so the text goes into the third companion's card number.
    const auto row = static_cast<size_t>(field.tag() / 2);
    if (row >= cellArray_.size()) return;
    if (field.tag() % 2 == kNameField) cellArray_[row].name = field.text();
    else cellArray_[row].cardNumber = field.text();
}

void MaterialViewController::textFieldDidBeginEditing(ui::TextField& field) {
    auto* xy = dynamic_cast<XYTextField*>(&field);
    if (!xy) return;
    std::weak_ptr<XYTextField> weakField = std::static_pointer_cast<XYTextField>(xy->shared_from_this());
    std::weak_ptr<ui::View> weakView = view();
    // The keyboard's height is not known yet, so the adjustment is stored and run by
    // textFieldClick. The weak pointers keep the stored block from holding on to a field or view
    // that has been removed.
    editingBlock_ = [weakField, weakView](double keyboardHeight) {
        auto f = weakField.lock();
        auto v = weakView.lock();
        if (f && v) f->adjustTextFieldFrameWhenBeginEdtingWithView(v, keyboardHeight);
    };
}

// Before any field has begun editing there is no block, and the notification does nothing.
void MaterialViewController::textFieldClick(const fnd::Notification& notification) {
    if (editingBlock_) editingBlock_(notification.userInfo.get("frameEnd").get("height").doubleValue());
}

void MaterialViewController::textFieldDidClick(const fnd::Notification&) { TourFormStyle::moveView(view(), 0); }

// Dragging the list closes the keyboard, and the hide notification then moves the page back.
void MaterialViewController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

void MaterialViewController::leftBtnClick() {
    pop();
}

void MaterialViewController::nextBtnClick() {
    // Without a form yet, all three strings are empty and the first check below stops the sign-up.
    const std::string name = sectionOneCell_ ? sectionOneCell_->nameTextField()->text() : std::string();
    const std::string card = sectionOneCell_ ? sectionOneCell_->iDNumTextField()->text() : std::string();
    const std::string mail = sectionOneCell_ ? sectionOneCell_->mailBoxTextField()->text() : std::string();
    // The checks run from top to bottom and stop at the first failure, so the user sees one
    // message at a time.
    if (name.empty()) return showProgressViewWithText("主成员姓名未填写");
    if (card.empty()) return showProgressViewWithText("主成员证件号未填写");
    if (!VOZedor::validateEmail(fnd::Value(mail))) return showProgressViewWithText("主成员邮箱格式错误");
    // One companion without a name or card number is enough to stop here; with no companions the
    // loop passes.
    for (const auto& c : cellArray_)
        if (c.name.empty() || c.cardNumber.empty()) return showProgressViewWithText("同行人员资料填写不完整");
    auto last = std::make_shared<LastMessageController>();
    last->setNameStr(name);
    last->setIDNumStr(card);
    // The form has no phone field, so the number passed on is whatever phoneNumStr_ already holds.
    last->setPhoneNumStr(phoneNumStr_);
    last->setMailBoxStr(mail);
    last->setCardType(cardType_);
    last->setAdressArray(cityArray_);
    last->setProductId(productId_);
    last->setTopicId(topicId_);
    // The next page gets finished text rather than counts, so it shows the numbers as they stand
    // at this moment.
    last->setAllPeoStr(peopleText());
    // All companions travel as a single string built from cellArray_, which the next page passes
    // on unchanged in its request.
    last->setPeerFriendStr(TourCompanionsText::textFor(cellArray_));
    push(last);
}

}  // namespace zarv
