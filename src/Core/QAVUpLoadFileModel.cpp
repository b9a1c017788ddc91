/*
 * Fills an upload record from a dictionary, read through UploadFileRow, by handing the values to
 * the record's setters; the upload position is not taken over and stays at 0.
 */
#include "Core/QAVUpLoadFileModel.h"

#include <algorithm>

#include "Core/UploadFileRow.h"

namespace zarv {

std::shared_ptr<QAVUpLoadFileModel> QAVUpLoadFileModel::modelWithDic(const fnd::Value& dic) {
    const UploadFileRow row(dic);
    auto m = std::make_shared<QAVUpLoadFileModel>();
    m->setUpBatchID(row.batchId());
    m->setFileSha1(row.sha1());
    m->setFileType(row.fileType());
    // A size below 0 has no meaning: it reads as 0 rather than as a huge unsigned number.
    m->setFileSize(static_cast<uint64_t>(std::max<int64_t>(0, row.fileSize())));
    m->setMid(row.mid());
    m->setUpid(row.upid());
    m->setUploadip(row.uploadip());
    m->setContent(row.content());
    m->setUpLoadOver(row.upLoadOver());
    m->setUseFulnessType(row.useFulnessType());
    m->setUpUserId(row.uid());
    m->setOtherMessage(row.otherMessage());
    m->setReserveInt1(row.reserveInt());
    m->setReserveLonglong1(row.reserveLonglong());
    m->setReserveText1(row.reserveText());
    const fnd::Value data = row.data();
    // Only a string becomes the file's bytes, held in a buffer of its own. Anything else gives
    // null rather than an empty buffer, because null is what sends the upload to the file on disk.
    m->setContentData(data.isString() ? std::make_shared<const std::string>(data.stringValue()) : nullptr);
    return m;
}

}  // namespace zarv
