#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/QAVBaseModel.h"

namespace zarv {

// One file to upload, and what the upload hands back: the media id, the upload id and the
// upload host. A caller that kept mid, upid and uploadip of an interrupted upload sets them on a
// new record to resume it. Used on the main thread.
class QAVUpLoadFileModel : public QAVBaseModel {
public:
    QAVUpLoadFileModel() = default;

    // A record filled from a dictionary; absent keys give 0 and nil.
    static std::shared_ptr<QAVUpLoadFileModel> modelWithDic(const fnd::Value& dic);

    int64_t upBatchID() const { return upBatchID_; }
    void setUpBatchID(int64_t v) { upBatchID_ = v; }
    // SHA-1 of the file (40 lower-case hex digits); also its name under Documents/UpLoadFile when
    // the record carries no data.
    const std::optional<std::string>& fileSha1() const { return fileSha1_; }
    void setFileSha1(std::optional<std::string> v) { fileSha1_ = std::move(v); }
    // The file kind sent as the suffix ("png", "mov").
    const std::optional<std::string>& fileType() const { return fileType_; }
    void setFileType(std::optional<std::string> v) { fileType_ = std::move(v); }
    int64_t mid() const { return mid_; }
    void setMid(int64_t v) { mid_ = v; }
    int64_t upid() const { return upid_; }
    void setUpid(int64_t v) { upid_ = v; }
    // "host:port" of the upload host.
    const std::optional<std::string>& uploadip() const { return uploadip_; }
    void setUploadip(std::optional<std::string> v) { uploadip_ = std::move(v); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> v) { content_ = std::move(v); }
    int32_t upLoadOver() const { return upLoadOver_; }
    void setUpLoadOver(int32_t v) { upLoadOver_ = v; }
    int32_t useFulnessType() const { return useFulnessType_; }
    void setUseFulnessType(int32_t v) { useFulnessType_ = v; }
    int64_t upUserId() const { return upUserId_; }
    void setUpUserId(int64_t v) { upUserId_ = v; }
    const fnd::Value& otherMessage() const { return otherMessage_; }
    void setOtherMessage(fnd::Value v) { otherMessage_ = std::move(v); }
    // The file's bytes; null when the upload reads Documents/UpLoadFile/<fileSha1>.
    const std::shared_ptr<const std::string>& contentData() const { return contentData_; }
    void setContentData(std::shared_ptr<const std::string> v) { contentData_ = std::move(v); }
    void setContentData(std::string bytes) { contentData_ = std::make_shared<const std::string>(std::move(bytes)); }
    uint64_t fileSize() const { return fileSize_; }
    void setFileSize(uint64_t v) { fileSize_ = v; }
    uint64_t uploadpos() const { return uploadpos_; }

private:
    int64_t upBatchID_ = 0;
    std::optional<std::string> fileSha1_ = std::string();
    std::optional<std::string> fileType_ = std::string();
    int64_t mid_ = 0;
    int64_t upid_ = 0;
    std::optional<std::string> uploadip_ = std::string();
    std::optional<std::string> content_ = std::string();
    int32_t upLoadOver_ = 0;
    int32_t useFulnessType_ = 0;
    int64_t upUserId_ = 0;
    fnd::Value otherMessage_ = fnd::Value("");
    std::shared_ptr<const std::string> contentData_;
    uint64_t fileSize_ = 0;
    uint64_t uploadpos_ = 0;
};

}  // namespace zarv
