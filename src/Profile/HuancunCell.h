#pragma once

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The cache row of the settings: "清除缓存", the cache size on the right, and a spinner that
// stands in for the size while it is measured or cleared.
class HuancunCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HuancunCell";

    static std::shared_ptr<HuancunCell> create();
    HuancunCell();

    static double huancunHeight() { return 51.5; }

    // The spinner in the size's place while the cache is measured or cleared.
    void startWorking();
    // The spinner stops and goes; the size stays hidden until it is shown.
    void stopWorking();
    void showSize(const std::string& text);

    const std::shared_ptr<ui::Label>& huancunLabel() const { return huancunLabel_; }
    const std::shared_ptr<ui::ActivityIndicator>& huancunAct() const { return huancunAct_; }

private:
    std::shared_ptr<ui::Label> huancunLabel_;
    std::shared_ptr<ui::ActivityIndicator> huancunAct_;
};

}  // namespace zarv
