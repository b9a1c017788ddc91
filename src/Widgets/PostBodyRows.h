#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

// The rows of a post body's blocks, by the block's "t": 1 text, 2 picture, 3 video, 4 goods
// (buy-now or commodity), 5 topic, 6 web link, 8 video topic; anything else is the "unknown
// feature" text. The post detail page and the goods page's details list both show them; a picture
// link (7) is drawn by each page itself.
class PostBodyRows {
public:
    struct Actions {
        std::function<void(const fnd::Value& product)> buyNow;
        std::function<void(const std::string& url)> openWeb;
    };

    static void registerCells(ui::TableView& table);
    // `next` is the block after this one: a picture row leaves room for a caption that follows.
    static int32_t height(const fnd::Value& block, const fnd::Value& next);
    static std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, ui::IndexPath path, const fnd::Value& block,
                                                   const Actions& actions);
};

}  // namespace zarv
