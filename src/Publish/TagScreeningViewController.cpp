/*
 * Runs a search page whose table has one optional row made from the typed text above the rows
 * found by the server. The kind picks the request, the response key, the placeholder and the
 * wording and effect of the top row, so it has to be set before the view loads. Each change of the
 * text redraws the table and reloads the list, whose request reads the search bar again. Choices
 * and cancelling all end in finish, which calls the opener's completion and leaves closing the
 * page to it.
 */
#include "Publish/TagScreeningViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreeningCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"

namespace zarv {

namespace {

// The values arrive as plain integers through setupScreeningType and setType, which check no
// range; the default branches below also take any other number.
enum TagScreeningType : uint32_t { kScreeningTags = 0, kScreeningItems = 1, kScreeningItemsChooseOnly = 2 };

constexpr const char* kNormalCellIdentifier = "screeningNormalCell";
constexpr ui::Color kHeadColor = Palette::lightBackground;
constexpr double kCancelWidth = 55;

// The response key depends on the kind, so these options fit only the kind they were built for.
// Anything but kind 0 reads its rows from "article", which matches the choice of request in
// viewDidLoad.
ListControllerBase::Options tagScreeningListOptions(uint32_t type) {
    ListControllerBase::Options o;
    o.pager.rowsKey = type == kScreeningTags ? "ts" : "article";
    o.pager.totalKey = "total";
    o.pager.pageSize = TagScreeningViewController::kPageSize;
    o.insetTop = 0;
    o.header = false;
    o.footer = true;
    // Loaded rows belong to section 1, because section 0 is the top row; the sections passed to
    // load must keep that order.
    o.rowsSection = TagScreeningViewController::kResultsSection;
    return o;
}

// The fixed words keep the label's colour; the typed text is drawn in grey 54.
ui::AttributedText topRowAttributed(const std::string& before, const std::string& text, const std::string& after) {
    ui::AttributedText out;
    out.append(before);
    out.append(text, ui::TextAttributes::withColor(greyLevel(54)));
    out.append(after);
    return out;
}

}  // namespace

// The kind is not known yet here, so the list starts with the options for tags and viewDidLoad
// replaces them.
TagScreeningViewController::TagScreeningViewController() : list_(tagScreeningListOptions(kScreeningTags)) {}

void TagScreeningViewController::setupScreeningType(uint32_t type, Completion complete) {
    screeningType_ = type;
    screeningComplete_ = std::move(complete);
}

void TagScreeningViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    // Must come before load. With the constructor's options an item search would look for its rows
    // under "ts" instead of "article". A later change of kind would alter the request but not this
    // key.
    list_.options() = tagScreeningListOptions(screeningType_);
    // Builds the head and the list, then loads the first page.
    list_.load(*this, {topRow(), resultRows()},
               {.request = [this](int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
                    auto net = env().network();
                    // The kind and the text are read when the request is made, so a reload after
                    // typing searches for the new text without any state being passed along.
                    if (screeningType_ == kScreeningTags)
                        net->tagOfficialNname(searchText(), start, std::move(success), std::move(failed));
                    else
                        net->articleOfficialName(searchText(), start, std::move(success), std::move(failed));
                },
                .setupTable = [this](QAVTableView& table) { setupTable(table); }});
    view()->setBackgroundColor(ui::Color::clear());
    if (auto bar = headNavigationView()) bar->setHidden(true);
    // The search bar is created by buildHead, which runs from the setupTable callback given to
    // load, so this line cannot move above that call.
    mySearch_->becomeFirstResponder();
}

void TagScreeningViewController::setupTable(QAVTableView& table) {
    // The head (with the search bar) exists before the first page is asked for.
    buildHead();
    const ui::Rect bounds = view()->bounds();
    // The table takes what the head leaves: in a view 667 points high it starts at 65 and is 602
    // high.
    table.setFrame({0, kHeadHeight, bounds.width(), bounds.height() - kHeadHeight});
    table.setBackgroundColor(ui::Color::white());
    table.registerCell<ScreeningCell>();
    table.registerCell<ui::TableViewCell>(kNormalCellIdentifier);
    table.setTableHeaderView(std::make_shared<ui::View>());
    table.setTableFooterView(std::make_shared<ui::View>());
}

// The bar and the button share one line: at a width of 375 the bar takes 320 points and the button
// the last 55. Both start at 20 and are 44 high, so they end at 64, one point above the head's
// lower edge.
void TagScreeningViewController::buildHead() {
    const double W = view()->bounds().width();
    headView_ = kitView(*view(), {.frame = {0, 0, W, kHeadHeight}, .background = kHeadColor, .id = "page.head"});
    mySearch_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 20, W - kCancelWidth, 44});
    mySearch_->setAccessibilityIdentifier("search.field");
    mySearch_->setBarTintColor(kHeadColor);
    mySearch_->searchField()->setBackgroundColor(ui::Color::white());
    if (screeningType_ == kScreeningTags) mySearch_->setPlaceholder("搜索标签");
    else if (screeningType_ == kScreeningItems) mySearch_->setPlaceholder("搜索物品/品牌/型号");
    // From here on searchText reads the bar, so the starting text has to be copied into it;
    // otherwise the first request would search for an empty text.
    if (!inputText_.empty()) mySearch_->setText(inputText_);
    mySearch_->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    headView_->addSubview(mySearch_);
    cancelButton_ = kitButton(*headView_, {.frame = {W - kCancelWidth, 20, kCancelWidth, 44}, .title = "取消",
                                           .titleColor = Palette::dark, .size = 15,
                                           .action = fnd::bindWeak(this, &TagScreeningViewController::cancelAction),
                                           .id = "search.cancel"});
}

