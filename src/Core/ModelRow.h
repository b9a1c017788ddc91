#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Core/RecordView.h"

namespace zarv {

// The field dictionary of one of the app's stored records (a chat message, a conversation, a chat
// peer, a file to upload): the fields under the names of their table's columns, as a store row or
// a model's toDic hands them over. Numbers read as the server's records do; a text reads as nil when
// it is absent, null or a container, so that a text the row never had stays absent (a number reads
// as its decimal text).
class ModelRow : public RecordView {
public:
    using RecordView::RecordView;

protected:
    std::optional<std::string> optionalText(std::string_view key) const {
        const fnd::Value v = object(key);
        if (v.isString()) return v.stringValue();
        if (v.isNumber()) return text(key);
        return std::nullopt;
    }
    // Whether the row has the column at all (even a null in it).
    bool has(std::string_view key) const { return value_.isDictionary() && value_.contains(key); }
};

}  // namespace zarv
