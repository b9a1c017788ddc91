#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/GradingLevelRecord.h"
#include "Home/MainLevelContentLinks.h"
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
    const GradingLevelRecord& gradingDic() const { return gradingDic_; }
    void setGradingDic(const GradingLevelRecord& v) { gradingDic_ = v; }
    const fnd::Value& messageArray() const { return rows(); }

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    // "category·level".
    std::string fullTitle() const;

    std::string titleStr_;
    GradingLevelRecord gradingDic_;
    MainLevelContentLinks links_{*this};
};

}  // namespace zarv
