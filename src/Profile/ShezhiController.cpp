/*
 * Runs the settings sheet: a dark bar and a sectioned table over a backdrop picture, with the
 * actions behind the rows. viewDidLoad builds the bar and the table; makeSections supplies
 * closures that answer the table's questions and pass taps on to the page, which they hold weakly.
 * Measuring and clearing the cache share one kept cell, and cache_ decides whose answer still
 * counts. The intro replay has two parts that end separately: the player at its finish
 * notification, the layer around it at a tap on its button.
 */
#include "Profile/ShezhiController.h"

#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/PathExtension.h"
#include "Core/MessageRoutes.h"
#include "Core/PublishRoutes.h"
#include "Core/WebRoutes.h"
#include "Profile/HuancunCell.h"
#include "Profile/ShezhiCell.h"
#include "Profile/ShezhiTextPutController.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/ShowConfirm.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "media/MoviePlayer.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv {

namespace {

struct Document {
    const char* title;
    const char* resource;
};
// The order matters: rows 1 to 3 of the last section read entry row - 1, so row 2 gives index 1,
// "服务条款" with "protocal". The resource strings are looked up in the bundle exactly as spelled
// here, with the type html.
constexpr Document kDocuments[] = {{"社区规范", "communty"}, {"服务条款", "protocal"}, {"隐私政策", "privacy"}};

}  // namespace

ShezhiController::ShezhiController() = default;
ShezhiController::~ShezhiController() {
    // movie_ stays set until introFinished runs, so a page destroyed in the middle of a replay
    // stops its playback here.
    if (movie_) movie_->stop();
}

void ShezhiController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const ui::Rect page = view()->bounds();
    auto bar = headNavigationView();
    bar->setTitle("设置");
    bar->titleLab()->setTextColor(ui::Color::white());
    bar->setupLeftImage(ui::Image::named("设置返回"));
    bar->changeStyle(kHeadNavigationStyleDark);
    paintBar();
    bar->headBtnRight()->setHidden(false);
    bar->headBtnRight()->setEnabled(true);
    // Taking the button out and adding it again makes it the last subview of the bar, above those
    // added before it.
    bar->headBtnRight()->removeFromSuperview();
    bar->addSubview(bar->headBtnRight());

    const ui::Rect title = bar->titleLab()->frame();
    // The label ends 20 points from the page's right edge and its bottom is level with the
    // title's: on a page 375 wide, x is 375 - 20 - 100 = 255.
    versionLab_ = makeKitLabel({.frame = {page.width() - 20 - 100, title.maxY() - 12, 100, 12}, .size = 8,
                                .color = ui::Color::lightGray(), .alignment = ui::TextAlignment::Right,
                                .text = "Version:" + fnd::Bundle::main().shortVersionString(), .id = "settings.version"});
    // Hidden through alpha and not setHidden, because btnRight and versionDoubleTapped read the
    // alpha to tell whether the label shows.
    versionLab_->setAlpha(0);
    versionLab_->setUserInteractionEnabled(true);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShezhiController& self, ui::GestureRecognizer&) { self.versionDoubleTapped(); }));
    doubleTap->setNumberOfTapsRequired(2);
    versionLab_->addGestureRecognizer(doubleTap);
    bar->addSubview(versionLab_);

    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.list");
    myTableView_->setFrame(page);
    // The table fills the whole page and runs on under the bar; the 65 points of top inset keep
    // the first row clear of it.
    myTableView_->setQAVContentInsetForTop(65, 0);
    sections_ = makeSections();
    sections_->showIn(*myTableView_, fnd::weakSelfAs<ui::ScrollViewDelegate>(this));
    myTableView_->setBackgroundColor(ui::Color::black());
    myTableView_->setAlpha(0.7);
    // The sections dequeue their cells by type, so a new kind of row must be registered here as
    // well.
    registerCells<ShezhiCell, HuancunCell, TuichuViewCell>(*myTableView_);
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // With a backdrop, index 1 leaves the bottom place to it. Without one the table takes index 0,
    // and a backdrop set later still goes in beneath it.
    view()->insertSubview(myTableView_, backdropView_ ? 1 : 0);
    // Matches the top inset of 65, so the list starts with its first row just below that space and
    // not scrolled under the bar.
    myTableView_->setContentOffset({0, -65});
    // The sheet is see-through: no white covers under the bar.
    for (auto& cover : {myTableView_->maskViewTop(), myTableView_->maskViewBottom()})
        if (cover) cover->setBackgroundColor(ui::Color::clear());
    // Read once at load; recommend() shares this value for as long as the page lives.
    shareStr_ = env().defaults()->stringForKey("AppShareURLStr");
}

