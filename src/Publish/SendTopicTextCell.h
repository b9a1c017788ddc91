#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A paragraph row of the composer (also its placeholder row): the text in 17 pt, 15 points below
// a thin line that shows only where the paragraph follows a picture or a video.
class SendTopicTextCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SendTopicTextCell";

    static std::shared_ptr<SendTopicTextCell> create();
    SendTopicTextCell();

    void setupSendTopicTextCell(const std::string& text);
    // The row height of a text in a list W wide: its height at 17 pt in W − 20, plus 30, in whole points.
    static int32_t sendTopicTextCell(const std::string& text, double W);

    const std::shared_ptr<ui::Label>& contentLab() const { return contentLab_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> contentLab_;
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
