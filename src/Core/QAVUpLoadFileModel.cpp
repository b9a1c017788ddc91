#include "Core/QAVUpLoadFileModel.h"

#include <algorithm>

#include "Category/SafeAccess.h"

namespace zarv {

std::shared_ptr<QAVUpLoadFileModel> QAVUpLoadFileModel::modelWithDic(const fnd::Value& dic) {
    auto m = std::make_shared<QAVUpLoadFileModel>();
    m->setUpBatchID(longlongForKey(dic, "batchid"));
    m->setFileSha1(textForKey(dic, "sha1"));
    m->setFileType(textForKey(dic, "fileType"));
    // A size below 0 has no meaning: it reads as 0 rather than as a huge unsigned number.
    m->setFileSize(static_cast<uint64_t>(std::max<int64_t>(0, longlongForKey(dic, "fileSize"))));
    m->setMid(longlongForKey(dic, "mid"));
    m->setUpid(longlongForKey(dic, "upid"));
    m->setUploadip(textForKey(dic, "uploadip"));
    m->setContent(textForKey(dic, "content"));
    m->setUpLoadOver(intValueForKey(dic, "upLoadOver"));
    m->setUseFulnessType(intValueForKey(dic, "useFulnessType"));
    m->setUpUserId(longlongForKey(dic, "uid"));
    m->setOtherMessage(safeObjectForKey(dic, "otherMessage"));
    m->setReserveInt1(intValueForKey(dic, "reserveInt"));
    m->setReserveLonglong1(longlongForKey(dic, "reserveLonglong"));
    m->setReserveText1(textForKey(dic, "reserveText"));
    fnd::Value data = safeObjectForKey(dic, "data");
    m->setContentData(data.isString() ? std::make_shared<const std::string>(data.stringValue()) : nullptr);
    return m;
}

}  // namespace zarv
