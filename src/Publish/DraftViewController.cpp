/*
 * Shows the stored backup in a table, opens it in the composer on a tap and clears the store on
 * request. The page sets up its bar, table and empty state, then reads the records on a worker
 * queue and takes them over in one callback. The table callbacks answer from messageArray_, so
 * each change to that list is followed by a reload.
 */
#include "Publish/DraftViewController.h"

#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "Core/DraftTopic.h"
#include "Publish/SendTopicViewController.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ShowConfirm.h"
#include "Widgets/TableOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/SerialQueue.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// The queue the backups are read on, off the main thread.
fnd::SerialQueue& draftDraftsReadQueue() {
    // A function static belongs to no page, so a read under way does not depend on the page
    // staying open.
    static fnd::SerialQueue queue("com.QAV.ZarV.DraftBox.read");
    return queue;
}

}  // namespace

void DraftViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupViews();
}

void DraftViewController::setupViews() {
    if (auto bar = setupLightBar("备份箱")) {
        bar->setupRightStr("清空备份箱");
        bar->setupRightEnabled(true);
    }
    myTableView_ = pageTable(*this, {.id = "page.list", .footer = std::make_shared<ui::View>(), .insetTop = 65,
                                     .startAtTop = true, .place = TablePlace::BelowBar});
    emptyState_ = EmptyState(fnd::weakSelfAs<QAVBaseViewController>(this),
                             {.waiting = {"无相关信息", "尚无相关备份内容"}, .look = EmptyState::Look::Plain});
    // The waiting state starts before the read is queued, so that loaded() in the callback comes
    // after it.
    emptyState_.begin();
    loadDrafts();
}

void DraftViewController::loadDrafts() {
    // Read into a local list off the main thread; the page takes it on the main loop.
    auto done = fnd::bindWeak(this, [](DraftViewController& self, std::vector<DraftRecord> records) {
        // The list is replaced before reloadData, since the row count and the cells are taken from
        // it.
        self.messageArray_ = std::move(records);
        self.emptyState_.loaded(self.messageArray_.empty());
        self.myTableView_->reloadData();
    });
    // loadDraftTopic blocks its caller until the database queue is done, hence the worker. The
    // captured pointer keeps the manager alive until the read ends.
    draftDraftsReadQueue().async([drafts = env().drafts()] { return drafts->loadDraftTopic(); }, done);
}

// A copy with a cover, one text, one picture and one video gives 2 pictures and 1 video.
std::string DraftViewController::detailText(const DraftRecord& record) {
    int pictures = 0, videos = 0;
    for (const auto& block : record.imageText) {
        if (std::holds_alternative<ComposerPicture>(block)) ++pictures;
        if (std::holds_alternative<ComposerVideo>(block)) ++videos;
    }
    return "帖子包含图片" + std::to_string(pictures) + "张,视频" + std::to_string(videos) + "段";
}

std::shared_ptr<ui::TableViewCell> DraftViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle, kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    const auto index = static_cast<size_t>(indexPath.row);
    if (index >= messageArray_.size()) return cell;
    const DraftRecord& record = messageArray_[index];
    cell->textLabel()->setText(DraftTopic(record.row).title());
    cell->detailTextLabel()->setText(detailText(record));
    cell->detailTextLabel()->setTextColor(ui::Color::rgba(0.6, 0.6, 0.6));
    // Only the first block can supply the thumbnail, which is where loadDraftTopic puts the cover.
    // An asset or identifier text there shows no image. The size test prevents a division by zero;
    // a 1200 × 800 cover becomes 105 × 70.
    if (const auto* imgs = record.imageText.empty() ? nullptr : composerImages(record.imageText.front()); imgs && !imgs->empty())
        if (const auto* image = std::get_if<ui::ImagePtr>(&imgs->front()); image && *image)
            if (const ui::Size size = (*image)->size(); size.width > 0 && size.height > 0)
                // The cover as a thumbnail of the row's height, in the screen's pixels.
                cell->imageView()->setImage((*image)->scaledTo({(kRowHeight - 10) * size.width / size.height, kRowHeight - 10},
                                                               ui::Screen::main().scale()));
    return cell;
}

void DraftViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    const auto index = static_cast<size_t>(indexPath.row);
    if (index >= messageArray_.size()) return;
    auto composer = std::make_shared<SendTopicViewController>();
    // Handed over before the push, so the composer has its draft by the time it is shown.
    composer->setDraftTopicMessage(messageArray_[index]);
    push(composer);
}

void DraftViewController::btnRight() {
    showConfirm("清空备份箱", "清空备份箱后内容无法恢复", "清空", fnd::bindWeak(this, &DraftViewController::clearDrafts));
}

void DraftViewController::clearDrafts() {
    // Returns only after the rows and files have been dealt with, so the list is emptied after the
    // store.
    env().drafts()->deleteDraftAllMessage();
    messageArray_.clear();
    emptyState_.changed(true);
    myTableView_->reloadData();
}

}  // namespace zarv
