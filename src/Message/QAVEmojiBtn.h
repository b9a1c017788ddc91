#pragma once

#include <string>

#include "ui/Button.h"

namespace zarv {

// One key of the emoji keyboard: what it types (an emoticon code, or "[del]" for a delete key).
class QAVEmojiBtn : public ui::Button {
public:
    static constexpr const char* kDelete = "[del]";

    using ui::Button::Button;

    const std::string& biaoqingSTR() const { return biaoqingSTR_; }
    void setBiaoqingSTR(std::string text) { biaoqingSTR_ = std::move(text); }

private:
    std::string biaoqingSTR_;
};

}  // namespace zarv
