#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Core/ModelRow.h"

namespace zarv {

// The fields of one private message as PrivateChatMessageModel keeps them (modelWithDic): the
// server's message renamed to these fields, a test's row.
class ChatMessageRow : public ModelRow {
public:
    using ModelRow::ModelRow;

    int64_t messageId() const { return integer("messageId"); }
    int64_t fromUserId() const { return integer("fromUserId"); }
    int64_t toUserId() const { return integer("toUserId"); }
    int64_t createTime() const { return integer("createTime"); }
    int32_t messageType() const { return int32("messageType"); }
    int32_t status() const { return int32("status"); }
    int32_t local() const { return int32("local"); }
    int32_t soundPlay() const { return int32("soundPlay"); }
    std::optional<std::string> content() const { return optionalText("content"); }
    // The attachment as it stands (a JSON text or an object).
    fnd::Value excontent() const { return object("excontent"); }
    std::optional<std::string> nick() const { return optionalText("nick"); }
    std::optional<std::string> head() const { return optionalText("head"); }
    std::optional<std::string> sendFailedStr() const { return optionalText("sendFailedStr"); }
};

}  // namespace zarv
