/*
 * Runs one list page whose kind number decides the reply keys, the request, the bar title and the
 * sort of row. viewDidLoad gives the list controller a row section and callbacks, and the
 * controller asks for pages through loadSeverMessageStart. Server kinds pass the two result blocks
 * on to the network call. Drafts are read on a serial queue instead, parked in loadedDrafts_ and
 * moved to drafts_ when the first page is reported, so that the rows and the records behind them
 * change together.
 */
#include "Home/TopicListViewController.h"

#include <optional>
#include <string>

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/ViewAddition.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Core/PublishRoutes.h"
#include "Widgets/PostRowsSection.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "foundation/SerialQueue.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The numbers are the constructor's listEnum values, so they cannot be reordered freely; kDrafts
// must also stay equal to kDraftsKind in the header.
enum TopicListKind : int64_t {
    kCommunityFeed = 0,
    kMyPosts = 1,
    kArticlePosts = 2,
    kTagPosts = 3,
    kSearchPosts = 4,
    kArticleWordPosts = 5,
    kGoodsPosts = 6,
    kDrafts = 7,
};

constexpr const char* kDraftCellIdentifier = "TopicListDraftCellIdentifier";
// Used both by the pager options and by the answer loadDrafts builds. If the two differed, the
// list would not find the draft rows.
constexpr const char* kDraftRowsKey = "drafts";
constexpr double kDraftRowHeight = 60;
constexpr double kTopicListTabBarHeight = 50;
constexpr double kTopicListTopInset = 65;
// The community feed of the community operation (type 1 is its circle grid).
constexpr int32_t kCommunityPostsType = 2;

// The queue the drafts are read on, off the main thread.
fnd::SerialQueue& topicListDraftsReadQueue() {
    // A function-local static, so every page of this class shares one queue, made at the first
    // read.
    static fnd::SerialQueue queue("com.QAV.ZarV.TopicList.drafts");
    return queue;
}

// Depends on the kind alone, which lets viewDidLoad rebuild the whole set when the kind has
// changed.
ListControllerBase::Options topicListListOptions(int64_t kind) {
    ListControllerBase::Options o;
    o.insetTop = static_cast<int32_t>(kTopicListTopInset);
    o.pager.emptyState = {.waiting = {"搜索相关信息", "正在搜索相关贴子"},
                          .look = EmptyState::Look::Settled,
                          .empty = {"没有相关信息", "没有搜索到相关贴子"}};
    // Names the reply fields that carry the total and the rows. Kinds 2, 3 and 6, and unknown
    // numbers, take the default pair, which the empty answer for an unknown kind reuses.
    switch (kind) {
    case kCommunityFeed:
    case kSearchPosts: o.pager.totalKey = "ttotal", o.pager.rowsKey = "tdatas"; break;
    case kMyPosts: o.pager.totalKey = "total", o.pager.rowsKey = "myTopic"; break;
    case kArticleWordPosts: o.pager.totalKey = "totalt", o.pager.rowsKey = "thm"; break;
    case kDrafts: o.pager.totalKey = "total", o.pager.rowsKey = kDraftRowsKey; break;
    default: o.pager.totalKey = "total", o.pager.rowsKey = "topics"; break;
    }
    // Leaves 50 points under the last row for the tab bar this feed is shown above.
    if (kind == kCommunityFeed) o.insetBottom = static_cast<int32_t>(kTopicListTabBarHeight);
    // The lists of one record: its page says when that record cannot be loaded.
    o.failureOnPage = kind == kArticlePosts || kind == kTagPosts || kind == kArticleWordPosts || kind == kGoodsPosts;
    // Later pages are simply there at the end of the list.
    o.nextPageAnimation = ui::TableViewRowAnimation::None;
    return o;
}

}  // namespace

// The options are made from the parameter, not from listEnum_, so they do not depend on the order
// in which the members are declared.
TopicListViewController::TopicListViewController(int64_t listEnum, int64_t attributeId, const fnd::Value& attributeDic)
    : listEnum_(listEnum), attributeId_(attributeId), attributeDic_(PostListAttribute(attributeDic)), list_(topicListListOptions(listEnum)) {}

