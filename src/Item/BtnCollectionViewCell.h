#pragma once

#include <memory>
#include <string>

#include "Core/Tag.h"
#include "foundation/Value.h"
#include "ui/CollectionViewCell.h"
#include "ui/Label.h"

namespace zarv {

// A tag of the category grid: its name in a round outlined label that fills the cell.
class BtnCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "BtnCollectionViewCell";

    static std::shared_ptr<BtnCollectionViewCell> create();
    explicit BtnCollectionViewCell(ui::Rect frame = {});

    void setBtnCollectionViewCellWithDict(const Tag& tag);
    // The label shows the text.
    void setBtnCollectionViewCellWithStr(const std::string& text);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> tagLabel_;
};

}  // namespace zarv
