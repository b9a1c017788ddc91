#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Item.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A title over a row of 40 × 40 item pictures, with the arrow "右箭头进入" at the right.
class ZhongZarvCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZhongZarvCell";

    static std::shared_ptr<ZhongZarvCell> create();
    ZhongZarvCell();

    // One picture per item record (its `head`), replacing the earlier ones; the title.
    void setUpZhongZarvCellWithArray(const RecordList<Item>& array, const std::string& str);
    // One item record: its `head` on a black background in each picture the cell holds; the title.
    void setUpZhongZarvCellWithDict(const Item& dict, const std::string& str);
    static double zhongZarvCellHeight() { return 90; }

    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return imageViews_; }

    void layoutSubviews() override;

private:
    void addZhongZarvImage();

    RecordList<Item> zhongZarvArr_;
    std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> padView_;
};

}  // namespace zarv
