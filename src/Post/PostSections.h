#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/Goods.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "Widgets/PostBodyRows.h"
#include "Widgets/TableSection.h"

namespace zarv {

class AppEnvironment;

class PostActions;
class PostReplies;
class VideoDesCellDelegate;

// The sections of the post pages' tables (the post detail page and, where they agree, the video
// post page), each over the record it is given; the page keeps the records and hands taps on.
class PostSections {
public:
    using OpenUser = std::function<void(const User& user)>;
    using OpenGoods = std::function<void(const Goods& goods)>;
    using OpenPost = std::function<void(const Post& post)>;

    // The cells of every section here.
    static void registerCells(ui::TableView& table);

    // The title: one row while there is one.
    static TableSection title(const std::string& title);
    // The loading row: 22 points high while the post loads, closed after.
    static TableSection loading(const bool& loading);
    // The original post's box of a repost; else the author's row, where the author is shown (its
    // follow button acts in environment, the page's).
    static TableSection author(const User& original, const User& author, const bool& showAuthor, OpenUser openUser,
                               std::shared_ptr<AppEnvironment> environment);
    // The body's blocks; a campaign block is its picture. A tap opens the block.
    static TableSection body(const RecordList<PostBlock>& blocks, PostBodyRows::Actions actions, std::function<void(const PostBlock&)> open);
    static double bodyRowHeight(const RecordList<PostBlock>& blocks, size_t row, double W);
    // The users who liked the post, while `shown` says so.
    static TableSection likers(const std::shared_ptr<PostActions>& actions, std::function<bool()> shown);
    static TableSection replies(const std::shared_ptr<PostReplies>& replies);
    // "Zarv超值购", then the goods the post links, 120 points each; a tap opens the goods.
    static TableSection goods(const RecordList<Goods>& products, OpenGoods open);
    // "相关推荐", then the related posts two a row.
    static TableSection related(const RecordList<Post>& posts, OpenPost open);

    // The video post page's own: the author's card while shown, the description, the web links,
    // and "Zarv超值购" with the goods in their short rows.
    static TableSection videoAuthor(const User& author, const bool& showAuthor, OpenUser openUser,
                                    std::shared_ptr<AppEnvironment> environment);
    static TableSection description(const Post& post, std::weak_ptr<VideoDesCellDelegate> delegate);
    static TableSection webLinks(const RecordList<PostBlock>& blocks, std::function<void(const std::string& url)> openWeb);
    static TableSection videoGoods(const RecordList<Goods>& products, OpenGoods open);
};

}  // namespace zarv
