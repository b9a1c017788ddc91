#pragma once

#include <string>

#include "ui/TableViewCell.h"

namespace zarv {

// An empty row that spaces the rows of a list apart; it has no behaviour of its own.
class QAVSpaceCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QAVSpaceCell";
    QAVSpaceCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}
};

}  // namespace zarv
