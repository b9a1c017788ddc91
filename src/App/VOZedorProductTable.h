#pragma once

#include <memory>

#include "Core/VOZedorProduct.h"
#include "foundation/Value.h"
#include "ui/ViewController.h"

namespace zarv {

// The goods routers' tables (see VOZedorProduct): where a goods record leads, to whichever
// feature's page or sheet. The shell puts them in the JumpRoutes at start.
class VOZedorProductTable {
public:
    static void productJumpTargetMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                         const VOZedorProduct::JumpCallback& jump);
    static void productJumpTypeMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                       int businessGoodsType, const VOZedorProduct::JumpCallback& jump);
    static void productOnlyJumpWebMessage(const fnd::Value& info, const std::shared_ptr<ui::ViewController>& controller,
                                          const VOZedorProduct::JumpCallback& jump);
};

}  // namespace zarv
