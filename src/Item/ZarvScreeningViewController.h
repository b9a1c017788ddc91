#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "ui/SearchBar.h"
#include "ui/SearchBarDelegate.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// Screens a list of featured items by text: a search bar over one-line rows. It loads nothing:
// the opener hands the entries' texts in (setSetMessageArray), and every change of the text shows
// the entries whose text contains it (all of them for an empty text).
class ZarvScreeningViewController : public QAVBaseViewController,
                                    public ui::SearchBarDelegate,
                                    public QAVTableViewRefreshDelegate,
                                    public ui::TableViewDataSource {
public:
    static constexpr double kBarHeight = 65;
    // What the empty search bar shows.
    static constexpr const char* kSearchPlaceholder = "搜索物品/品牌/型号";
    static constexpr double kRowHeight = 42;

    void viewDidLoad() override;

    // The entries handed in by the opener; read when the view loads and at every change after.
    void setSetMessageArray(std::vector<std::string> entries);

    int32_t total() const { return total_; }

    void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override { bar.resignFirstResponder(); }

    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }

private:
    void screen();

    std::vector<std::string> setMessageArray_;
    std::vector<std::string> mySetMessageArray_;
    std::vector<std::string> showMessageArray_;
    int32_t total_ = 0;
    std::shared_ptr<ui::View> topBar_;
    std::shared_ptr<ui::SearchBar> mySearch_;
    std::shared_ptr<QAVTableView> myTableView_;
};

}  // namespace zarv
