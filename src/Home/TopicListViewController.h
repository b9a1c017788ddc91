#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/DraftRecord.h"
#include "Core/MainTabBarPage.h"
#include "Core/Post.h"
#include "Core/PostListAttribute.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"

namespace zarv {

// One plain list of posts, chosen by its kind when it is made:
//   0 the community's post feed (no bar; the community tab holds it), 1 the signed-in user's
//   posts, 2 posts about an item, 3 posts about a photo tag, 4 posts matching a search text
//   ({content}), 5 posts about one word of an item ({id, name, articleid}), 6 posts about a goods
//   record, 7 the local drafts.
// Server rows are post summaries; every post opens its detail page, a head opens the user's page,
// a draft reopens the composer.
class TopicListViewController : public QAVBaseViewController, public MainTabBarPage {
public:
    // What the post detail page reports as the page the post was opened from.
    static constexpr uint64_t kFromTopicList = 5;
    static constexpr int64_t kDraftsKind = 7;

    TopicListViewController(int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic);

    void viewDidLoad() override;

    // The list kind.
    int64_t listEnum() const { return listEnum_; }
    // Kind 5: the word's id, from the record (the id the opener passed is not used).
    int64_t wordid() const;
    // The posts loaded so far (kind 7: the drafts' rows).
    const ListController<Post>& list() const { return list_; }
    // Kind 7: the drafts shown, in row order.
    const std::vector<DraftRecord>& drafts() const { return drafts_; }

    // Sends the kind's request for the rows from `start` (kind 7 reads the drafts store off the
    // main thread and answers code 200); the list applies an answer before the page hears it.
    // A kind the page does not know sends nothing and answers success at once with an empty page.
    // A list answered otherwise (prepared pages) puts its own in place.
    virtual void loadSeverMessageStart(int64_t start, NetworkResultBlock success, NetworkResultBlock failed);
    // The community tab was tapped again while selected: back to the top.
    void mainTabBarSelectAgain() override;

private:
    void setupTable(QAVTableView& table);
    void loadDrafts(NetworkResultBlock success);
    TableSection postRows();
    TableSection draftRows();
    std::shared_ptr<ui::TableViewCell> draftCell(int64_t row);

    int64_t listEnum_ = 0;
    int64_t attributeId_ = 0;
    PostListAttribute attributeDic_;
    std::vector<DraftRecord> drafts_;
    // The drafts of the read that answered last, taken when the list accepts its page.
    std::vector<DraftRecord> loadedDrafts_;
    ListController<Post> list_;
};

}  // namespace zarv
