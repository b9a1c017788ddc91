#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Post.h"
#include "Core/RecordView.h"
#include "ui/TableView.h"

namespace zarv {

// The related posts' section of a post page (the post detail page and the video post page): the
// "相关推荐" head, then the related posts two a row; no rows when there are none. A tap on a post
// is handed to the page. Also the head of the linked goods' section before it.
class PostRelatedRows {
public:
    using Open = std::function<void(const Post& post)>;

    // The cells of both sections' heads and of the related posts.
    static void registerCells(ui::TableView& tableView);
    // "Zarv超值购", the first row of the linked goods.
    static std::shared_ptr<ui::TableViewCell> goodsHead(ui::TableView& tableView, ui::IndexPath path);
    static int64_t count(const RecordList<Post>& posts);
    static double heightForRow(size_t row, double W);
    static std::shared_ptr<ui::TableViewCell> cell(ui::TableView& tableView, ui::IndexPath path, const RecordList<Post>& posts,
                                                   Open open);
};

}  // namespace zarv
