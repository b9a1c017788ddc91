#pragma once

#include "Core/Goods.h"

namespace zarv {

class QAVBaseViewController;

// What a goods row of a goods special topic opens, on the navigation of the page that shows it.
class ZhuantiGoodsLinks {
public:
    // A tap on the row: the goods through the goods router.
    static void open(QAVBaseViewController& page, const Goods& goods);
    // The row's buy button: goods sold here open the buy sheet, a store's goods their option sheet
    // (signed-in users only), outside goods their page.
    static void buy(QAVBaseViewController& page, const Goods& goods);
};

}  // namespace zarv
