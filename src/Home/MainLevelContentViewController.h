#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/GradingLevelRecord.h"
#include "Core/QAVBaseViewController.h"
#include "Home/MainLevelContentLinks.h"
#include "Widgets/ListController.h"

namespace zarv {

// The goods of one grading level of a home category, ten a page: each opens its goods page, its
// post, or the list of all posts about it.
class MainLevelContentViewController : public QAVBaseViewController {
public:
    // The page-source code of a post opened from a grading level.
    static constexpr uint64_t kFromGradingLevel = 24;

    MainLevelContentViewController();

    void viewDidLoad() override;

    // The category's title.
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string v) { titleStr_ = std::move(v); }
    // The level: {id, name, head}.
    void setGradingDic(const GradingLevelRecord& v) { gradingDic_ = v; }
    const ListController<Goods>& list() const { return list_; }

private:
    // "category·level".
    std::string fullTitle() const;

    std::string titleStr_;
    GradingLevelRecord gradingDic_;
    MainLevelContentLinks links_{*this};
    ListController<Goods> list_;
};

}  // namespace zarv
