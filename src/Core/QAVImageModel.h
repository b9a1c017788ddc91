#pragma once

#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace zarv {

// A picture record of the server: its address, media id and stored size.
class QAVImageModel {
public:
    // From {`img`, `mid`, `w`, `h`}; missing or mistyped entries read as "" and 0.
    static QAVImageModel modelWithDic(const fnd::Value& dic);

    const std::string& imgStr() const { return img_; }
    int64_t mid() const { return mid_; }
    double w() const { return w_; }
    double h() const { return h_; }

private:
    std::string img_;
    int64_t mid_ = 0;
    double w_ = 0;
    double h_ = 0;
};

}  // namespace zarv
