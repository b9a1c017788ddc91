#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

// The rows of a post body's blocks, by the block's kind: text, picture, video, goods (buy-now or
// commodity), linked post, web link, video post; anything else is the "unknown feature" text. The
// post detail page and the goods page's details list both show them; a campaign picture is drawn by
// each page itself.
class PostBodyRows {
public:
    struct Actions {
        std::function<void(const fnd::Value& product)> buyNow;
        std::function<void(const std::string& url)> openWeb;
    };

    static void registerCells(ui::TableView& table);
    // `next` is the block after this one: a picture row leaves room for a caption that follows. W is
    // the width of the list the rows lie in.
    static int32_t height(const PostBlock& block, const PostBlock& next, double W);
    static std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                                                   const Actions& actions);

private:
    // The row of a goods block: buy now, or a commodity; nothing for a kind of goods not shown.
    static std::shared_ptr<ui::TableViewCell> goodsCell(ui::TableView& table, ui::IndexPath path,
                                                        const PostBlock& block, const Actions& actions);
};

}  // namespace zarv
