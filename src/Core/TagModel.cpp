#include "Core/TagModel.h"

#include "Category/SafeAccess.h"

namespace zarv {

std::shared_ptr<TagModel> TagModel::modelWithDic(const fnd::Value& dic) {
    auto model = std::make_shared<TagModel>();
    model->valueID_ = longlongForKey(dic, "id");
    model->name_ = safeObjectForKey(dic, "name");
    model->left_ = intValueForKey(dic, "left");
    model->top_ = intValueForKey(dic, "top");
    model->style_ = intValueForKey(dic, "type");
    return model;
}

}  // namespace zarv
