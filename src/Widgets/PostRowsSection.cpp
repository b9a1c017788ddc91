/*
 * Turns a paged list of posts into the closures a table section runs on: they register the cell,
 * measure a row, fill it and answer a tap. The pager is captured by reference and read at each
 * call, so rows loaded later show up without building the section again. The options are copied
 * into the closures that need them.
 */
#include "Widgets/PostRowsSection.h"

#include <memory>

#include "Core/AppEnvironment.h"
#include "Core/Post.h"
#include "Core/PostPageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Widgets/ZoomTopicCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

TableSection postRowsSection(const PagedRows& posts, QAVBaseViewController& page, PostRowsOptions options) {
    std::weak_ptr<QAVBaseViewController> weakPage = fnd::weakSelfAs<QAVBaseViewController>(&page);
    return {.height = [&posts, options](int64_t row, double width) -> double {
                if (row < 0 || row >= posts.count()) return 0;
                return ZoomTopicCell::zoomTopicCellHeight(posts.rowAs<Post>(row), options.inCircle, width);
            },
            .cell = [&posts, weakPage, options](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<ZoomTopicCell>(path);
                // Takes the same inCircle as the height closure, so the height given to the table
                // fits the content set here.
                cell->setupZoomTopicCell(posts.rowAs<Post>(path.row), options.inCircle);
                if (options.opensAuthor)
                    cell->setUserHeadImageViewAction([weakPage](const User& user) {
                        if (auto shown = weakPage.lock()) shown->push(shown->env().profileRoutes().userPage(user.uid()));
                    });
                return cell;
            },
            .select = [&posts, weakPage, options](ui::TableView&, ui::IndexPath path) {
                auto shown = weakPage.lock();
                // A tap that comes after the page is gone, or on a row the pager no longer holds,
                // does nothing.
                if (!shown || path.row < 0 || path.row >= posts.count()) return;
                auto post = shown->env().postRoutes().postPage(posts.rowAs<Post>(path.row).id(), options.fromType, false);
                if (options.pushesOnTabBar) shown->pushOnTabBar(post);
                else shown->push(post);
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<ZoomTopicCell>(); }};
}

}  // namespace zarv
