#pragma once

#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A paragraph of the goods editorial: `c` in bold 19 pt when `title` is 1, else in 17 pt, with a
// line spacing of 9 from two lines on.
class TextCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TextCell";

    static std::shared_ptr<TextCell> create();
    TextCell();

    void setUpTextLabelWithDict(const PostBlock& block);
    // The row's height for the paragraph in a list W wide: the measured height of `c` at W − 30
    // (9 less under 30 pt) plus 20.
    static double setTextLabelHeightWithDict(const PostBlock& block, double W);


private:
    std::shared_ptr<ui::Label> textCellLabel_;
};

}  // namespace zarv