// Falls back to the starting text while the bar does not exist, so the row and text methods can be
// called before the head is built.
std::string TagScreeningViewController::searchText() const { return mySearch_ ? mySearch_->text() : inputText_; }

void TagScreeningViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    if (auto table = list_.table()) table->reloadData();
}

void TagScreeningViewController::searchBarTextDidChange(ui::SearchBar&, const std::string&) {
    // The top row follows the text at once; the answer for an earlier text is dropped by the list.
    if (auto table = list_.table()) table->reloadData();
    list_.reload();
}

void TagScreeningViewController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

// Typed text gives a top row for every kind. With an empty bar only kind 0 has one, and only when
// the page was opened with a text: opened on "abc" and cleared it offers the deletion, opened
// blank it offers nothing.
bool TagScreeningViewController::hasTopRow() const {
    if (!searchText().empty()) return true;
    return screeningType_ == kScreeningTags && !inputText_.empty();
}

ui::AttributedText TagScreeningViewController::topRowAttributedText() const {
    const std::string text = searchText();
    switch (screeningType_) {
    case kScreeningTags:
        // An empty text gets here from the table only when hasTopRow has allowed the deletion row.
        return text.empty() ? ui::AttributedText("删除标签") : topRowAttributed("增加标签: ", text, "");
    case kScreeningItems: return topRowAttributed("增加物品: ", text, "");
    default:
        // The wording follows the list's present rows, so it can change between two redraws while
        // the text stays the same.
        return list_.empty() ? topRowAttributed("未找到 ", text, " 的相关物品")
                                  : topRowAttributed("请选择 ", text, " 的相关物品");
    }
}

TableSection TagScreeningViewController::topRow() {
    // The count is worked out again whenever the table asks, so the reloadData calls in the search
    // bar handlers are enough to make the row appear, change or vanish.
    return {.rows = [this] { return hasTopRow() ? int64_t{1} : int64_t{0}; },
            .height = [](int64_t, double) { return kRowHeight; },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<ScreeningCell>(path);
                cell->setBackgroundColor(ui::Color::white());
                cell->contentLab()->setAttributedText(topRowAttributedText());
                return cell;
            },
            .select = [this](ui::TableView&, ui::IndexPath) {
                view()->endEditing(true);
                chooseTopRow();
            }};
}

// Gives no row count of its own: the list's rowsSection option names this section as the one
// holding the loaded rows.
TableSection TagScreeningViewController::resultRows() {
    return {.height = [](int64_t, double) { return kRowHeight; },
            .cell = [this](ui::TableView& table, ui::IndexPath path) {
                auto cell = table.dequeueReusableCell(kNormalCellIdentifier);
                cell->setBackgroundColor(ui::Color::white());
                cell->textLabel()->setTextColor(greyLevel(23));
                cell->textLabel()->setText(list_.row(path.row).name());
                return cell;
            },
            .select = [this](ui::TableView&, ui::IndexPath path) {
                view()->endEditing(true);
                // The tapped index is checked against the current rows, as a reload may have
                // changed them.
                if (path.row >= 0 && path.row < list_.count()) chooseTag(list_.row(path.row));
            }};
}

void TagScreeningViewController::chooseTag(const RelatedItem& tag) { finish(true, tag.id(), tag.name(), tag.head()); }

// Repeats the hasTopRow test, so an empty text can reach finish only as the deletion of a tag and
// never adds an item with an empty name.
void TagScreeningViewController::chooseTopRow() {
    if (!hasTopRow()) return;
    const std::string text = searchText();
    switch (screeningType_) {
    // Id 0 marks a tag that was typed and not picked from the server's rows.
    case kScreeningTags: finish(true, 0, text, ""); break;  // an empty text deletes the tag
    case kScreeningItems: addArticle(text); break;
    default: break;  // kind 2 only says whether anything matched
    }
}

// The completion runs only after the server has accepted the name. On success the server's message
// stays up for 2 seconds and then finish gets the id and name from the answer, which may differ
// from what was typed. On failure the progress view goes away and the page stays open for another
// try.
void TagScreeningViewController::addArticle(const std::string& name) {
    insertProgressViewForText("增在增加物品");
    env().network()->articleAddArticleName(
        name,
        fnd::bindWeak(this, [](TagScreeningViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.editProgressViewForText(stringValueForKey(data, "c"), kProgressSuccess);
            const RelatedItem item(data);
            const int64_t id = item.id();
            const std::string added = item.name();
            // The id and name are captured as copies because this block runs after the answer's
            // callback has returned.
            self.removeProgressViewForAfterDelay(2.0, fnd::bindWeak(&self, [id, added](TagScreeningViewController& page) {
                                                     page.finish(true, id, added, "");
                                                 }));
        }),
        fnd::bindWeak(this, [](TagScreeningViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.removeProgressView();
        }));
}

void TagScreeningViewController::cancelAction() {
    view()->endEditing(true);
    // The first argument is what tells cancelling from deleting a tag: both pass id 0 and an empty
    // name, but the deletion passes true.
    finish(false, 0, "", "");
}

// Without a completion nothing happens and the page stays on the screen.
void TagScreeningViewController::finish(bool done, int64_t tagid, const std::string& name, const std::string& head) {
    // A copy: the opener's block may take the page down and clear the completion.
    if (auto completion = screeningComplete_) completion(done, tagid, name, head);
}

}  // namespace zarv
