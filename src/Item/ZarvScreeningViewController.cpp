#include "Item/ZarvScreeningViewController.h"

#include "Category/SafeAccess.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreeningCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/TableOptions.h"

namespace zarv {

void ZarvScreeningViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clear());
    hideLightBar();
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width();

    topBar_ = makeKitView({.frame = {0, 0, W, kBarHeight}, .background = Palette::lightBackground});
    if (!mySearch_) mySearch_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 20, W, 44});
    mySearch_->setAccessibilityIdentifier("search.field");
    mySearch_->setBarTintColor(Palette::lightBackground);
    mySearch_->setPlaceholder(kSearchPlaceholder);
    mySearch_->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    topBar_->addSubview(mySearch_);
    view()->addSubview(topBar_);

    myTableView_ = pageTable(*this, {.id = "page.list",
                                     .frame = ui::Rect{0, kBarHeight, W, bounds.height() - kBarHeight},
                                     .header = std::make_shared<ui::View>(),
                                     .footer = std::make_shared<ui::View>(),
                                     .separators = true,
                                     .place = TablePlace::Front});
    myTableView_->registerCell<ScreeningCell>();

    screen();
}

void ZarvScreeningViewController::setSetMessageArray(const fnd::Value& entries) {
    setMessageArray_ = entries;
    if (isViewLoaded()) screen();
}

void ZarvScreeningViewController::searchBarTextDidChange(ui::SearchBar&, const std::string&) { screen(); }

void ZarvScreeningViewController::screen() {
    mySetMessageArray_ = setMessageArray_.isArray() ? setMessageArray_.mutableCopy() : fnd::Value::array();
    const std::string text = mySearch_ ? mySearch_->text() : std::string();
    showMessageArray_ = fnd::Value::array();
    for (const auto& entry : mySetMessageArray_.items()) {
        if (text.empty() || entryText(entry).find(text) != std::string::npos) showMessageArray_.append(entry);
    }
    total_ = static_cast<int32_t>(showMessageArray_.size());
    if (myTableView_) myTableView_->reloadData();
}

std::string ZarvScreeningViewController::entryText(const fnd::Value& entry) {
    if (entry.isString()) return entry.stringValue();
    return stringValueForKey(entry, "name");
}

int64_t ZarvScreeningViewController::numberOfRows(ui::TableView&, int64_t) {
    return static_cast<int64_t>(showMessageArray_.size());
}

std::shared_ptr<ui::TableViewCell> ZarvScreeningViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<ScreeningCell>(indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    cell->contentLab()->setText(row < showMessageArray_.size() ? entryText(showMessageArray_.at(row)) : std::string());
    return cell;
}

}  // namespace zarv
