/*
 * Turns a post summary or a detail reply into the flat state that a post page draws. Each factory
 * starts from the struct's defaults, so whatever its source lacks keeps them. The two reply
 * factories both begin with fromPost(), which ends the loading state and fills the common fields,
 * and then add title, body, hooked items and reply count by their own rules.
 */
#include "Post/PostPageModel.h"

#include <algorithm>
#include <cstdint>

#include "Category/SafeAccess.h"
#include "Core/PostRoutes.h"

namespace zarv {

namespace {

// The page's own copy of a list (an empty one for none).
fnd::Value ownCopy(const fnd::Value& list) { return list.isArray() ? list.mutableCopy() : fnd::Value::array(); }

}  // namespace

// Leaves isLoadIng true on every path, since a summary only bridges the wait for the reply.
PostPageModel PostPageModel::fromSummary(const Post& summary) {
    PostPageModel model;
    if (!summary.exists()) return model;
    model.topicNumbel = summary.id();
    model.titleStr = summary.title();
    model.community = summary.community();
    const RelatedItem item = summary.relatedItem();
    if (!item.isNil()) model.articleds = RecordList<HookedItemEntry>(fnd::Value::array({HookedItemEntry::withItem(item).value()}));
    const RecordList<Picture> pictures = summary.picList();
    model.hasHeadPicture = !pictures.value().isNil();
    // Relies on at(0) giving a blank picture when the list is there but empty.
    if (model.hasHeadPicture) model.headPicture = pictures.at(0);
    return model;
}

// What both post pages take from a reply the same way.
PostPageModel PostPageModel::fromPost(const PostDetail& detail) {
    PostPageModel model;
    const Post post = detail.post();
    model.topicNumbel = post.id();
    model.post = post;
    model.isLoadIng = false;
    model.author = post.author();
    model.nuser = post.followUser();
    model.showCare = post.showsFollow();
    model.productArray = detail.goods();
    model.otherTieZiArray = detail.relatedPosts();
    model.shareURL = detail.shareURL();
    return model;
}

PostPageModel PostPageModel::fromReply(const PostDetail& detail) {
    PostPageModel model = fromPost(detail);
    const Post& post = model.post;
    model.titleStr = post.title();
    // The copy comes first because the head picture is removed from the array in place, and the
    // reply's own list must keep it.
    fnd::Value body = ownCopy(post.blocks().value());
    const PostBlock first(safeObjectAtIndex(body, 0));
    // Blocks of picture, text, picture become a head picture and a body of text, picture; a body
    // that starts with text stays whole.
    if (first.kind() == BlockKind::Picture) {
        model.hasHeadPicture = true;
        model.headPicture = first.picture();
        safeRemoveObjectAtIndex(body, 0);
    }
    model.tieZiMessageArray = RecordList<PostBlock>(body);
    model.community = post.community();
    model.articleds = RecordList<HookedItemEntry>(ownCopy(detail.relatedItems().value()));
    model.original = post.writer();
    model.replyTotal = detail.replyTotal();
    return model;
}

PostPageModel PostPageModel::fromVideoReply(const PostDetail& detail) {
    PostPageModel model = fromPost(detail);
    const Post& post = model.post;
    model.titleStr = post.des();
    // Nothing is taken out of this body, so the lists are used as they come, without ownCopy().
    model.tieZiMessageArray = post.blocks();
    model.articleds = detail.relatedItems();
    // A count of 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number.
    model.replyTotal = std::clamp<int64_t>(detail.replyTotal(), INT32_MIN, INT32_MAX);
    if (post.video().exists() && PostRoutes::isWebAddress(post.videoURL())) model.videoURL = post.videoURL();
    return model;
}

}  // namespace zarv