void ShezhiController::setBackdropImage(const ui::ImagePtr& image) {
    // The first call makes the view and later calls reuse it. An image sets the frame to its own
    // size, so one of 375 by 667 points covers just that area from the top-left corner. A null
    // image gets the screen's size on the first call and leaves the frame as it was on later ones.
    if (!backdropView_) {
        backdropView_ = makeKitImageView({.frame = {{0, 0}, image ? image->size() : ui::Screen::main().bounds().size},
                                          .id = "settings.backdrop"});
        view()->insertSubview(backdropView_, 0);
    }
    if (image) backdropView_->setFrame({{0, 0}, image->size()});
    backdropView_->setImage(image);
}

// Runs at load and again at each appearance, after the base class has done its part, so these
// colours are the last ones set. Bringing the bar to the front keeps the table, which reaches up
// under it, from covering it.
void ShezhiController::paintBar() {
    const ui::Color dark = rgb(28, 29, 30);
    auto bar = headNavigationView();
    bar->setBackgroundColor(dark);
    bar->makeView()->setBackgroundColor(dark);
    bar->titleLab()->setTextColor(ui::Color::white());
    view()->bringSubviewToFront(bar);
}

void ShezhiController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    paintBar();
    // The entry animation plays once. setIsFirst(true) has to come before the first appearance,
    // and clearing the flag keeps a return from a pushed page from playing it again.
    if (!isFirst_) return;
    isFirst_ = false;
    auto bar = headNavigationView();
    auto table = myTableView_;
    auto top = [](const std::shared_ptr<ui::View>& v, double y) {
        ui::Rect f = v->frame();
        f.origin.y = y;
        v->setFrame(f);
    };
    // Bar and table move up together to y -25 in 0.3 seconds, then back to 0 in 0.4. The closures
    // hold the two views and not the controller, so they stay valid if the page goes away in
    // between.
    ui::Animation::animateWithDuration(
        0.3, [bar, table, top] { top(bar, -25), top(table, -25); },
        [bar, table, top](bool) {
            ui::Animation::animateWithDuration(0.4, 0, 0.6, 0.6, 0, [bar, table, top] { top(bar, 0), top(table, 0); });
        });
}

void ShezhiController::btnLeft() {
    // When the sheet is the root of a modal navigation controller, that controller has to be
    // dismissed; the direct call serves a page presented without one.
    if (auto nav = navigationController()) nav->dismissViewController(true);
    else dismissViewController(true);
}

void ShezhiController::btnRight() {
    auto label = versionLab_;
    // The label's alpha is only set to 0 or 1, so the exact comparison with 0 is enough to turn it
    // round.
    const double alpha = label->alpha() == 0 ? 1 : 0;
    ui::Animation::animateWithDuration(0.3, [label, alpha] { label->setAlpha(alpha); });
}

void ShezhiController::versionDoubleTapped() {
    if (versionLab_->alpha() == 0) return;  // hidden, it takes no taps
    auto page = env().publishRoutes().draftsPage();
    push(page);
}

// --- the list

namespace {

// The title is set on each request, because a reused cell still carries the text of the row it
// showed before.
std::shared_ptr<ui::TableViewCell> titleRow(ui::TableView& table, ui::IndexPath path, const std::string& text) {
    auto cell = table.dequeue<ShezhiCell>(path);
    cell->setShezhiCellTitle(text);
    return cell;
}

// A tap lets the row go, then does what the row says.
std::function<void(ui::TableView&, ui::IndexPath)> tapping(std::function<void(int64_t row)> action) {
    // The action gets only the row number: each section has its own action, so the section index
    // is not needed.
    return [action](ui::TableView& table, ui::IndexPath path) {
        table.deselectRow(path, true);
        action(path.row);
    };
}

double rowHeight(int64_t, double) { return ShezhiCell::shezhiCellHeight(); }

}  // namespace

