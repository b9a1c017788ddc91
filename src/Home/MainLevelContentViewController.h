#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/QAVListPage.h"
#include "foundation/Value.h"

namespace zarv {

// The goods of one grading level of a home category, ten a page: each opens its goods page, its
// post, or the list of all posts about it.
class MainLevelContentViewController : public QAVListPage {
public:
    // The page-source code of a post opened from a grading level.
    static constexpr uint64_t kFromGradingLevel = 24;

    MainLevelContentViewController();

    // The category's title.
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string v) { titleStr_ = std::move(v); }
    // The level: {id, name, head}.
    const fnd::Value& gradingDic() const { return gradingDic_; }
    void setGradingDic(const fnd::Value& v) { gradingDic_ = v; }
    const fnd::Value& messageArray() const { return rows(); }

    int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
    void firstPageDidArrive(int64_t code, const fnd::Value& data) override;
    void firstPageDidFail() override;

private:
    // "category·level".
    std::string fullTitle() const;
    void openGoods(const fnd::Value& goods);
    void openPost(const fnd::Value& topic);
    void openMore(const fnd::Value& goods);

    std::string titleStr_;
    fnd::Value gradingDic_;
};

}  // namespace zarv
