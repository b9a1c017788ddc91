/*
 * Runs a composer page on which a topic is put together from text, picture and video blocks. The
 * blocks live in model_: pickers and the inline editor hand it their results, it reports each
 * change to blocksChanged, and that alters the matching table row. Title and cover sit in the
 * table's header, category and related items in its footer, and all of it is gathered by btnRight
 * for the topic sender. textInputComplete_ is set just while the inline editor is open, and the
 * keyboard notices open and close that editor. The views must be built before a setup method fills
 * them, because those methods write straight into the labels and the header.
 */
#include "Publish/SendTopicViewController.h"

#include <algorithm>
#include <cmath>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Core/DraftTopic.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/RelatedItem.h"
#include "Core/TopicCategory.h"
#include "Core/Video.h"
#include "Category/ColorHex.h"
#include "Category/Overloaded.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewAddition.h"
#include "Core/Routes.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/TagImageView.h"
#include "Widgets/ViewOptions.h"
#include "Publish/DraftViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Publish/SendTopicImageCell.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendTopicTextCell.h"
#include "Publish/SendTopicVideoCell.h"
#include "Publish/TabListSelectViewController.h"
#include "Publish/VideoShotMainViewController.h"
#include "Widgets/PopToNearest.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/ShowConfirm.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/PlayerLayer.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The table and the raised editor both start at this y, which leaves the bar uncovered.
constexpr double kSendTopicBarHeight = 65;
// The title's hairline ends at 64, so the cover starts 10 below it. The header is coverHeight_ +
// 84 high, which leaves 10 under the cover as well: 74 + cover + 10.
constexpr double kCoverTop = 74;
constexpr const char* kPageTitle = "发布正文";
constexpr const char* kSendTitle = "发帖";
// Doubles as state: btnRight compares the button's current title with this text to choose between
// closing the editor and sending.
constexpr const char* kDoneTitle = "完成";
constexpr const char* kNoCategoryText = "选择分类";

// The pages at which leaving the composer may stop; finishComposing uses this as its test while it
// looks back through the open pages.
bool isReturnPage(const std::shared_ptr<ui::ViewController>& page) {
    using Kind = Routes::PageKind;
    return Routes::isPage(page, Kind::Post) || Routes::isPage(page, Kind::TopicSpecial) || Routes::isPage(page, Kind::Circles) ||
           dynamic_cast<DraftViewController*>(page.get()) || Routes::isPage(page, Kind::DraftsList);
}

// Holds a single asset, so picking five pictures gives five blocks and five rows, each of which
// can be removed or replaced by itself.
ComposerBlock assetBlock(const svc::PhotoAssetPtr& asset) { return ComposerPicture{{asset}, 0, {}, {}}; }

}  // namespace

SendTopicViewController::SendTopicViewController() = default;

// The page can be released without going through finishComposing, so playback is stopped here too.
SendTopicViewController::~SendTopicViewController() {
    if (videoPlayer_) videoPlayer_->pause();
}

// --- Page load -----------------------------------------------------------------------------

void SendTopicViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar(kPageTitle)) {
        bar->setupRightEnabled(true);
    }
    setRightTitle(kSendTitle);
    // A keyboard raised on another page, such as the text input page, can send these notices as
    // well. Both handlers therefore return early unless textInputComplete_ shows that this page's
    // own editor is open.
    observe(ui::Keyboard::kWillShowNotification, &SendTopicViewController::sendTopicViewControllerKeyboardWillShow);
    observe(ui::Keyboard::kWillHideNotification, &SendTopicViewController::sendTopicViewControllerKeyboardWillHide);
    // Has to come before the setup methods below, which use titleLab_, tagLab_ and the header view
    // without checking them.
    buildViews();

    // Bound weakly, so the model, which the page owns, does not keep the page alive in turn.
    model_.setObserver(fnd::bindWeak(this, &SendTopicViewController::blocksChanged));
    model_.startNew();
    // A draft takes precedence over a post to edit, and a new topic is what remains when neither
    // is there.
    if (draftTopicMessage_)
        setupDraftTopic();
    else if (editTopicMessage_.exists())
        setupEditTopic();
    else
        setupCreateTopic();
    // Whatever the chosen setup put into the model is shown in one go here.
    myTableView_->reloadData();
    // Listens by name rather than for one player, because createVideoPlayer also posts this notice
    // by hand to reset the rows before a new video.
    observe(media::AVPlayer::kDidPlayToEndTimeNotification, &SendTopicViewController::playerItemDidPlayToEnd);
}

// Also runs when a picker is pushed on top. It only pauses: the picture layer stays on its cell,
// whereas clearPlaying takes it off as well.
void SendTopicViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    if (videoPlayer_) videoPlayer_->pause();
}

void SendTopicViewController::buildViews() {
    const ui::Rect bounds = view()->bounds();
    myTableView_ =
        std::make_shared<ui::TableView>(ui::Rect{0, kSendTopicBarHeight, bounds.width(), bounds.height() - kSendTopicBarHeight});
    myTableView_->setAccessibilityIdentifier("page.list");
    myTableView_->setBackgroundColor(ui::Color::white());
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // cellForRow dequeues by these types, so they have to be known to the table before it asks for
    // a row.
    registerCells<SendTopicTextCell, SendTopicImageCell, SendTopicVideoCell>(*myTableView_);
    // The page owns the table, so the table gets weak references back; strong ones would keep both
    // alive for good.
    myTableView_->setDataSource(fnd::weakSelfAs<ui::TableViewDataSource>(this));
    myTableView_->setTableDelegate(fnd::weakSelfAs<ui::TableViewDelegate>(this));
    // Placed under the bar so that rows and the header never draw over it.
    view()->insertSubviewBelow(myTableView_, headNavigationView());

    buildHeadView();
    buildFootView();
    // Reads the height of articles_, which buildFootView creates as its last step. The header is
    // attached later, by the layoutHead call in each setup method.
    layoutFoot();
}

