#pragma once

#include <cstdint>
#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The count row on top of the goods search results.
class JieguoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JieguoCell";
    static constexpr double kHeight = 44;

    static std::shared_ptr<JieguoCell> create();
    JieguoCell();

    void setJieguoLabelWithNum(int64_t count);


private:
    std::shared_ptr<ui::Label> jieguoLabel_;
};

}  // namespace zarv