// The sections hold closures and not data. Counts and cells are worked out whenever the table
// asks, so a changed login state or stored flag shows at the next reload without building the list
// again.
std::shared_ptr<SectionList> ShezhiController::makeSections() {
    TableSection notices{
        .rows = [] { return int64_t{2}; },
        .height = rowHeight,
        .cell = [](ui::TableView& table, ui::IndexPath path) { return titleRow(table, path, path.row == 0 ? "消息提醒" : "CEO直接提建议"); },
        .select = tapping(fnd::bindWeak(this, [](ShezhiController& self, int64_t row) {
            if (row == 0) self.push(self.env().messageRoutes().messageSettingsPage());
            else self.openFeedback();
        }))};
    // The row exists only while Products_Online is true. With no rows the section still stays in
    // the list, so the one after it keeps its index.
    TableSection recommend{
        .rows = [this] { return env().defaults()->boolForKey("Products_Online") ? int64_t{1} : 0; },
        .height = rowHeight,
        .cell = [](ui::TableView& table, ui::IndexPath path) { return titleRow(table, path, "推荐朋友"); },
        .select = tapping(fnd::bindWeak(this, [](ShezhiController& self, int64_t) { self.recommend(); }))};
    // Row 0 is the cache, 1 to 3 the documents, 4 the replay and 5 the logout. The logout comes
    // last, so leaving it out when nobody is signed in renumbers nothing. Height, cell and tap all
    // rely on these numbers and must change together.
    TableSection rest{
        .rows = [] { return QAVLoginUtil::checkLoginStateOnly() ? int64_t{6} : 5; },
        .height = [](int64_t row, double W) { return row == 5 ? TuichuViewCell::kHeight : rowHeight(row, W); },
        .cell = fnd::bindWeak(this, [](ShezhiController& self, ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            switch (path.row) {
                case 0:
                    // One cache cell is kept for the page and not dequeued each time, because
                    // measurements and clearings still under way write to it.
                    if (!self.huancunCell_) {
                        self.huancunCell_ = table.dequeue<HuancunCell>(path);
                        self.huancunCell_->setAccessibilityIdentifier("settings.cacheRow");
                    }
                    // Each request for this row starts a new measurement, so the size is also
                    // brought up to date when the row scrolls back into view.
                    self.measureCache();
                    return self.huancunCell_;
                case 1:
                case 2:
                case 3: return titleRow(table, path, kDocuments[path.row - 1].title);
                case 4: return titleRow(table, path, "视频回放");
                default: {
                    auto cell = table.dequeue<TuichuViewCell>(path);
                    cell->setDelegate(fnd::weakSelfAs<TuichuViewCellDelegate>(&self));
                    return cell;
                }
            }
        }),
        .select = tapping(fnd::bindWeak(this, [](ShezhiController& self, int64_t row) {
            switch (row) {
                case 0: self.clearCache(); break;
                case 1:
                case 2:
                case 3: self.openDocument(kDocuments[row - 1].title, kDocuments[row - 1].resource); break;
                case 4: self.replayIntro(); break;
                default: break;  // the logout row answers only through its button
            }
        }))};
    return SectionList::make({notices, recommend, rest});
}

// --- cache

void ShezhiController::measureCache() {
    // The closures hold the cell itself, so it outlives the work even if the page does not; the
    // result is tied to the page weakly as well as to this turn of cache_.
    auto cell = huancunCell_;
    auto measure = cache_.start();
    CacheManager::loadCache(
        [cell] { cell->startWorking(); },
        // A clearing or a newer measurement that followed drops this one.
        measure(fnd::bindWeak(this, [cell](ShezhiController&, float megabytes) {
            cell->stopWorking();
            char text[32];
            // Two decimals: 3.14159 shows as 3.14M. snprintf cuts a longer text to fit the 32
            // bytes.
            std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(megabytes));
            cell->showSize(text);
        })));
}

void ShezhiController::clearCache() {
    auto cell = huancunCell_;
    // The cell is first made when the table asks for its row; before that there is nothing to show
    // the progress on.
    if (!cell) return;
    // A measurement under way could still bring the size from before the clearing. Cancelling
    // drops its answer, and the clearing's own end stops the working display.
    cache_.cancel();
    CacheManager::deleteCache(
        [cell] { cell->startWorking(); },
        fnd::bindWeak(this, [cell](ShezhiController& self) {
            cell->stopWorking();
            self.showProgressViewWithText("缓存清理完成", kProgressSuccess);
        }));
}

// --- feedback, recommendation, documents

void ShezhiController::openFeedback() {
    // The input page only collects the text. Sending and reporting success belong to this page, so
    // the message appears here.
    auto input = std::make_shared<ShezhiTextPutController>();
    input->setNeedRepeatConfirmation(true);
    input->setupTextInputComplete(fnd::bindWeak(this, [](ShezhiController& self, const std::string& text) {
                                      // With version 1.2.0 the text "hello" is sent as
                                      // "iOS_1.2.0:hello".
                                      const std::string content = "iOS_" + fnd::Bundle::main().shortVersionString() + ":" + text;
                                      // The answer may come after this closure has returned, so
                                      // the page is bound weakly once more and not captured
                                      // through the self reference.
                                      self.env().network()->zarvFankuiWithUid(
                                          self.env().selfUid(), content,
                                          fnd::bindWeak(&self, [](ShezhiController& page, int64_t, const std::string&,
                                                                  const fnd::Value&) {
                                              page.showProgressViewWithText("意见反馈成功", kProgressSuccess);
                                          }),
                                          showFailureOnly);
                                  }),
                                  std::nullopt, std::string("发送"));
    input->setPlaceholder("写下你的意见或建议，我们会认真看每一条");
    push(input);
}

