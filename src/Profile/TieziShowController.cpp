/*
 * Shows one of four kinds of post list through a shared list controller and, for the user's own
 * posts, adds an edit mode that deletes several at once. The opener sets the kind, title and id
 * before viewDidLoad(), which picks the request and the answer's key from the kind. In edit mode
 * toggleRow() keeps each mark twice, in the post's record for drawing and in selectedDic_ for
 * sending, and clearSelection() resets both together. sendDeletion() sends the selected ids,
 * leaves edit mode at once and refreshes the list when the server has answered.
 */
#include "Profile/TieziShowController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Core/PostKindRoute.h"
#include "Core/Post.h"
#include "Widgets/DeletedPostRow.h"
#include "Widgets/PostActions.h"
#include "Widgets/TieziShowCell.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The page-source code of the user's own pages.
constexpr uint64_t kFromSelfPage = 15;

// Names the key under which the answer holds its rows. Kinds 2 and 3 share a request method but
// not a key, so a new kind needs a case here as well as in the request switch, unless its rows
// come under "datas".
const char* rowsKeyOf(int32_t kind) {
    switch (kind) {
        case 1: return "myTopic";
        case 2: return "myColle";
        case 3: return "myPra";
        default: return "datas";
    }
}

}  // namespace

TieziShowController::TieziShowController()
    : list_({.pager = {.emptyState = {.empty = {"无相关信息", "没有搜索到相关帖子"}}}, .insetTop = 0, .progressText = "努力获取中"}) {}
TieziShowController::~TieziShowController() = default;

void TieziShowController::viewDidLoad() {
    // Set here and not in the constructor because the kind is given after construction, and before
    // load() because that is where the list starts to use its options.
    list_.options().pager.rowsKey = rowsKeyOf(typeNum_);
    if (auto bar = headNavigationView()) bar->setTitle(titleStr_);
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {postRows()},
               {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    switch (typeNum_) {
                    case 1: net->zarvWoDeFatieStart(start, size, std::move(success), std::move(failed)); break;
                    case 2: net->zarvWoDeZantieStart(start, size, 1, std::move(success), std::move(failed)); break;
                    case 3: net->zarvWoDeZantieStart(start, size, 2, std::move(success), std::move(failed)); break;
                    case 4: net->newCommunityType(0, idNum_, start, size, std::move(success), std::move(failed)); break;
                    default: break;  // an unknown kind loads nothing
                    }
                },
                .setupTable = [this](QAVTableView& table) {
                    const ui::Rect page = view()->bounds();
                    // The top 65 points are left to the bar. On a page 800 high the table is 735
                    // high, the same height setEditing(false) returns it to.
                    table.setFrame({0, 65, page.width(), page.height() - 65});
                    table.registerCell<TieziShowCell>();
                    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                },
                .firstPageArrived = [this](int64_t, const fnd::Value&) { firstPageArrived(); }});
    // The right button stays hidden until firstPageArrived() finds a post of the user's own to
    // edit.
    setupLightBar(titleStr_)->hideRightBtn(true);

    const ui::Rect page = view()->bounds();
    // The delete bar starts just below the visible page, at y equal to its height, and
    // setEditing() moves it up by its own 64 points.
    bottomView_ = kitView(*view(), {.frame = {0, page.height(), page.width(), 64}, .background = ui::Color::white(0.951),
                                    .id = "myPosts.bottomBar"});
    // A page 400 wide gives a button of (400 - 40) / 3 = 120, which starts at (400 - 120) / 2 =
    // 140 and so sits in the middle.
    const double width = (page.width() - 40) / 3;
    deleteBtn_ = kitButton(*bottomView_, {.frame = {(page.width() - width) / 2, 15, width, 34}, .title = "删除",
                                          .titleColor = ui::Color::white(), .size = 15, .background = ui::Color::red(),
                                          .cornerRadius = 15, .action = fnd::bindWeak(this, &TieziShowController::deleteBtnClick),
                                          .id = "myPosts.delete"});

    observe(PostActions::kDelTopicSuccessNotification, &TieziShowController::topicDeleted);
}

void TieziShowController::firstPageArrived() {
    if (typeNum_ == 1) {
        // Own posts carry their mark; a fresh page starts with none marked and nothing selected.
        for (auto& record : list_.rows().value().mutableItems()) {
            // Each record is rebuilt as a new dictionary that is sure to have the mark. A record's
            // own "isSelect" would be copied over the 0, and the clearSelection() after the loop
            // sets it back.
            auto marked = fnd::Value::dictionary();
            marked.set("isSelect", 0);
            for (const auto& key : record.keys()) marked.set(key, record.get(key));
            record = marked;
        }
        clearSelection();
        // rightShown_ is not reset, so the button is set up once and stays through later
        // refreshes, even one that brings no posts.
        if (!list_.empty() && !rightShown_) {
            rightShown_ = true;
            setRightBtnWithStr(editing_ ? "取消" : "编辑");
        }
    }
}

TableSection TieziShowController::postRows() {
    return {.height = [](int64_t, double) { return 125.0; },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieziShowCell>(path);
                cell->setTag(path.row);
                cell->setTieziShowCellWithDict(list_.row(path.row), typeNum_);
                // A cell made or reused while editing has to take the current mode here, since
                // showMarks() reaches just the cells handed out before the mode changed.
                cell->setSelectMarkShown(editing_);
                // Reused cells come through here many times, and each is remembered once. The
                // references are weak, so the list does not keep a cell alive, and those that have
                // expired are skipped by its readers.
                bool known = false;
                for (auto& c : cellArrayM_)
                    if (c.lock() == cell) known = true;
                if (!known) cellArrayM_.push_back(cell);
                return cell;
            },
            .select = [this](ui::TableView& table, ui::IndexPath path) {
                table.deselectRow(path, true);
                if (editing_) {
                    toggleRow(path.row);
                    return;
                }
                const Post post = list_.row(path.row);
                auto cell = std::dynamic_pointer_cast<TieziShowCell>(table.cellForRow(path));
                // The table may have no cell for the row; the type and the video address then come
                // from the post itself.
                const bool video = (cell ? cell->type() : post.type()) == Post::kVideoPostType;
                push(PostKindRoute::page(env(), post.id(), video, cell ? cell->url() : post.videoURL(), kFromSelfPage));
            }};
}

