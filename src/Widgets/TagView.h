#pragma once

#include <memory>

#include "Core/Tag.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// A tag: the record's `name` in a label over the whole view, with a plain button over it for the
// owner's action. A second setDict() adds a new label and button; the earlier ones stay.
class TagView : public ui::View {
public:
    using ui::View::View;

    void setDict(const Tag& tag);
    const Tag& tag() const { return tag_; }
    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }

private:
    Tag tag_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::Button> clickBtn_;
};

}  // namespace zarv