int64_t TopicListViewController::wordid() const { return attributeDic_.id(); }

void TopicListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // The kind may have been changed after creation.
    list_.options() = topicListListOptions(listEnum_);
    // Drafts need their own section because their rows come from drafts_, while the other kinds
    // draw posts held by the pager.
    list_.load(*this, {listEnum_ == kDrafts ? draftRows() : postRows()},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    // A virtual call, so a subclass that overrides the loader also serves the
                    // pages asked for here.
                    loadSeverMessageStart(start, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) { setupTable(table); },
                .firstPageArrived = [this](int64_t, const fnd::Value&) {
                    // Moved, not copied: loadedDrafts_ is only a holding place between a finished
                    // read and the page that shows it.
                    if (listEnum_ == kDrafts) drafts_ = std::move(loadedDrafts_);
                }});
}

void TopicListViewController::setupTable(QAVTableView& table) {
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table.setTableFooterView(lineViewForColor(ui::Color::clear(), {}));

    auto bar = headNavigationView();
    // Sets the common style first; the community case below then hides the bar and turns it dark.
    // A page without a bar skips these steps.
    if (bar) bar->changeStyle(kHeadNavigationStyleLight);
    switch (listEnum_) {
    case kCommunityFeed:
        if (bar) {
            bar->setHidden(true);
            bar->changeStyle(kHeadNavigationStyleDark);
        }
        break;
    case kMyPosts:
        if (bar) bar->setTitle("我的发帖");
        break;
    case kArticleWordPosts:
        // The request for this kind sends attributeId_, so the record's id has to replace the
        // opener's before the first page is asked for.
        attributeId_ = wordid();
        if (bar) bar->setTitle(attributeDic_.name() + "相关的帖子");
        break;
    case kDrafts:
        if (bar) bar->setTitle("草稿箱");
        break;
    default:
        // Kinds 2, 3, 4 and 6 share this title, as does an unknown number.
        if (bar) bar->setTitle("相关帖子");
        break;
    }
}

void TopicListViewController::loadSeverMessageStart(int64_t start, NetworkResultBlock success, NetworkResultBlock failed) {
    auto net = env().network();
    // One case runs per call, so moving the two blocks inside the cases hands each of them on at
    // most once.
    switch (listEnum_) {
    case kCommunityFeed: net->commHomeType(kCommunityPostsType, static_cast<uint64_t>(start), std::move(success), std::move(failed)); break;
    case kMyPosts: net->zarvWoDeFatieStart(start, list_.options().pager.pageSize, std::move(success), std::move(failed)); break;
    case kArticlePosts: net->topicListbyArticleid(attributeId_, start, std::move(success), std::move(failed)); break;
    case kTagPosts: net->topicListbyTagid(attributeId_, start, std::move(success), std::move(failed)); break;
    case kSearchPosts: {
        // Stays optional: a record without a search text passes the empty optional on to the
        // network call. The argument after the fixed 0 is 0 when start is 0 and 1 for a later
        // start such as 20.
        const std::optional<std::string> text = attributeDic_.searchText();
        // Posts and goods for the first page, posts only after it.
        net->homeSeachContent(text, start, 0, start == 0 ? 0 : 1, std::move(success), std::move(failed));
        break;
    }
    case kArticleWordPosts:
        net->getByArticleWordid(attributeId_, attributeDic_.articleId(), start, std::move(success), std::move(failed));
        break;
    case kGoodsPosts: net->topicListbyProduct(attributeId_, start, std::move(success), std::move(failed)); break;
    // The whole store is read at once, so start is not passed on. The answer's total equals its
    // number of rows, which leaves no later page to fetch.
    case kDrafts: loadDrafts(std::move(success)); break;
    default:
        // Nothing to ask for: an empty page at once (no rows, total 0), so the refresh ends on
        // the empty list and no load-more footer stays.
        if (success) success(200, "", fnd::Value::dict({{list_.options().pager.totalKey, int64_t{0}}, {list_.options().pager.rowsKey, fnd::Value::array()}}));
        break;
    }
}