// The header: the title line, then the cover.
void SendTopicViewController::buildHeadView() {
    const double W = myTableView_->bounds().width();
    tableViewHeadView_ = makeKitView({.frame = {0, 0, W, 84}, .background = ui::Color::white(), .id = "list.head"});
    // The icon and the "标题" mark start at the same x and share the place left of the title;
    // showTitle shows one and hides the other.
    tImageView_ = kitImageView(*tableViewHeadView_, {.frame = {10, 30, 16, 16}, .image = ui::Image::named("发帖文字"),
                                                     .id = "composer.titleIcon"});
    tLab_ = kitLabel(*tableViewHeadView_, {.frame = {10, 28, 30, 20}, .size = 14, .weight = FontWeight::Bold, .color = Palette::dark,
                                          .text = "标题"});
    tLab_->setHidden(true);
    // The left edge moves with titleLabSpace_ while the right edge stays at W − 20, since the same
    // amount is taken off the width: (26 + s) + (W − 46 − s).
    titleLab_ = kitLabel(*tableViewHeadView_, {.frame = {26 + titleLabSpace_, 28, W - 46 - titleLabSpace_, 20}, .size = 14,
                                              .color = greyLevel(157), .text = kNoTitleText, .id = "composer.title"});
    // The tap recognizer added next can work only if the label accepts touches.
    titleLab_->setUserInteractionEnabled(true);
    titleLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](SendTopicViewController& self, ui::GestureRecognizer&) { self.actionTitleLab(); })));
    tableViewHeadView_->addSubview(lineViewForColor(Palette::hairline, {10, 63.5, W - 20, 0.5}));
}

// The footer: the three ways to add a block, the category, the related items.
void SendTopicViewController::buildFootView() {
    const double W = myTableView_->bounds().width();
    // The parts are stacked by fixed numbers: add buttons from 10 to 60, category from 71 to 120,
    // item button from 121 to 170. Moving one means moving those below it.
    tableViewFootView_ = makeKitView({.frame = {0, 0, W, kFootBaseHeight}, .background = ui::Color::white(),
                                      .id = "list.foot"});
    auto& foot = *tableViewFootView_;
    // The white buttons of the footer: a grey title of 13 points, maybe a mark beside it.
    auto footButton = [&](ui::Rect frame, const char* title, const char* image, void (SendTopicViewController::*action)(),
                          const char* id) {
        return kitButton(foot, {.frame = frame, .title = title, .titleColor = Palette::dark, .size = 13,
                                .background = ui::Color::white(), .image = *image ? ui::Image::named(image) : nullptr,
                                .action = fnd::bindWeak(this, action), .id = id});
    };
    const double third = W / 3;
    inputTextBtn_ = footButton({0, 10, third, 50}, "正文", "发帖文字", &SendTopicViewController::actionInputText, "composer.addText");
    inputImgBtn_ = footButton({third, 10, third, 50}, "图片", "发帖图片", &SendTopicViewController::actionInputImg, "composer.addPicture");
    inputVideoBtn_ = footButton({2 * third, 10, third, 50}, "视频", "发帖视频", &SendTopicViewController::actionInputVideo,
                                "composer.addVideo");
    foot.addSubview(lineViewForColor(Palette::hairline, {0, 70, W, 0.5}));

    // The category row: its caption and the chosen name inside the button.
    tagsBtn_ = kitButton(foot, {.frame = {0, 71, W, 49}, .action = fnd::bindWeak(this, &SendTopicViewController::actionTags),
                                .id = "composer.category"});
    kitLabel(*tagsBtn_, {.frame = {10, 14, 80, 20}, .size = 14, .color = Palette::dark, .text = "分类标签"});
    // Starts with the hint. The setup methods and actionTags overwrite the text, but the category
    // that gets sent is tabid_, not this label.
    tagLab_ = kitLabel(*tagsBtn_, {.frame = {100, 14, W - 130, 20}, .size = 14, .color = greyLevel(157),
                                   .alignment = ui::TextAlignment::Right, .text = kNoCategoryText, .id = "composer.categoryName"});
    foot.addSubview(lineViewForColor(Palette::hairline, {0, 120, W, 0.5}));

    zarvBtn_ = footButton({0, 121, W, 49}, "+ 关联相关物品", "", &SendTopicViewController::actionZarv, "composer.addItem");
    // Begins with no height directly under the item button, 121 + 49 = 170. The list receives
    // layoutFoot as its callback so that the footer can follow its height.
    articleView_ = kitView(foot, {.frame = {0, 170, W, 0}, .clips = true, .id = "composer.relatedItems"});
    articles_ = RelatedItemList::create(articleView_, fnd::bindWeak(this, &SendTopicViewController::layoutFoot));
}

void SendTopicViewController::setRightTitle(const std::string& title) {
    auto bar = headNavigationView();
    if (!bar) return;
    bar->setupRightStr(title);
    // On a bar 375 wide the button runs from 315 to 365, which leaves 10 at the right edge.
    bar->headBtnRight()->setFrame({bar->bounds().width() - 60, 30, 50, 25});
}

