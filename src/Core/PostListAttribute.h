#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// The record a list of posts lists by: a word of an item (`id`, `name`, and the item's
// `articleid`), or a search (`content`, the searched text).
class PostListAttribute : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string name() const { return text("name"); }
    int64_t articleId() const { return integer("articleid"); }
    std::string content() const { return text("content"); }
    // The searched text when one was sent as a text (a search asks without one otherwise).
    std::optional<std::string> searchText() const {
        const fnd::Value content = object("content");
        return content.isString() ? std::optional<std::string>(content.stringValue()) : std::nullopt;
    }
};

}  // namespace zarv
