/*
 * Reads the record through a PhotoTag view and copies its values, so the model's setters leave the
 * record unchanged.
 */
#include "Core/TagModel.h"

#include "Core/PhotoTag.h"

namespace zarv {

std::shared_ptr<TagModel> TagModel::modelWithDic(const fnd::Value& dic) {
    auto model = std::make_shared<TagModel>();
    const PhotoTag tag(dic);
    model->valueID_ = tag.id();
    model->name_ = tag.name();
    model->left_ = tag.left();
    model->top_ = tag.top();
    model->style_ = tag.type();
    return model;
}

}  // namespace zarv
