#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseModel.h"
#include "foundation/Value.h"

namespace zarv {

// One photo tag of a picture, from the server's record: `id`, `name`, `left` / `top` (the point in
// whole percent of the picture's width and height; a fraction is dropped) and `type` (1: the
// bubble opens to the right of the dot, anything else to the left).
class TagModel : public QAVBaseModel {
public:
    static std::shared_ptr<TagModel> modelWithDic(const fnd::Value& dic);

    int64_t valueID() const { return valueID_; }
    // "" when the record has no name (a tag then shows an empty title).
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    int32_t left() const { return left_; }
    void setLeft(int32_t v) { left_ = v; }
    int32_t top() const { return top_; }
    void setTop(int32_t v) { top_ = v; }
    int32_t style() const { return style_; }
    void setStyle(int32_t v) { style_ = v; }

private:
    int64_t valueID_ = 0;
    std::string name_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t style_ = 0;
};

}  // namespace zarv
