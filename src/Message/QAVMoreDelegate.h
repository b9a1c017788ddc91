#pragma once

#include <cstdint>

namespace zarv {

// The owner of a more panel: told the type of the key pressed.
class QAVMoreDelegate {
public:
    virtual ~QAVMoreDelegate() = default;
    virtual void actionMoreBtnIndex(int64_t index) {}
};

}  // namespace zarv
