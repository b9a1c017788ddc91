/*
 * Turns a flat list of posts into rows of two, reading the list at each call so that posts loaded
 * later appear on the next reload.
 */
#include "Widgets/PostPairsSection.h"

#include "Core/Post.h"
#include "Widgets/PostViewCell.h"

namespace zarv {

TableSection postPairsSection(const PagedRows& posts, std::weak_ptr<PostViewCellDelegate> cards) {
    // Rounds up: 5 posts give 3 rows, and row 2 asks for posts 4 and 5, the latter past the end.
    return {.rows = [&posts] { return (posts.count() + 1) / 2; },
            .height = [](int64_t, double width) { return PostViewCell::setPostCellHeight(width); },
            .cell = [&posts, cards](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<PostViewCell>(path);
                cell->setPostCellWithDict1(posts.rowAs<Post>(path.row * 2), posts.rowAs<Post>(path.row * 2 + 1));
                cell->setDelegate(cards);
                return cell;
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<PostViewCell>(); }};
}

}  // namespace zarv
