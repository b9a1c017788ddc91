#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Goods.h"
#include "Core/GoodsPageReply.h"
#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"
#include "Core/Review.h"

namespace zarv {

// What the goods page shows of its goods, made by one pure function from a reply of the goods:
// each reply (the cached copy, then the server's) replaces it whole, whatever it holds (a reply
// without the goods shows the empty record). Before the first reply the goods is an empty record
// and every list is empty.
//
// - The carousel shows the pictures whose address is a text, in order; a goods without pictures
//   shows one placeholder slot instead.
// - The reviews take one row with none or one review (none: the no-reviews row), two with more;
//   the second row offers all the reviews only when the reply carried more than two.
// - The details tab is a spacer and then one row per body block, or nothing without blocks; the
//   posts and the hot goods tabs show two a row.
// - The goods can be bought while it is online. Any hooked state but 0 shows as hooked; only 1
//   counts as hooked for the next tap.
struct GoodsPageModel {
    Goods goods{fnd::Value::dict({})};
    RecordList<Picture> pictures;
    RecordList<PostBlock> details;
    RecordList<Post> posts;
    RecordList<Goods> hotGoods;
    // The first reviews the reply carried, and how many the goods has.
    RecordList<Review> reviews;
    int64_t reviewTotal = 0;
    bool canBuy = false;
    // The hooked state as sent, and the featured item the hooked toggle marks.
    int64_t hooked = 0;
    int64_t itemId = 0;
    // What a share carries: the address and the title.
    std::string shareURL;
    std::string shareTitle;

    static GoodsPageModel fromReply(const GoodsPageReply& reply);

    // The carousel's picture addresses as sent; `carouselPlaceholder` when it shows the
    // placeholder slot instead.
    std::vector<std::string> carouselPictures() const;
    bool carouselPlaceholder() const { return pictures.empty(); }
    int64_t reviewRows() const { return reviews.size() >= 2 ? 2 : 1; }
    bool offersAllReviews() const { return reviews.size() > 2; }
    // Hooked for the next tap.
    bool isHooked() const { return hooked == 1; }
    // The rows of the details tab: the spacer first, then block r − 1 on row r.
    int64_t detailRows() const { return details.empty() ? 0 : static_cast<int64_t>(details.size()) + 1; }
    // The rows of the posts and hot goods tabs, two records a row.
    int64_t postRows() const { return pairRows(posts.size()); }
    int64_t hotGoodsRows() const { return pairRows(hotGoods.size()); }

private:
    static int64_t pairRows(size_t n) { return static_cast<int64_t>((n + 1) / 2); }
};

}  // namespace zarv
