#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"

namespace zarv {

// A chip of the goods filter bar: a thin grey outline around its tag's name.
class XuanzeButton : public ui::Button {
public:
    using ui::Button::Button;

    const fnd::Value& dict() const { return dict_; }
    void setDict(const fnd::Value& tag);

private:
    fnd::Value dict_;
};

}  // namespace zarv
