#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// The goods that match a search text: a count row, then the goods ten a page. A goods row opens
// what the goods router opens for it.
class JieguoController : public QAVBaseViewController {
public:
    JieguoController();

    const std::string& screeningStr() const { return screeningStr_; }
    void setScreeningStr(std::string text) { screeningStr_ = std::move(text); }
    // Kept for the opener; the search does not narrow by it.
    int64_t tagId() const { return tagId_; }
    void setTagId(int64_t id) { tagId_ = id; }

    void viewDidLoad() override;

private:
    std::string screeningStr_;
    int64_t tagId_ = 0;
    ListController<Goods> list_;
};

}  // namespace zarv
