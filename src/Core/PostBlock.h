#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"
#include "Core/Video.h"

namespace zarv {

class Post;

// The kinds of a post body's blocks, by their number `t`; any other number is Unsupported.
enum class BlockKind : int32_t {
    Unsupported = 0,
    Text = 1,
    Picture = 2,
    Video = 3,
    Goods = 4,
    LinkedPost = 5,
    WebLink = 6,
    Campaign = 7,  // a campaign or an advertisement picture
    VideoPost = 8,
};

// One block of a post's body (`imageText`): a paragraph, a picture, a video, goods, a linked post,
// a web link, a campaign or advertisement picture, a video post.
class PostBlock : public RecordView {
public:
    using RecordView::RecordView;

    BlockKind kind() const;
    // The number as sent (the kind of an unsupported block).
    int32_t kindNumber() const { return int32("t"); }

    // Text: the paragraph; web link: the address it opens.
    std::string content() const { return text("c"); }
    // Text: a heading (bold) rather than body text.
    bool isHeading() const { return int32("title") == 1; }
    // Text: a page put the paragraph first in its body (it moves 20 points down).
    bool isProductDetailFirst() const { return int32("isProductDetailFirst") == 1; }

    // Picture.
    Picture picture() const { return Picture(object("pic")); }
    // Video: `url` and the cover `pic`.
    Video video() const { return Video(object("video")); }
    // Goods: the goods record, whose `type` chooses the row.
    fnd::Value product() const { return object("product"); }
    int32_t productType() const { return intValueForKey(product(), "type"); }
    // Linked post.
    Post linkedPost() const;
    // Web link: the label.
    std::string linkLabel() const { return text("b"); }
    // Campaign: the campaign record; advertisement: the advertisement record (when present it is
    // the one shown).
    fnd::Value campaign() const { return object("act"); }
    fnd::Value advert() const { return object("ad"); }
    // The picture a campaign or advertisement block shows.
    std::string bannerPicture() const;
    // Video post.
    Post videoPost() const;

    // Video: its cover picture and its address.
    Picture videoCover() const { return video().cover(); }
    std::string videoURL() const { return video().url(); }
};

}  // namespace zarv
