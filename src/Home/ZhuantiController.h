#pragma once

#include <cstdint>
#include <memory>

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Home/JieShaoCellDelegate.h"
#include "Home/ZhuantiHeadRow.h"
#include "Widgets/ListController.h"

namespace zarv {

class TableHeadViewCell;

// The goods special topic: the theme's head row (picture, title, description), then its goods,
// ten a page, each with its reasons, price, store and a buy button. Goods sold here open the buy
// sheet (signed-in users); outside goods open their page.
class ZhuantiController : public QAVBaseViewController, public JieShaoCellDelegate {
public:
    // What the buy sheet reports as the page the order came from.
    static constexpr uint64_t kFromGoodsSpecial = 8;

    ZhuantiController();

    void viewDidLoad() override;

    // The special topic to show.
    void setThemeidNum(int64_t v) { themeidNum_ = v; }
    // The goods loaded so far.
    const ListController<Goods>& list() const { return list_; }
    const std::shared_ptr<TableHeadViewCell>& headCell() const { return head_.lastCell(); }

    void jieShaoCell(JieShaoCell& cell, const Goods& goods) override;

private:
    int64_t themeidNum_ = 0;
    ZhuantiHeadRow head_;
    ListController<Goods> list_;
};

}  // namespace zarv
