#pragma once

#include <cstdint>

#include "Widgets/Pager.h"
#include "Widgets/TableSection.h"

namespace zarv {

class QAVBaseViewController;

// How a page's post rows differ from one another's.
struct PostRowsOptions {
    // The page-source code the post page is opened with.
    uint64_t fromType = 0;
    // The post page is pushed where the tab bar's pages push; otherwise on the page's own navigation.
    bool pushesOnTabBar = false;
    // A tap on a row's author head opens the author's page, pushed on the page's own navigation.
    bool opensAuthor = false;
    // Rows inside a circle: the circle's badges in place of the source circle.
    bool inCircle = false;
};

// The rows of a paged post list as a section of the page's table: a ZoomTopicCell for each post
// (the section registers it) at its height for the table's width, and a tap that opens the post's
// page; a row past the posts held has no height and no tap. The rows are read as posts: a list
// whose records hold a post's fields (the favourites) gives its pager as it is. The page holds the
// pager for as long as the section lives; the section holds the page weakly.
TableSection postRowsSection(const PagedRows& posts, QAVBaseViewController& page, PostRowsOptions options);

}  // namespace zarv
