#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// A paged list of goods rows in one of two modes: the goods of one related word of an item
// (word mode), or the signed-in user's cheap goods. A row tap goes through the goods router.
// The opener sets the mode and its keys before the push; the page reads them when its view loads.
class TeJieViewController : public QAVBaseViewController {
public:
    TeJieViewController();
    ~TeJieViewController() override;

    void viewDidLoad() override;

    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string v) { titleStr_ = std::move(v); }
    // YES for the word mode, NO for the cheap goods.
    void setIsShangPin(bool v) { isShangPin_ = v; }
    int64_t wordid() const { return wordid_; }
    void setWordid(int64_t v) { wordid_ = v; }
    void setArticleid(int64_t v) { articleid_ = v; }

private:
    std::string titleStr_;
    bool isShangPin_ = false;
    int64_t wordid_ = 0;
    int64_t articleid_ = 0;
    ListController<Goods> list_;
};

}  // namespace zarv
