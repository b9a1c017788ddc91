/*
 * Filters a list of texts by what is typed in the search bar. Loading the view, new entries and
 * each text change all lead to screen(), which rebuilds the shown list from the full one, updates
 * the total and reloads the table. The table methods read just the shown list, so it has to change
 * together with a reload.
 */
#include "Item/ZarvScreeningViewController.h"

#include <utility>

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
    // The bar spans 20 to 64, inside the 65 high top bar.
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

    // Shows entries that were handed in before the view loaded, which the setter merely stored.
    screen();
}

void ZarvScreeningViewController::setSetMessageArray(std::vector<std::string> entries) {
    setMessageArray_ = std::move(entries);
    if (isViewLoaded()) screen();
}

void ZarvScreeningViewController::searchBarTextDidChange(ui::SearchBar&, const std::string&) { screen(); }

// Matches bytes, so case counts: "zar" does not find "Zarv". Order and duplicates of the entries
// are kept.
void ZarvScreeningViewController::screen() {
    mySetMessageArray_ = setMessageArray_;
    const std::string text = mySearch_ ? mySearch_->text() : std::string();
    // Starting again from the full list lets entries return when the text gets shorter.
    showMessageArray_.clear();
    for (const auto& entry : mySetMessageArray_) {
        if (text.empty() || entry.find(text) != std::string::npos) showMessageArray_.push_back(entry);
    }
    total_ = static_cast<int32_t>(showMessageArray_.size());
    if (myTableView_) myTableView_->reloadData();
}

int64_t ZarvScreeningViewController::numberOfRows(ui::TableView&, int64_t) {
    return static_cast<int64_t>(showMessageArray_.size());
}

std::shared_ptr<ui::TableViewCell> ZarvScreeningViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<ScreeningCell>(indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the list gets an empty text, which also clears what a reused cell showed before.
    cell->contentLab()->setText(row < showMessageArray_.size() ? showMessageArray_[row] : std::string());
    return cell;
}

}  // namespace zarv
