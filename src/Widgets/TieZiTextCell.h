#pragma once

#include <cstdint>
#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A paragraph of a post's body (or a heading, `title` 1), justified, with 9-point line spacing
// when it takes more than one line.
class TieZiTextCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiTextCell";
    static std::shared_ptr<TieZiTextCell> create();
    TieZiTextCell();

    void setupTieZiTextCell(const PostBlock& block);
    static int32_t tieZiTextCellHeight(const PostBlock& block, double W);

private:
    std::shared_ptr<ui::Label> titleLab_;
};

}  // namespace zarv
