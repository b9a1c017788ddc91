#pragma once

#include <string>

#include "ui/TableViewCell.h"

namespace zarv {

// The app's base cell: no grey highlight on tap.
class QAVTableViewCell : public ui::TableViewCell {
public:
    explicit QAVTableViewCell(Style style = Style::Default, std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {
        setSelectionStyle(SelectionStyle::None);
    }
};

}  // namespace zarv
