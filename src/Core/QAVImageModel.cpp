#include "Core/QAVImageModel.h"

#include "Core/Picture.h"

namespace zarv {

QAVImageModel QAVImageModel::modelWithDic(const fnd::Value& dic) {
    QAVImageModel model;
    const Picture picture(dic);
    const fnd::Value img = picture.imgValue();
    if (img.isString()) model.img_ = img.stringValue();
    model.mid_ = picture.mid();
    model.w_ = picture.exactWidth();
    model.h_ = picture.exactHeight();
    return model;
}

}  // namespace zarv
