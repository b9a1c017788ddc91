/*
 * Lays out the search bar and the tag buttons, then turns a tap or the search key into a pushed
 * page. The kind flag links the two halves of the search: the bubble's click block writes it, and
 * the search key reads it to choose between the post results and the people list. Tag buttons go
 * another way, through their index in the tag list, to the posts of that tag. The tag list has to
 * be set before the view loads, or setupTagViews called again afterwards, since setting the list
 * builds no buttons.
 */
#include "Circle/NewScreenViewController.h"

#include "Category/ViewAddition.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Circle/PeopleListViewController.h"
#include "Circle/QAVHeadAlertView.h"
#include "Core/HeadNavigationView.h"
#include "Core/AppEnvironment.h"
#include "Core/ItemRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/TagButtonFlow.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr double kTagViewTop = 90;
// The post list of one tag.
constexpr int32_t kTagPostsKind = 4;

}  // namespace

void NewScreenViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    isSearchTiezi_ = true;
    hideLightBar();
    const double W = view()->bounds().width();
    auto top = kitView(*view(), {.frame = {0, 0, W, 65}, .background = ui::Color::white()});
    backBtn_ = kitButton(*top, {.frame = {0, 20, 44, 44}, .title = "‹", .titleColor = Palette::dark, .size = 30,
                                .action = fnd::bindWeak(this, &NewScreenViewController::backBtnClick)});
    typeBtn_ = kitButton(*top, {.frame = {44, 27, 56, 30}, .title = "晒物", .titleColor = Palette::dark, .size = 14,
                                .action = fnd::bindWeak(this, &NewScreenViewController::typeBtnClick), .id = "search.kind"});
    // The field starts 4 after the kind button and ends 15 before the right edge: at a width of
    // 375 it is 256 wide and runs from 104 to 360.
    searchText_ = std::make_shared<ui::TextField>(ui::Rect{104, 27, W - 119, 30});
    searchText_->setAccessibilityIdentifier("search.text");
    searchText_->setPlaceholder("搜索");
    searchText_->setBackgroundColor(rgb(240, 240, 240));
    searchText_->setCornerRadius(4);
    searchText_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchText_->setDelegate(fnd::weakSelfAs<ui::TextFieldDelegate>(this));
    top->addSubview(searchText_);
    tagView_ = kitView(*view(), {.frame = {0, kTagViewTop, W, 0}, .id = "tags.strip"});
    setupTagViews();
}

void NewScreenViewController::setupTagViews() {
    // The strip needs its full width before the fill, because setTagViewMessage reads that width
    // for each button. The height is known once the fill returns, so the frame is set a second
    // time.
    const double W = view()->bounds().width();
    // The rows wrap within the page's width.
    tagView_->setFrame({0, kTagViewTop, W, tagViewHeight_});
    const size_t count = tagsArray_.size();
    tagViewHeight_ = TagButtonFlow::fill(*tagView_, count, [this](size_t i) { return setTagViewMessage(tagsArray_.at(i)); });
    tagView_->setFrame({0, kTagViewTop, W, tagViewHeight_});
}

std::shared_ptr<ui::Button> NewScreenViewController::setTagViewMessage(const Tag& tag) {
    return TagButtonFlow::button(tag.name(), tagView_->bounds().width(),
                                 fnd::bindWeak(this, [](NewScreenViewController& self, ui::Control& control) {
                                     self.actionTagBtn(static_cast<ui::Button&>(control));
                                 }));
}

void NewScreenViewController::actionTagBtn(ui::Button& button) {
    // The button's tag is used as an index into tagsArray_, so a value outside the present list is
    // dropped; with three tags, 0 to 2 pass.
    if (button.tag() < 0 || static_cast<size_t>(button.tag()) >= tagsArray_.size()) return;
    const Tag tag = tagsArray_.at(static_cast<size_t>(button.tag()));
    push(env().profileRoutes().postsShowPage(tag.name(), tag.id(), kTagPostsKind));
}

void NewScreenViewController::typeBtnClick() {
    auto bubble = QAVHeadAlertView::initWithClickBlock(
        fnd::bindWeak(this, [](NewScreenViewController& self, int64_t, const std::string& title, ui::Button&) {
            // The title decides the kind, not the tag: "晒物" means posts and any other title means
            // people.
            self.isSearchTiezi_ = title == "晒物";
            self.typeBtn_->setTitle(self.isSearchTiezi_ ? "晒物" : "达人");
        }),
        {});
    bubble->showInView(view());
}

bool NewScreenViewController::textFieldShouldReturn(ui::TextField& field) {
    // The text goes as typed, also when empty.
    const std::string text = field.text();
    std::shared_ptr<ui::ViewController> page;
    // The kind is read when the search key is pressed, so a later change in the bubble affects the
    // next search and not a page already pushed.
    if (isSearchTiezi_) {
        page = env().itemRoutes().searchResultsPage(text);
    } else {
        auto people = std::make_shared<PeopleListViewController>();
        people->setSearchStr(text);
        page = people;
    }
    push(page);
    return true;
}

void NewScreenViewController::backBtnClick() {
    pop();
}

}  // namespace zarv
