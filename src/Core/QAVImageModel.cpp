/*
 * Builds a picture record by reading the server dictionary through Picture; without image text the
 * address stays empty.
 */
#include "Core/QAVImageModel.h"

#include "Core/Picture.h"

namespace zarv {

QAVImageModel QAVImageModel::modelWithDic(const fnd::Value& dic) {
    QAVImageModel model;
    const Picture picture(dic);
    if (picture.hasImgText()) model.img_ = picture.img();
    model.mid_ = picture.mid();
    model.w_ = picture.exactWidth();
    model.h_ = picture.exactHeight();
    return model;
}

}  // namespace zarv