// The page is bound weakly, so a pending read does not keep it alive. The success block travels by
// copy and is called from the read's answer.
void TopicListViewController::loadDrafts(NetworkResultBlock success) {
    // Reads answer in the order they were asked, so the last one answered is the newest.
    // The store's read runs on the queue; the route's entry is taken here, on the main thread.
    topicListDraftsReadQueue().async([load = env().publishRoutes().loadDraftTopic] { return load(); },
                            fnd::bindWeak(this, [success](TopicListViewController& self, std::vector<DraftRecord> drafts) {
                                // Rows are appended in the order of the drafts, because draftCell
                                // and the select callback use the row number as an index into
                                // drafts_.
                                fnd::Value rows = fnd::Value::array();
                                for (const auto& draft : drafts) rows.append(draft.row);
                                // Counted before the move below, after which the vector's size can
                                // no longer be relied on.
                                const auto count = static_cast<int64_t>(drafts.size());
                                // Has to be stored before success runs: that call leads the list
                                // to report its first page, and the report takes the drafts from
                                // here.
                                self.loadedDrafts_ = std::move(drafts);
                                if (success) success(200, "", fnd::Value::dict({{kDraftRowsKey, rows}, {"total", count}}));
                            }));
}

void TopicListViewController::mainTabBarSelectAgain() {
    list_.scrollToTop();
}

TableSection TopicListViewController::postRows() {
    TableSection posts = postRowsSection(list_.pager(), *this, {.fromType = kFromTopicList, .opensAuthor = true});
    // Measured once per row: every insertion lays the whole list out again.
    posts.cachesHeights = true;
    return posts;
}

TableSection TopicListViewController::draftRows() {
    return {.height = [](int64_t, double) { return kDraftRowHeight; },
            .cell = [this](ui::TableView&, ui::IndexPath indexPath) { return draftCell(indexPath.row); },
            .select = [this](ui::TableView&, ui::IndexPath indexPath) {
                if (indexPath.row < 0 || indexPath.row >= list_.count()) return;
                std::optional<DraftRecord> draft;
                // A row with no matching record leaves the optional empty, and the composer is
                // then asked for without a draft. With two drafts, rows 0 and 1 pass theirs on.
                if (static_cast<size_t>(indexPath.row) < drafts_.size()) draft = drafts_[indexPath.row];
                push(env().publishRoutes().draftComposer(draft));
            }};
}

// Makes a new cell on each call instead of reusing one, so no picture or text of another draft has
// to be cleared.
std::shared_ptr<ui::TableViewCell> TopicListViewController::draftCell(int64_t row) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle, kDraftCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // A row outside drafts_ gets a blank cell, which keeps the index below in range.
    if (row < 0 || static_cast<size_t>(row) >= drafts_.size()) return cell;
    const DraftRecord& draft = drafts_[static_cast<size_t>(row)];
    cell->textLabel()->setText(stringValueForKey(draft.row, "titleStr"));
    int pictures = 0, videos = 0;
    for (size_t i = 0; i < draft.imageText.size(); ++i) {
        const ComposerBlock& block = draft.imageText[i];
        const auto* imgs = composerImages(block);
        // Only the first block can supply the thumbnail. A draft whose first block yields no
        // images shows none, even if later blocks have some.
        if (i == 0 && imgs && !imgs->empty()) {
            // The entry is a variant, and one that does not hold a loaded image leaves the cell
            // without a picture.
            if (const auto* picture = std::get_if<ui::ImagePtr>(&imgs->front())) cell->imageView()->setImage(*picture);
        }
        // Counts blocks by type, and other types add to neither number: two picture blocks, one
        // video and one of another type give 2 and 1.
        if (std::holds_alternative<ComposerPicture>(block)) ++pictures;
        else if (std::holds_alternative<ComposerVideo>(block)) ++videos;
    }
    cell->detailTextLabel()->setText("帖子包含图片" + std::to_string(pictures) + "张,视频" + std::to_string(videos) + "段");
    cell->detailTextLabel()->setTextColor(Palette::secondary);
    return cell;
}

}  // namespace zarv
