#include "Core/QAVImageModel.h"

#include "Category/SafeAccess.h"

namespace zarv {

QAVImageModel QAVImageModel::modelWithDic(const fnd::Value& dic) {
    QAVImageModel model;
    const fnd::Value img = safeObjectForKey(dic, "img");
    if (img.isString()) model.img_ = img.stringValue();
    model.mid_ = longlongForKey(dic, "mid");
    model.w_ = doubleValueForKey(dic, "w");
    model.h_ = doubleValueForKey(dic, "h");
    return model;
}

}  // namespace zarv