// Created on first use and then kept. setupCover calls this even to hide the cover, so the view
// exists in the header once a setup method has run.
const std::shared_ptr<TagImageView>& SendTopicViewController::topicHeadImageV() {
    if (!topicHeadImageV_) {
        const double W = tableViewHeadView_->bounds().width();
        topicHeadImageV_ = TagImageView::create({10, kCoverTop, W - 20, (W - 20) * kCoverRatio});
        topicHeadImageV_->setClipsToBounds(true);
        tableViewHeadView_->addSubview(topicHeadImageV_);
    }
    return topicHeadImageV_;
}

// Expects coverHeight_ and titleLabSpace_ to be current: setupCover changes only the first and
// showTitle the second, so a caller of setupCover must call this afterwards.
void SendTopicViewController::layoutHead() {
    const double W = tableViewHeadView_->bounds().width();
    titleLab_->setFrame({26 + titleLabSpace_, 28, W - 46 - titleLabSpace_, 20});
    tableViewHeadView_->setFrame({0, 0, W, coverHeight_ + 84});
    // The view is handed over again after each resize, as in layoutFoot, so that the table places
    // its rows by the new height.
    myTableView_->setTableHeaderView(tableViewHeadView_);
}

void SendTopicViewController::layoutFoot() {
    const double W = tableViewFootView_->bounds().width();
    tableViewFootView_->setFrame({0, 0, W, kFootBaseHeight + articles_->height()});
    myTableView_->setTableFooterView(tableViewFootView_);
}

// A set title shows in dark grey after the "标题" mark; the hint shows in light grey after the
// text mark.
void SendTopicViewController::showTitle(bool set, const std::string& text) {
    // The label holds either a title or the hint, and this flag is what tells them apart. btnRight
    // and actionTitleLab ask it instead of comparing texts.
    titleSet_ = set;
    titleLab_->setTextColor(greyLevel(set ? 96 : 157));
    // With 30 the title starts at 56, clear of the mark that ends at 40; with 10 it starts at 36,
    // clear of the icon that ends at 26.
    titleLabSpace_ = set ? 30 : 10;
    tImageView_->setHidden(set);
    tLab_->setHidden(!set);
    titleLab_->setText(text);
    layoutHead();
}

void SendTopicViewController::setupCover(bool shown) {
    const double W = tableViewHeadView_->bounds().width();
    // A hidden cover counts as height 0, which brings the header back to its bare 84 points at the
    // next layoutHead.
    coverHeight_ = shown ? (W - 20) * kCoverRatio : 0;
    // Fetched before the edit button is made: the cover is then the earlier subview, and the
    // button lies on top of it.
    auto cover = topicHeadImageV();
    cover->setFrame({10, kCoverTop, W - 20, coverHeight_});
    cover->setHidden(!shown);
    // The button is made once, the first time a cover is shown; later calls only move it and show
    // or hide it.
    if (shown && !editHeadBtn_) {
        auto edit = fnd::bindWeak(this, &SendTopicViewController::editTopicHeadImage);
        editHeadBtn_ = kitButton(*tableViewHeadView_, {.frame = {0, 0, 40, 40}, .background = ui::Color::clear(),
                                                       .image = ui::Image::named("发帖编辑"), .action = edit, .id = "composer.coverEdit"});
    }
    if (editHeadBtn_) {
        // Puts the button 10 points inside the cover's lower right corner. With W = 375 it spans x
        // from 315 to 355, and the cover ends at 365.
        editHeadBtn_->setFrame({W - 10 - 50, kCoverTop + coverHeight_ - 50, 40, 40});
        editHeadBtn_->setHidden(!shown);
    }
}

// --- Modes -----------------------------------------------------------------------------------

void SendTopicViewController::setupCreateTopic() {
    // A null or empty headImage_ leaves the header without a cover. editTopicHeadImage also comes
    // here after a cut, whatever the mode, because headImage_ then holds the cover to show.
    const bool shown = headImage_ && !headImage_->empty();
    setupCover(shown);
    if (shown) {
        topicHeadImageV()->setImage(headImage_);
        if (headTagMessage_.value().isArray()) topicHeadImageV()->setTagModels(headTagMessage_.value());
    }
    if (!preTopicTitle_.empty()) showTitle(true, preTopicTitle_);
    layoutHead();
}

void SendTopicViewController::setupEditTopic() {
    const Post& post = editTopicMessage_;
    // An id of 0 or less leaves tabid_ as it was.
    if (post.tabId() > 0) tabid_ = post.tabId();
    if (const std::string name = post.tabName(); !name.empty()) {
        tagLab_->setText(name);
        tagLab_->setTextColor(greyLevel(54));
    }
    setupCover(false);
    // A picture first is the cover, already on the server.
    const RecordList<PostBlock> body = post.blocks();
    // Only a picture in the very first place serves as cover. A post that opens with text or a
    // video has none, even if pictures follow.
    const bool cover = body.size() > 0 && body.at(0).kind() == BlockKind::Picture;
    if (cover) {
        const Picture pic = body.at(0).picture();
        setupCover(true);
        // Keeps the server's id of the cover, so the sender can be told which existing picture is
        // meant although headImage_ is not set here.
        editHeadMID_ = pic.mid();
        topicHeadImageV()->setImageURLStr(pic.img());
        if (headTagMessage_.value().isArray()) topicHeadImageV()->setTagModels(headTagMessage_.value());
    }
    // The flag tells the model that the first block is already shown in the header.
    model_.loadPost(body, cover);
    layoutHead();
    // An edited post without a cover id gets −1. The value 0 is what setupDraftTopic and
    // editTopicHeadImage store when headImage_ carries the cover, so the two cases stay distinct
    // for the sender.
    if (editHeadMID_ == 0) editHeadMID_ = -1;
    if (const std::string title = post.title(); !title.empty()) showTitle(true, title);
    // The related items come through a separate request. Until its reply has added some, or the
    // user has, btnRight stops at its check for an empty list. The weak binding drops a reply that
    // comes after the page is gone.
    env().network()->topicAllArticleTid(
        post.id(),
        fnd::bindWeak(this, [](SendTopicViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            if (!data.isArray()) return;
            for (const RelatedItem item : RecordList<RelatedItem>(data)) self.addNewArticleNuber(item.id(), item.name(), item.head());
        }),
        {});
}

