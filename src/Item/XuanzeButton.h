#pragma once

#include <memory>

#include "Core/Tag.h"
#include "ui/Button.h"

namespace zarv {

// A chip of the goods filter bar: a thin grey outline around its tag's name.
class XuanzeButton : public ui::Button {
public:
    using ui::Button::Button;

    const Tag& dict() const { return dict_; }
    void setDict(const Tag& tag);

private:
    Tag dict_;
};

}  // namespace zarv
