#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The title row of a related-word group: the title in the middle of a thin line, its label as
// wide as the text (system 12, within 200) plus 20.
class TextSplitCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TextSplitCell";

    static std::shared_ptr<TextSplitCell> create();
    TextSplitCell();

    void setupTextSplitCell(const std::string& text);
    static int32_t textSplitCellHeight() { return 60; }


    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> line_;
    double labelWidth_ = 20;
};

}  // namespace zarv
