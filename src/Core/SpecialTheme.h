#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// The theme of a special topic (goods, post or video): the `theme` of its page's reply, the
// goods-theme record of a home category list and the `pt` of a home feed goods strip.
class SpecialTheme : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    std::string title() const { return text("title"); }
    // The head picture's address and the description, as sent.
    fnd::Value head() const { return object("head"); }
    std::string headText() const { return text("head"); }
    fnd::Value des() const { return object("des"); }
    // A category list's theme: the addresses of its round pictures (a list of texts).
    fnd::Value pics() const { return object("pics"); }
    // A post special topic: whether the user may add a post to it, and the composer's title.
    bool isAdd() const { return int32("isadd") == 1; }
    fnd::Value defaultTitle() const { return object("defaultitle"); }

    // The theme of a special topic page's reply.
    static SpecialTheme ofReply(const fnd::Value& reply) { return SpecialTheme(SpecialTheme(reply).object("theme")); }
};

}  // namespace zarv
