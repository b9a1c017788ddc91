#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace zarv {

// The goods page's reviews row of a goods nobody has reviewed yet: a fixed text.
class NoEvaluationCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NoEvaluationCell";

    static std::shared_ptr<NoEvaluationCell> create();
    NoEvaluationCell();

    static double setNoEvaluationCellHeight() { return 65; }
};

}  // namespace zarv
