#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Core/ModelRow.h"

namespace zarv {

// The fields of one file to upload as QAVUpLoadFileModel::modelWithDic takes them. Its reserve
// fields are named without the 1 of the other tables.
class UploadFileRow : public ModelRow {
public:
    using ModelRow::ModelRow;

    int64_t batchId() const { return integer("batchid"); }
    std::optional<std::string> sha1() const { return optionalText("sha1"); }
    std::optional<std::string> fileType() const { return optionalText("fileType"); }
    int64_t fileSize() const { return integer("fileSize"); }
    int64_t mid() const { return integer("mid"); }
    int64_t upid() const { return integer("upid"); }
    std::optional<std::string> uploadip() const { return optionalText("uploadip"); }
    std::optional<std::string> content() const { return optionalText("content"); }
    int32_t upLoadOver() const { return int32("upLoadOver"); }
    int32_t useFulnessType() const { return int32("useFulnessType"); }
    int64_t uid() const { return integer("uid"); }
    fnd::Value otherMessage() const { return object("otherMessage"); }
    int32_t reserveInt() const { return int32("reserveInt"); }
    int64_t reserveLonglong() const { return integer("reserveLonglong"); }
    std::optional<std::string> reserveText() const { return optionalText("reserveText"); }
    // The file's bytes when the record carries them (a text; nil otherwise).
    fnd::Value data() const { return object("data"); }
};

}  // namespace zarv