void SendTopicViewController::setupDraftTopic() {
    // viewDidLoad calls this only after finding draftTopicMessage_ set, so it is used here without
    // a check.
    const DraftRecord& copy = *draftTopicMessage_;
    const DraftTopic draft(copy.row);
    sendType_ = static_cast<int32_t>(draft.topicType());
    if (draft.tabId() > 0) tabid_ = draft.tabId();
    if (const std::string name = draft.tabName(); !name.empty()) tagLab_->setText(name);
    setupCover(false);
    // Null means the copy has no usable cover; the header then stays bare and the model is told so
    // below.
    const ui::ImagePtr cover = ComposerModel::storedCover(copy.imageText);
    if (cover) {
        setupCover(true);
        // Unlike a cover from a post, this one exists as a local picture. It goes into headImage_
        // for sending, with 0 as its id.
        setHeadImage(cover);
        topicHeadImageV()->setImage(headImage_);
        editHeadMID_ = 0;
    }
    model_.loadCopy(copy.imageText, cover != nullptr);
    layoutHead();
    if (const std::string title = draft.title(); !title.empty()) showTitle(true, title);
}

// --- Rows ------------------------------------------------------------------------------------

double SendTopicViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    // The model measures the block itself, so a height can be given before any cell exists for the
    // row.
    return model_.height(static_cast<size_t>(indexPath.row), myTableView_->bounds().width(), ui::Screen::main().bounds().size);
}

std::shared_ptr<ui::TableViewCell> SendTopicViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const auto index = static_cast<size_t>(indexPath.row);
    // A negative row turns into a huge size_t, so this one check covers both ends. A blank cell is
    // returned because the table needs some cell.
    if (index >= model_.size()) return std::make_shared<ui::TableViewCell>();
    const bool f = model_.lastIsText(index);
    // Serves both the hint and real text. Cells are reused, so colour and line are set on each
    // call; otherwise a text row could keep the grey of a former hint.
    const auto textRow = [&](const std::string& text, bool placeholder) -> std::shared_ptr<ui::TableViewCell> {
        auto cell = tableView.dequeue<SendTopicTextCell>(indexPath);
        cell->setupSendTopicTextCell(text);
        cell->contentLab()->setTextColor(greyLevel(placeholder ? 157 : 32));
        // The hint's line depends on the model's head image, while that of a text row is hidden
        // when f is true.
        cell->lineView()->setHidden(placeholder ? !model_.headImage() : f);
        return cell;
    };
    // There is no catch-all branch, so a new kind of block added to the variant will not compile
    // until it has a row here.
    return std::visit(
        Overloaded{[&](const ComposerPlaceholder& b) { return textRow(b.text, true); },
                   [&](const ComposerText& b) { return textRow(b.text, false); },
                   [&](const ComposerPicture& b) -> std::shared_ptr<ui::TableViewCell> {
                       auto cell = tableView.dequeue<SendTopicImageCell>(indexPath);
                       cell->setupSendTopicImageCell(b.imgs, f);
                       return cell;
                   },
                   [&](const ComposerVideo& b) -> std::shared_ptr<ui::TableViewCell> {
                       auto cell = tableView.dequeue<SendTopicVideoCell>(indexPath);
                       cell->setupSendTopicVideoMessage(Video(b.video), f);
                       // The cell stores this block, so a strong reference to the cell inside it
                       // would make the cell keep itself alive. Both page and cell are therefore
                       // bound weakly.
                       cell->setupWillPlayVideo(fnd::bindWeak(
                           this, cell.get(), [](SendTopicViewController& self, SendTopicVideoCell& c, const Video& video) {
                               self.createVideoPlayer(c, video);
                           }));
                       return cell;
                   }},
        model_.blocks()[index]);
}

// --- Editing ---------------------------------------------------------------------------------

void SendTopicViewController::popTo(const ui::ViewController* page) {
    auto nav = navigationController();
    if (!nav) return;
    for (const auto& p : nav->viewControllers()) {
        // The pointer is compared and never dereferenced, so callbacks may hold a bare address of
        // a page. If that page is no longer in the stack, nothing is popped.
        if (p.get() == page) {
            nav->popToViewController(p, true);
            return;
        }
    }
}

void SendTopicViewController::insertMessageDic(ComposerBlock block) { model_.append(std::move(block)); }

// The one place where block changes become row changes. Each report concerns a single row, and its
// index is used as the row number, so the table must be updated for each report to stay in step.
void SendTopicViewController::blocksChanged(const ComposerModel::Change& change) {
    using Type = ComposerModel::Change::Type;
    const auto row = ui::IndexPath::forRow(static_cast<int64_t>(change.index), 0);
    switch (change.type) {
    // The hint occupies a row like any block, so its going needs a deletion of its own.
    case Type::PlaceholderDropped:
        myTableView_->deleteRows({row}, ui::TableViewRowAnimation::None);
        break;
    case Type::Appended:
        myTableView_->insertRows({row}, ui::TableViewRowAnimation::None);
        // Selecting with the Bottom position scrolls the new row into view.
        myTableView_->selectRow(row, true, ui::TableViewScrollPosition::Bottom);
        break;
    case Type::Replaced:
        myTableView_->reloadRows({row}, ui::TableViewRowAnimation::None);
        break;
    case Type::Removed:
        myTableView_->deleteRows({row}, ui::TableViewRowAnimation::Automatic);
        break;
    }
}

