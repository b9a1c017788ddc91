#pragma once

#include <array>
#include <functional>
#include <memory>

#include "Core/Tag.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row of up to three sub-tags, each a label in its own box. A tap on a label calls the row's
// block with that tag; a box without a tag is hidden and its label does nothing.
class SonTagsContentCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SonTagsContentCell";
    using TagAction = std::function<void(const Tag& tag)>;

    static std::shared_ptr<SonTagsContentCell> create();
    SonTagsContentCell();

    // Any of the three may be missing (an empty record).
    void setupSonTagsContentCell(const Tag& tagDic1, const Tag& tagDic2, const Tag& tagDic3);
    void setTagLabAction(TagAction action) { tagLabAction_ = std::move(action); }
    static double sonTagsContentCellHeight() { return 50; }

    // The box around the label (1 to 3).
    const std::shared_ptr<ui::View>& container(int index) const { return containers_.at(static_cast<size_t>(index - 1)); }

private:
    // The tap on a label, by its tag value 1, 2 or 3.
    void tagLabTapped(int64_t labelTag);

    std::array<std::shared_ptr<ui::View>, 3> containers_;
    std::array<std::shared_ptr<ui::Label>, 3> labels_;
    std::array<Tag, 3> tagDics_;
    TagAction tagLabAction_;
};

}  // namespace zarv
