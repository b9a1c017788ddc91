#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/Post.h"
#include "Core/User.h"
#include "Post/PostPageModel.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/TableSection.h"

namespace zarv {

class PostActions;
class PostReplies;
class VideoDesCellDelegate;

// The sections of the post pages' tables (the post detail page and, where they agree, the video
// post page), each over the page's model of its post; the page keeps the model (it replaces it
// with each reply) and hands taps on.
class PostSections {
public:
    using OpenUser = std::function<void(const User& user)>;
    using OpenGoods = std::function<void(const Goods& goods)>;
    using OpenPost = std::function<void(const Post& post)>;

    // The cells of every section here.
    static void registerCells(ui::TableView& table);

    // The title: one row while there is one.
    static TableSection title(const PostPageModel& post);
    // The loading row: 22 points high while the post loads, closed after.
    static TableSection loading(const PostPageModel& post);
    // The original post's box of a repost; else the row of the user to follow, where it shows.
    static TableSection author(const PostPageModel& post, OpenUser openUser);
    // The body's blocks as `rows` show them; a tap opens the block.
    static TableSection body(const PostPageModel& post, std::shared_ptr<const PostBodyRows> rows);
    // The users who liked the post, while `shown` says so.
    static TableSection likers(const std::shared_ptr<PostActions>& actions, std::function<bool()> shown);
    static TableSection replies(const std::shared_ptr<PostReplies>& replies);
    // "Zarv超值购", then the goods the post links, 120 points each; a tap opens the goods.
    static TableSection goods(const PostPageModel& post, OpenGoods open);
    // "相关推荐", then the related posts two a row.
    static TableSection related(const PostPageModel& post, OpenPost open);

    // The video post page's own: the card of the user to follow while shown, the description,
    // every block as a web link, and "Zarv超值购" with the goods in their short rows.
    static TableSection videoAuthor(const PostPageModel& post, OpenUser openUser);
    static TableSection description(const PostPageModel& post, std::weak_ptr<VideoDesCellDelegate> delegate);
    static TableSection webLinks(const PostPageModel& post, std::function<void(const std::string& url)> openWeb);
    static TableSection videoGoods(const PostPageModel& post, OpenGoods open);
};

}  // namespace zarv