void SendTopicViewController::actionInputText() {
    auto input = std::make_shared<TextInputViewController>();
    input->setupTextInputComplete(fnd::bindWeak(this, [](SendTopicViewController& self, const std::string& text) {
                                      // Finishing with nothing typed adds no row.
                                      if (!text.empty()) self.insertMessageDic(ComposerText{text});
                                  }),
                                  std::string("增加正文"), std::string(kDoneTitle));
    push(input);
}

void SendTopicViewController::actionInputImg() {
    auto picker = std::make_shared<PhotoSelectViewController>();
    picker->setMaxSelectCount(64);
    picker->setTitleString("选择图片");
    // Serves only as the address popTo looks for; the page itself is reached through the weak
    // binding.
    const ui::ViewController* self = this;
    // The handlers are, in order, for one picked asset, for giving up and for several assets. Each
    // returns to this page by itself.
    picker->setPhotoSelectViewControllerSuccessAsset(
        fnd::bindWeak(this, [self](SendTopicViewController& page, ui::ImagePtr, const PHAsset& asset) {
            page.insertMessageDic(assetBlock(asset));
            page.popTo(self);
        }),
        fnd::bindWeak(this, [self](SendTopicViewController& page) { page.popTo(self); }),
        fnd::bindWeak(this, [self](SendTopicViewController& page, const std::vector<PHAsset>& assets) {
            // Blocks are added in the order of the list, and the return comes once, after the last
            // one.
            for (const auto& asset : assets) page.insertMessageDic(assetBlock(asset));
            page.popTo(self);
        }));
    push(picker);
}

// Stores the cover as a JPEG in the upload folder and returns its bare name, which goes into the
// video's record. A null cover gives an empty file under that name.
std::string SendTopicViewController::writeVideoCover(const ui::ImagePtr& cover) {
    const auto folder = CacheManager::upLoadFileFolder();
    fnd::Files::ensureDirectory(folder);
    // Whole seconds in milliseconds; raised until the name is free, so two covers of one second
    // keep apart.
    int64_t t = timeStamp();
    // With this overload a failed lookup counts as "not there" instead of throwing, which ends the
    // search. If 1700000005000 is taken, the name becomes 1700000005001.
    std::error_code ec;
    while (std::filesystem::exists(folder / std::to_string(t), ec)) ++t;
    const std::string name = std::to_string(t);
    const std::string bytes = cover ? cover->jpegData(0.9) : std::string();
    if (!fnd::Files::writeFileAtomically(folder / name, bytes)) fnd::Log::info("video cover not written");
    // Remembered so that deleteUnsentFiles can remove the file if the topic is given up.
    madeCovers_.push_back(name);
    return name;
}

// The caller's function decides whether the new block is appended or replaces another. It receives
// the page as an argument, so it needs no reference of its own that could keep the page alive.
void SendTopicViewController::openVideoPage(std::function<void(SendTopicViewController&, ComposerBlock)> use) {
    auto shot = std::make_shared<VideoShotMainViewController>();
    shot->setReturnMessage(fnd::bindWeak(this, [use](SendTopicViewController& self, const std::string& fileName, ui::ImagePtr cover) {
        // Without a file name there is no video: no cover is written and no block is made.
        if (fileName.empty()) return;
        const std::string name = self.writeVideoCover(cover);
        self.madeVideos_.push_back(fileName);
        // Without a cover the record still carries w and h, both as 0.
        const ui::Size size = cover ? cover->size() : ui::Size{0, 0};
        // The url is a bare file name at this point; videoAddress turns it into something playable
        // only when the icon is tapped.
        use(self, ComposerVideo{fnd::Value::dict(
                       {{"url", fileName}, {"pic", fnd::Value::dict({{"img", name}, {"w", size.width}, {"h", size.height}})}})});
    }));
    push(shot);
}

void SendTopicViewController::actionInputVideo() {
    openVideoPage([](SendTopicViewController& self, ComposerBlock b) { self.insertMessageDic(std::move(b)); });
}

void SendTopicViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const auto index = static_cast<size_t>(indexPath.row);
    if (index >= model_.size()) return;
    // Media rows offer a sheet to delete or replace; other rows open the inline editor over
    // themselves.
    if (model_.isMedia(index)) {
        // The sheet's delegate call passes only a button index, so the row is kept here for it.
        sheetRow_ = index;
        auto sheet = ui::ActionSheet::create("操作", fnd::weakSelfAs<ui::ActionSheetDelegate>(this), "取消",
                                             "", {"删除", "更换"});
        sheet->showInView(view());
        return;
    }

    const ui::Rect row = tableView.rectForRow(indexPath);
    // Turns the row's place in the table's content into a place on the page. With the table at 65,
    // a row at 200 and a scroll offset of 50, the editor starts at 65 + 200 − 50 + 1 = 216.
    const ui::Rect rect{0, tableView.frame().y() + row.y() - tableView.contentOffset().y + 1, view()->bounds().width(),
                        row.height() - 5};
    if (auto bar = headNavigationView()) bar->setTitle("增加正文");
    // Copied by value because the editor closes later; closeParagraph then receives the block as
    // it was on opening, together with its index.
    const ComposerBlock original = model_.blocks()[index];
    willShowTextWithRect(rect, ui::Font::systemFont(17), model_.editorText(index),
                         fnd::bindWeak(this, [original, index](SendTopicViewController& self, const std::string& text) {
                             if (auto bar = self.headNavigationView()) bar->setTitle(kPageTitle);
                             self.model_.closeParagraph(original, index, text);
                         }));
}

