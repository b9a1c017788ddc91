#pragma once

#include "foundation/Value.h"

namespace zarv {

class JieShaoCell;

// The owner of goods rows: it acts on a row's buy button.
class JieShaoCellDelegate {
public:
    virtual ~JieShaoCellDelegate() = default;
    virtual void jieShaoCell(JieShaoCell& cell, const fnd::Value& goods) = 0;
};

}  // namespace zarv
