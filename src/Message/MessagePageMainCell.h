#pragma once

#include <memory>
#include <string>

#include "Core/QAVReadHintView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A counter row of the message centre: icon, title and the unread badge.
class MessagePageMainCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 63.5;

    static std::shared_ptr<MessagePageMainCell> create(const std::string& icon, const std::string& title);
    MessagePageMainCell();

    // Made on first use at (W − 42, 22), number 0.
    const std::shared_ptr<QAVReadHintView>& hint();

private:
    std::shared_ptr<ui::ImageView> leftImageView_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<QAVReadHintView> hint_;
};

}  // namespace zarv