void SendTopicViewController::clickedButtonAtIndex(ui::ActionSheet&, int64_t buttonIndex) {
    const size_t index = sheetRow_;
    // Checked again because the blocks may have changed while the sheet was open.
    if (index >= model_.size()) return;
    // The indexes follow the order of the titles given to the sheet: 0 deletes, 1 replaces.
    // Anything else, such as cancelling, changes nothing.
    if (buttonIndex == 0) {
        model_.remove(index);
        return;
    }
    if (buttonIndex != 1) return;
    // The block's own kind decides, whatever cell shows it.
    if (model_.kind(index) == ComposerModel::Kind::Picture) {
        auto picker = std::make_shared<PhotoSelectViewController>();
        // One block is being replaced, so only one picture may be picked.
        picker->setMaxSelectCount(1);
        const ui::ViewController* self = this;
        picker->setPhotoSelectViewControllerSuccessAsset(
            fnd::bindWeak(this, [self, index](SendTopicViewController& page, ui::ImagePtr, const PHAsset& asset) {
                page.popTo(self);
                page.model_.replace(index, assetBlock(asset));
            }),
            fnd::bindWeak(this, [self](SendTopicViewController& page) { page.popTo(self); }));
        push(picker);
    } else if (model_.kind(index) == ComposerModel::Kind::Video) {
        // The index is captured by value, so a later change of sheetRow_ does not redirect this
        // replacement.
        openVideoPage([index](SendTopicViewController& self, ComposerBlock b) { self.model_.replace(index, std::move(b)); });
    }
}

void SendTopicViewController::actionTitleLab() {
    // When only the hint is showing, the editor opens blank, so the hint does not have to be
    // erased first.
    const std::string initial = titleSet_ ? titleLab_->text() : std::string();
    if (auto bar = headNavigationView()) bar->setTitle("标题");
    const ui::Rect t = titleLab_->frame();
    // The header is the top of the table's content, so the label's frame can be shifted like a
    // row. With no scrolling, y is 28 + 3 + 65 = 96 and the height 20 + 9 = 29.
    const ui::Rect rect{t.x() - 10, t.y() + 3 + myTableView_->frame().y() - myTableView_->contentOffset().y, t.width() + 8,
                        t.height() + 9};
    willShowTextWithRect(rect, ui::Font::systemFont(14), initial, fnd::bindWeak(this, [](SendTopicViewController& self, const std::string& text) {
                             if (auto bar = self.headNavigationView()) bar->setTitle(kPageTitle);
                             // An empty text, or the hint left as it was, sets no title.
                             const bool set = !text.empty() && text != kNoTitleText;
                             self.showTitle(set, set ? text : std::string(kNoTitleText));
                         }));
}

void SendTopicViewController::willShowTextWithRect(ui::Rect rect, const ui::Font& font, const std::string& text,
                                                   std::function<void(const std::string&)> complete) {
    // Hides the way back while text is being edited; the button returns when the keyboard hides.
    if (auto bar = headNavigationView()) bar->hideLeftBtn(true);
    // One editor view is made on first use and shared by title and paragraphs; only its place,
    // font, text and completion differ.
    if (!willShowView_) {
        willShowView_ = makeKitView({.background = ui::Color::white(), .id = "composer.preview"});
        willShowTextView_ = std::make_shared<ui::TextView>();
        willShowTextView_->setAccessibilityIdentifier("composer.textPreview");
        willShowTextView_->setBackgroundColor(ui::Color::white());
        willShowView_->addSubview(willShowTextView_);
    }
    willShowTextViewStartRect_ = rect;
    willShowTextViewStartFont_ = font;
    // Must be set before the text view takes focus, since the keyboard handler ignores the notice
    // while this is empty.
    textInputComplete_ = std::move(complete);
    // The last closing faded the view to 0, so without this a reused editor would stay invisible.
    willShowView_->setAlpha(1);
    placeEditor(rect);
    willShowTextView_->setFont(font);
    willShowTextView_->setText(text);
    view()->addSubview(willShowView_);
    // Raises the keyboard, whose notice then grows the editor from the tapped rectangle to the
    // whole free area. The view has to be on the page by now, as that handler checks for a
    // superview.
    willShowTextView_->becomeFirstResponder();
}

// The editor over the page and its text view, 5 points in from either side.
void SendTopicViewController::placeEditor(const ui::Rect& frame) {
    willShowView_->setFrame(frame);
    willShowTextView_->setFrame({5, 0, frame.width() - 10, frame.height()});
}

void SendTopicViewController::sendTopicViewControllerKeyboardWillShow(const fnd::Notification& notification) {
    if (!willShowView_ || !willShowView_->superview() || !textInputComplete_) return;
    const double keyboard = notification.userInfo.get("frameEnd").get("height").doubleValue();
    const double duration = notification.userInfo.get("animationDuration").doubleValue();
    const ui::Rect bounds = view()->bounds();
    // Fills the space between bar and keyboard. A page 667 high with a keyboard of 258 leaves 667
    // − 65 − 258 = 344.
    const ui::Rect target{0, kSendTopicBarHeight, bounds.width(), bounds.height() - kSendTopicBarHeight - keyboard};
    willShowView_->setAlpha(1);
    ui::Animation::animateWithDuration(
        duration,
        fnd::bindWeak(this, [target](SendTopicViewController& self) { self.placeEditor(target); }),
        fnd::bindWeak(this, [](SendTopicViewController& self, bool) {
            // The keyboard may have gone again before this animation ends; the button must not
            // then turn to "完成" with no editor open.
            if (self.textInputComplete_) self.setRightTitle(kDoneTitle);
        }));
}

