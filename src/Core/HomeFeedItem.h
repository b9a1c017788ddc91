#pragma once

#include <cstdint>

#include "Core/ActSummary.h"
#include "Core/Goods.h"
#include "Core/HomeBannerRecord.h"
#include "Core/Post.h"
#include "Core/RecordView.h"
#include "Core/SpecialTheme.h"

namespace zarv {

// The kinds of a home feed row, by their number `f`; any other number is a row that shows nothing.
enum class HomeFeedKind : int32_t {
    Unsupported = 0,
    Post = 1,
    Advert = 2,
    Goods = 3,
    GoodsStrip = 4,
    Campaign = 5,
    PostStrip = 6,
};

// The `ptheme` of a goods strip row: the goods special topic and the goods it shows.
class HomeGoodsStrip : public RecordView {
public:
    using RecordView::RecordView;

    SpecialTheme pt() const { return SpecialTheme(object("pt")); }
    RecordList<Goods> ps() const { return RecordList<Goods>(object("ps")); }
};

// One row of the home feed and of the home category and missed-post lists.
class HomeFeedItem : public RecordView {
public:
    using RecordView::RecordView;

    HomeFeedKind kind() const {
        const int32_t f = kindNumber();
        return f >= 1 && f <= 6 ? static_cast<HomeFeedKind>(f) : HomeFeedKind::Unsupported;
    }
    int32_t kindNumber() const { return int32("f"); }

    // Post: the post summary handed to the post page.
    Post topic() const { return Post(object("topic")); }
    // Advertisement.
    HomeBannerRecord ad() const { return HomeBannerRecord(object("ad")); }
    // Goods: the record handed whole to the goods router.
    Goods product() const { return Goods(object("product")); }
    HomeGoodsStrip ptheme() const { return HomeGoodsStrip(object("ptheme")); }
    // Campaign: handed whole to the campaign home.
    ActSummary act() const { return ActSummary(object("act")); }
    // Posts strip.
    RecordList<Post> ts() const { return RecordList<Post>(object("ts")); }
};

}  // namespace zarv
