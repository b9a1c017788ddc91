#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Item/SearchTopBar.h"
#include "Item/SectionHeaderView.h"
#include "Widgets/ListController.h"
#include "ui/SearchBar.h"

namespace zarv {

// The goods of one tag, with a search bar that switches the list to a text search of goods and a
// bar of related tags (from the first reply) that switches it to another tag. A tag, once set,
// wins over a text held from an earlier search.
class ShangpinLiebiaoController : public QAVBaseViewController,
                                  public ui::SearchBarDelegate,
                                  public SectionHeaderViewDelegate {
public:
    static constexpr double kBarHeight = SearchTopBar::kHeight;
    static constexpr double kFilterBarHeight = 45;

    ShangpinLiebiaoController(std::string name, int64_t tagidNum);

    const std::string& name() const { return name_; }
    // The last text searched (none before the first search).
    const std::optional<std::string>& searchText() const { return searchText_; }
    const RecordList<Tag>& tags() const { return tags_; }
    double top() const { return top_; }

    void viewDidLoad() override;
    void leftBtnClick();

    bool searchBarShouldBeginEditing(ui::SearchBar&) override { return true; }
    void searchBarSearchButtonClicked(ui::SearchBar&) override;
    void sectionHeaderView(SectionHeaderView&, XuanzeButton& chip) override;

    // The goods row's left constant for a row: 0 on the first, 10 below.
    static double leftContForRow(int64_t row) { return row == 0 ? 0 : 10; }

private:
    bool searchesText() const;
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed);
    void firstPageArrived(const fnd::Value& data);
    void placeTable(QAVTableView& table);

    std::string name_;
    int64_t tagidNum_ = 0;
    std::optional<std::string> searchText_;
    RecordList<Tag> tags_{fnd::Value::array()};
    double top_ = 0;
    // Refreshes asked so far: the first is the page's own first load.
    int64_t refreshes_ = 0;

    SearchTopBar topBar_;
    std::shared_ptr<SectionHeaderView> sectionHeader_;
    ListController<Goods> list_;
};

}  // namespace zarv