void ShezhiController::recommend() {
    auto sheet = QAVSheetView::initWithFrame(ui::Screen::main().bounds(), "推荐给朋友", kSheetShare);
    // The chosen channel goes on unchanged as snsType. The last argument ends in the user's own
    // id: user 42 gives "friend_42".
    sheet->addAllShareBtnAction(env(), fnd::bindWeak(this, [](ShezhiController& self, int64_t snsType) {
        self.env().sns()->shareWebPage(snsType, self.titleStr_, "", self.shareStr_, nullptr,
                                                   "friend_" + std::to_string(self.env().selfUid()));
    }));
    // Shown in the key window, the sheet can cover the bar and the navigation too; the page's own
    // view serves when there is no key window.
    auto window = ui::Application::shared().keyWindow();
    sheet->showSelfInView(window ? std::static_pointer_cast<ui::View>(window) : view());
}

void ShezhiController::openDocument(const std::string& title, const std::string& resource) {
    const std::string path = fnd::Bundle::main().pathForResource(resource, "html");
    // If the bundle has no such resource, the page gets an empty address and no file URL is built
    // from the empty path.
    auto page = env().webRoutes().webPage(title, path.empty() ? std::string() : fileURLForBundlePath(path), false);
    push(page);
}

// --- intro replay

void ShezhiController::replayIntro() {
    const ui::Rect page = view()->bounds();
    movieView_ = kitView(*view(), {.frame = page, .id = "settings.movie"});
    // The button fills the layer and is added before the movie's view, which covers it during
    // playback. Once introFinished removes that view, the button's picture shows and a tap on it
    // closes the layer.
    kitButton(*movieView_, {.frame = page, .background = ui::Color::red(), .action = fnd::bindWeak(this, &ShezhiController::closeIntro)})
        ->setBackgroundImage(ui::Image::named("视频结束.png"));
    movie_ = media::MoviePlayer::create();
    const std::string path = fnd::Bundle::main().pathForResource("Zarv开机动画", "mov");
    movie_->setContentURL(path);
    movie_->setControlStyle(media::MoviePlayer::ControlStyle::None);
    movie_->view()->setFrame(page);
    movieView_->addSubview(movie_->view());
    // Naming this player as the sender keeps the end of another movie from ending this replay. The
    // observer is in place before play(), so the finish cannot be missed.
    movieObserver_ = env().notifications().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification, fnd::bindWeak(this, &ShezhiController::introFinished),
        movie_.get());
    movie_->play();
}

void ShezhiController::introFinished(const fnd::Notification&) {
    // The observer goes first, so a finish notification set off by stop() does not come back in
    // here. Only the player is taken down; the layer stays until closeIntro.
    movieObserver_.reset();
    if (!movie_) return;
    movie_->stop();
    movie_->view()->removeFromSuperview();
    movie_.reset();
}

void ShezhiController::closeIntro() {
    // The layer grows to 1.3 times its size and fades out in half a second before it is removed.
    // The local copy keeps it alive for that time, and movieView_ is cleared only if it still
    // holds this layer, so a newer replay's layer is not lost.
    auto layer = movieView_;
    if (!layer) return;
    ui::Animation::animateWithDuration(
        0.5, 0, ui::AnimationOptionCurveLinear,
        [layer] {
            layer->setTransform(ui::AffineTransform::scale(1.3, 1.3));
            layer->setAlpha(0);
        },
        fnd::bindWeak(this, [layer](ShezhiController& self, bool) {
            layer->removeFromSuperview();
            if (self.movieView_ == layer) self.movieView_.reset();
        }));
}

// --- logout

void ShezhiController::tuichuViewCellBtnClick(TuichuViewCell&, ui::Button&) {
    // The button only asks; the login state changes when the question is confirmed and logOut
    // runs.
    showConfirm("退出登录", "你确定要退出登录吗?", "确定", fnd::bindWeak(this, &ShezhiController::logOut));
}

void ShezhiController::logOut() {
    // The state is cleared before the sheet closes, so the page underneath already finds the user
    // signed out when it reappears.
    QAVLoginUtil::setLoginState(false);
    btnLeft();
}

}  // namespace zarv
