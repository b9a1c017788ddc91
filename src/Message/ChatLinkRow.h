#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Core/ModelRow.h"

namespace zarv {

// One row of the conversation list's table as ChatLinkModel::modelWithDic takes it.
class ChatLinkRow : public ModelRow {
public:
    using ModelRow::ModelRow;

    int64_t meUID() const { return integer("meUID"); }
    int64_t messageId() const { return integer("messageId"); }
    int64_t linkToId() const { return integer("linkToId"); }
    int64_t messageCreateTime() const { return integer("messageCreateTime"); }
    int32_t top() const { return int32("top"); }
    int32_t unread() const { return int32("unread"); }
    int32_t showPoint() const { return int32("showPoint"); }
    int32_t local() const { return int32("local"); }
    int32_t messageType() const { return int32("messageType"); }
    int32_t linkType() const { return int32("linkType"); }
    std::optional<std::string> linkNick() const { return optionalText("linkNick"); }
    std::optional<std::string> contentNick() const { return optionalText("contentNick"); }
    std::optional<std::string> content() const { return optionalText("content"); }
    // The peer's avatar under either spelling the table has had ("linkhead" wins when a row has
    // both); nothing at all when the row has neither column.
    std::optional<std::optional<std::string>> linkHead() const {
        if (has("linkhead")) return optionalText("linkhead");
        if (has("linkHead")) return optionalText("linkHead");
        return std::nullopt;
    }
};

}  // namespace zarv
