#pragma once

#include <functional>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "Widgets/Pager.h"
#include "Widgets/TableSection.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVBaseViewController;

// How a page's home feed rows differ from another's: the kinds it shows and what its taps open.
// A tap the page leaves out does nothing.
struct HomeFeedSectionOptions {
    // The kinds the list shows; a row of any other kind is an empty cell of no height that opens
    // nothing. Every kind when left out.
    std::function<bool(HomeFeedKind)> shows{};
    // A post: a post card tapped (its cell, whose picture may fly to the post page) or a post of a
    // posts strip (no cell).
    std::function<void(const Post&, const std::shared_ptr<ui::TableViewCell>& card)> openPost{};
    // An advertisement's picture and a campaign's.
    std::function<void(const HomeBannerRecord&)> openAdvert{};
    std::function<void(const ActSummary&)> openCampaign{};
    // Goods: a goods card tapped or a goods strip's goods.
    std::function<void(const Goods&)> openGoods{};
    // A goods card's article and a goods strip's special topic.
    std::function<void(const fnd::Value& article)> openArticle{};
    std::function<void(const SpecialTheme&)> openTheme{};
};

// The rows of a paged home feed as a section of the page's table (HomeFeedRows): as many rows as
// the pager holds, each of its kind's cell (the section registers them), filled when the table is
// about to show it, at its kind's height for the table's width, kept by the table until the row
// is reloaded (a page that appends rows has the table forget the last old row's height: a
// picture row's height depends on the row after it); a row past the rows held has no height and
// no tap. The page holds the pager for as long as the section lives; the section holds the page
// weakly, and a photo tag on a post card opens the tag's posts from it.
TableSection homeFeedSection(const Pager<HomeFeedItem>& rows, QAVBaseViewController& page, HomeFeedSectionOptions options);

}  // namespace zarv