void SendTopicViewController::sendTopicViewControllerKeyboardWillHide(const fnd::Notification& notification) {
    if (!textInputComplete_) return;
    // Taken out before it is called, so a second hide notice returns at once and the callback
    // already finds the editor closed.
    auto complete = std::move(textInputComplete_);
    // A moved-from function need not be empty, and several checks rely on this one being empty, so
    // it is cleared explicitly.
    textInputComplete_ = nullptr;
    const std::string text = willShowTextView_->text();
    complete(text);
    if (auto bar = headNavigationView()) bar->hideLeftBtn(false);
    const double duration = notification.userInfo.get("animationDuration").doubleValue();
    ui::Rect back = willShowTextViewStartRect_;
    // The editor shrinks back to its starting corner but takes the height of the new text: a text
    // 40 high gives 48. The 10 taken off the width matches the insets of placeEditor.
    back.size.height =
        VOZedorLabel::labSizeWithStr(fnd::Value(text), willShowTextViewStartFont_, view()->bounds().width() - 10).height + 8;
    ui::Animation::animateWithDuration(
        duration,
        fnd::bindWeak(this, [back](SendTopicViewController& self) { self.placeEditor(back); }),
        fnd::bindWeak(this, [](SendTopicViewController& self, bool) {
            // Changed only once the editor has shrunk. While "完成" is still shown, a tap during the
            // animation asks the text view to resign and does not send.
            self.setRightTitle(kSendTitle);
            ui::Animation::animateWithDuration(
                0.2, fnd::bindWeak(&self, [](SendTopicViewController& s) { s.willShowView_->setAlpha(0); }),
                fnd::bindWeak(&self, [](SendTopicViewController& s, bool) {
                    // A new edit may have begun during the fade. It uses the same view, which must
                    // then stay on the page.
                    if (!s.textInputComplete_) s.willShowView_->removeFromSuperview();
                }));
        }));
}

void SendTopicViewController::editTopicHeadImage() {
    auto picker = std::make_shared<PhotoSelectViewController>();
    picker->setMaxSelectCount(1);
    picker->setTitleString("修改封面图");
    const ui::ViewController* self = this;
    // The picker stores the callback that captures this, so a strong pointer would make the picker
    // keep itself alive.
    std::weak_ptr<PhotoSelectViewController> weakPicker = picker;
    picker->setPhotoSelectViewControllerSuccess(
        fnd::bindWeak(this, [self, weakPicker](SendTopicViewController& page, ui::ImagePtr image) {
            // Without a picture the picker stays open and no cut page follows.
            if (!image) return;
            auto crop = std::make_shared<PhotoCutViewController>();
            crop->setSourceImage(image);
            const ui::ViewController* pickerPage = weakPicker.lock().get();
            crop->setPhotoCutViewControllerSuccess(
                fnd::bindWeak(&page, [self](SendTopicViewController& p, ui::ImagePtr, ui::ImagePtr cut) {
                    // The cut picture must be in place before setupCreateTopic reads it. The id
                    // becomes 0 so that a former server cover is no longer named when sending.
                    p.setHeadImage(cut);
                    p.editHeadMID_ = 0;
                    p.setupCreateTopic();
                    p.myTableView_->reloadData();
                    // Goes back past the picker too, so both pages leave at once.
                    p.popTo(self);
                }),
                fnd::bindWeak(&page, [pickerPage](SendTopicViewController& p) { p.popTo(pickerPage); }));
            page.push(crop);
        }),
        fnd::bindWeak(this, [self](SendTopicViewController& page) { page.popTo(self); }));
    push(picker);
}

// --- Related items and category ----------------------------------------------------------------

void SendTopicViewController::actionTags() {
    push(TabListSelectViewController::initWithReturnTabMessage(
        fnd::bindWeak(this, [](SendTopicViewController& self, const fnd::Value& tab) {
            const TopicCategory picked(tab);
            // The id is what gets sent and the label only shows the name. btnRight takes a tabid_
            // of 0 to mean that nothing was chosen.
            self.setTabid(picked.id());
            self.tagLab_->setText(picked.name());
            self.tagLab_->setTextColor(greyLevel(54));
        })));
}

void SendTopicViewController::actionZarv() {
    // Picked items go through the same method as those loaded for an edited post, so both are
    // added and scrolled to in the same way.
    articles_->pick(*this, fnd::bindWeak(this, &SendTopicViewController::addNewArticleNuber));
}

void SendTopicViewController::addNewArticleNuber(int64_t id, const std::string& name, const std::string& head) {
    articles_->add(id, name, head);
    // The offset that shows the end of the footer. Content of 900 in a table of 602 gives 298;
    // content of 500 would give −102 and is held at 0.
    const double bottom = std::max(myTableView_->contentSize().height - myTableView_->bounds().height(), 0.0);
    myTableView_->setContentOffset({0, bottom}, true);
}

void SendTopicViewController::removeArticleView(const std::shared_ptr<ui::View>& row) { articles_->remove(row); }

