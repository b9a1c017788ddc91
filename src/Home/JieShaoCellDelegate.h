#pragma once

#include "Core/Goods.h"

namespace zarv {

class JieShaoCell;

// The owner of goods rows: it acts on a row's buy button.
class JieShaoCellDelegate {
public:
    virtual ~JieShaoCellDelegate() = default;
    virtual void jieShaoCell(JieShaoCell& cell, const Goods& goods) = 0;
};

}  // namespace zarv
