#pragma once

#include <string>

namespace zarv {

// The owner of an emoji keyboard: told what each key types.
class QAVEmojiDelegate {
public:
    virtual ~QAVEmojiDelegate() = default;
    virtual void actionEmojiBtnStr(const std::string& text) {}
};

}  // namespace zarv