// --- Sending and leaving -----------------------------------------------------------------------

void SendTopicViewController::btnRight() {
    if (auto bar = headNavigationView(); bar && bar->headBtnRight()->titleForState(ui::Normal) == kDoneTitle) {
        // Giving up focus hides the keyboard, and the hide handler then stores the text. Nothing
        // is sent by this tap.
        if (willShowTextView_) willShowTextView_->resignFirstResponder();
        return;
    }
    // The checks run one at a time and stop at the first gap, so the user sees a single message
    // per tap.
    if (!titleSet_) return showProgressViewWithText("请输入帖子标题");
    if (tabid_ == 0) return showProgressViewWithText("请选择分类标签");
    if (articles_->empty()) return showProgressViewWithText("请关联对应Zarv");
    if (model_.onlyPlaceholder()) return showProgressViewWithText("请添加帖子内容");

    const std::string articleStr = articles_->idList();
    // True only for a brand-new topic, not for an edited post or one opened from a draft.
    const bool needDraft = !editTopicMessage_.exists() && !draftTopicMessage_;
    if (draftTopicMessage_) draftFileMove();
    const bool queued = env().topicSender()->addSendTopicTid(
        tid_, tabid_, sendType_, titleLab_->text(), headImage_, headTagStr_, editHeadMID_, articleStr, model_.blocks(),
        themeId_, needDraft);
    // A refusal leaves the page open with its content intact, and handedOff_ stays false, so
    // leaving later still removes the files made here.
    if (!queued) {
        showProgressViewWithText("帖子发送失败");
        return;
    }
    // From now on the queued topic needs the video and cover files, so deleteUnsentFiles must
    // leave them alone.
    handedOff_ = true;
    sendTopicOver();
}

void SendTopicViewController::btnLeft() {
    // Files are deleted and the page is left only once the user confirms.
    showConfirm("退出", "是否放弃编辑？这样内容将不被保存", "放弃编辑", fnd::bindWeak(this, [](SendTopicViewController& self) {
                    self.deleteUnsentFiles();
                    self.sendTopicOver();
                }), "继续编辑");
}

// Removes only what was recorded on this page by writeVideoCover and openVideoPage; files that
// came with a draft are not in these lists.
void SendTopicViewController::deleteUnsentFiles() {
    if (handedOff_) return;
    // Passed to each removal so that a file already gone does not throw and the rest are still
    // handled.
    std::error_code ec;
    for (const auto& name : madeCovers_)
        if (auto path = fnd::Files::safeJoinName(CacheManager::upLoadFileFolder(), name)) std::filesystem::remove(*path, ec);
    for (const auto& name : madeVideos_)
        if (auto path = fnd::Files::safeJoinName(CacheManager::videoFileFolder(), name)) std::filesystem::remove(*path, ec);
    // Emptied so that a second call finds nothing to remove.
    madeCovers_.clear();
    madeVideos_.clear();
}

void SendTopicViewController::sendTopicOver() { finishComposing(); }

void SendTopicViewController::finishComposing() {
    // Stops the video and takes its layer off the cell before the page goes.
    clearPlaying();
    popToNearest(*this, [this](const std::shared_ptr<ui::ViewController>& page) {
        // The composer itself is ruled out, so the search cannot end on the page being left.
        return page.get() != this && isReturnPage(page);
    });
}

// --- Inline play -------------------------------------------------------------------------------

std::string SendTopicViewController::videoAddress(const std::string& url) {
    // Looks at the start of the text only, so https addresses match too. They are returned
    // unchanged.
    if (url.rfind("http", 0) == 0) return url;
    std::error_code ec;
    // A new recording lies in the video folder, so that is tried first, and only if the file
    // exists. Other names are taken to be in the draft folder.
    if (auto temp = fnd::Files::safeJoinName(CacheManager::videoFileFolder(), url); temp && std::filesystem::exists(*temp, ec))
        return "file://" + temp->string();
    // Existence is not checked here. The result is empty only if the name cannot be joined to this
    // folder either.
    if (auto draft = fnd::Files::safeJoinName(DraftManager::filePaths(), url)) return "file://" + draft->string();
    return {};
}

void SendTopicViewController::createVideoPlayer(SendTopicVideoCell& cell, const Video& video) {
    // Every row shows its cover again and the current video stops.
    env().notifications().post(media::AVPlayer::kDidPlayToEndTimeNotification);
    const std::string address = videoAddress(video.url());
    // The end notice has been posted by now, so without an address the row keeps its cover and
    // nothing new starts.
    if (address.empty()) return;
    videoPlayer_ = media::AVPlayer::playerWithPlayerItem(media::AVPlayerItem::playerItemWithURL(address));
    if (playerLayer_) playerLayer_->removeFromSuperview();
    playerLayer_ = media::PlayerLayer::playerLayerWithPlayer(videoPlayer_);
    // The layer becomes a child of the video area, so it takes that view's bounds, which are in
    // its own coordinates, and not its frame.
    playerLayer_->setFrame(cell.showVideoView()->bounds());
    cell.showVideoView()->addSubview(playerLayer_);
    videoPlayer_->play();
}

void SendTopicViewController::playerItemDidPlayToEnd(const fnd::Notification&) { clearPlaying(); }

// Runs at the end of a video, before a new one and on leaving, so it has to cope with nothing
// playing. The player is kept, paused, and only its layer is let go.
void SendTopicViewController::clearPlaying() {
    if (videoPlayer_) videoPlayer_->pause();
    if (playerLayer_) playerLayer_->removeFromSuperview();
    playerLayer_.reset();
}

}  // namespace zarv