// --- edit mode

void TieziShowController::setRightBtnWithStr(const std::string& text) {
    auto bar = headNavigationView();
    bar->setupRightStr(text);
    auto btn = bar->headBtnRight();
    btn->setBackgroundColor(Palette::plum);
    // The button ends 10 points before the bar's right edge: on a bar 400 wide it runs from 338 to
    // 390.
    btn->setFrame({bar->bounds().width() - 62, 27.5, 52, 25});
    bar->setupRightEnabled(true);
    bar->hideRightBtn(false);
}

void TieziShowController::btnRight() {
    // Both conditions are needed, because the bar can report a tap for the other kinds or before
    // there is anything to edit.
    if (typeNum_ != 1 || !rightShown_) return;
    setEditing(!editing_);
}

void TieziShowController::showMarks(bool shown) {
    for (auto& weak : cellArrayM_)
        if (auto cell = weak.lock()) cell->setSelectMarkShown(shown);
}

void TieziShowController::setEditing(bool on) {
    // Set before the rest because rows built from now on read it to show or hide their marks.
    editing_ = on;
    showMarks(on);
    setRightBtnWithStr(on ? "取消" : "编辑");
    headNavigationView()->setTitle(on ? "编辑帖子" : "我的晒物");
    // The delete bar slides up over the list's foot while editing, and back below the screen after.
    const double H = view()->bounds().height();
    auto bar = bottomView_;
    auto table = list_.table();
    // On a page 800 high, editing puts the bar at 736 and makes the table 671 high; as the table
    // starts at 65, it ends at 736, where the bar begins. The block holds the two views
    // themselves, so it does not depend on the controller.
    ui::Animation::animateWithDuration(0.25, [bar, table, H, on] {
        ui::Rect f = bar->frame();
        f.origin.y = on ? H - 64 : H;
        bar->setFrame(f);
        ui::Rect t = table->frame();
        t.size.height = on ? H - 129 : H - 65;
        table->setFrame(t);
    });
    // Entering needs no more than this. Leaving also drops the selection, and the reload then
    // draws the rows without marks.
    if (on) return;
    clearSelection();
    list_.table()->reloadData();
}

void TieziShowController::clearSelection() {
    selectedDic_.clear();
    // Records from later pages have no "isSelect" until they are tapped, so those without it are
    // already unmarked and are passed over.
    for (const auto& record : list_.rows().value().items())
        if (record.isDictionary() && record.contains("isSelect")) record.set("isSelect", 0);
    // The buttons are reset directly because this method does not reload the table itself.
    for (auto& weak : cellArrayM_)
        if (auto cell = weak.lock()) cell->selectBtn()->setSelected(false);
}

void TieziShowController::toggleRow(int64_t row) {
    const Post post = list_.row(row);
    if (!post.exists()) return;
    // The record is changed before the reloads, as the cell is filled from it.
    post.value().set("isSelect", post.isSelected() ? 0 : 1);
    list_.table()->reloadRows({ui::IndexPath::forRow(row, 0)}, ui::TableViewRowAnimation::Fade);
    const std::string key = std::to_string(post.id());
    // The map flips along with the record: the first tap on post 42 adds "42" and the second
    // removes it. The key is the id and not the row, since the ids are what sendDeletion() sends.
    if (selectedDic_.count(key)) selectedDic_.erase(key);
    else selectedDic_[key] = row;
    list_.table()->reloadData();
}

void TieziShowController::deleteBtnClick() {
    if (selectedDic_.empty()) {
        showProgressViewWithText("请至少选择一个帖子", kProgressError);
        return;
    }
    auto alert = ui::AlertController::create("您确定删除所选帖子吗", "", ui::AlertController::Style::Alert);
    // The ids are gathered after the user confirms, not when the alert opens.
    alert->addAction({"删除", ui::AlertAction::Style::Destructive,
                      fnd::bindWeak(this, [](TieziShowController& self, const ui::AlertAction&) { self.sendDeletion(); })});
    alert->addAction({"取消", ui::AlertAction::Style::Cancel, nullptr});
    presentViewController(alert, true);
}

void TieziShowController::sendDeletion() {
    std::string tids;
    // The keys are strings, so the ids come out in text order: posts 9 and 10 give "10,9".
    for (const auto& [key, row] : selectedDic_) {
        if (!tids.empty()) tids += ",";
        tids += key;
    }
    env().network()->topicDelTids(
        tids,
        fnd::bindWeak(this, [](TieziShowController& self, int64_t, const std::string&, const fnd::Value&) {
            self.showProgressViewWithText("帖子删除成功", kProgressSuccess);
            self.list_.refresh();
        }),
        nullptr);
    // This has to follow the building of tids, because leaving edit mode empties selectedDic_. It
    // does not wait for the answer; the deleted rows go with the refresh after success.
    setEditing(false);
}

void TieziShowController::topicDeleted(const fnd::Notification& notification) { removeDeletedPostRow(list_, notification); }

}  // namespace zarv
