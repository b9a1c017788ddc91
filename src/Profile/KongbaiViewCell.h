/*
 * Declares a fixed-height table row without content of its own; create() returns it prepared, the
 * bare constructor does not.
 */
#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace zarv {

// A blank spacer row.
class KongbaiViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KongbaiViewCell";
    static constexpr double kHeight = 10;

    static std::shared_ptr<KongbaiViewCell> create();
    KongbaiViewCell();
};

}  // namespace zarv
