/*
 * Lays out three stacked areas, a chip strip, a tag cloud and a row of avatars, and fills each
 * from its own network request. viewDidLoad builds the empty containers first and sends the
 * requests last, since the show methods use the containers unchecked. The replies may come in any
 * order, because each one touches only its own area. The nested Tags object holds the cloud's
 * names and supplies both its cells and their sizes.
 */
#include "Core/AppEnvironment.h"
#include "ControlsPage.h"

#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Widgets/QAVHeadButton.h"
#include "Widgets/TagView.h"
#include "ui/CollectionViewCell.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace sim {

namespace {

const ui::Color kRed = ui::Color::rgba(237 / 255.0, 87 / 255.0, 43 / 255.0);
const ui::Font kTagFont = ui::Font::systemFont(14);

std::shared_ptr<ui::Label> caption(const std::string& text, double y) {
    auto label = std::make_shared<ui::Label>(ui::Rect{15, y, 200, 18});
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::gray());
    label->setText(text);
    return label;
}

// The failure callback of all three requests: an area whose request fails stays as it was.
void ignore(int64_t, const std::string&, const fnd::Value&) {}

}  // namespace

// The tag cloud's items: a TagView per tag, as wide as its name.
class ControlsPage::Tags : public zarv::EqualSpaceFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    std::vector<std::string> names;
    int64_t numberOfItems(ui::CollectionView&, int64_t) override { return static_cast<int64_t>(names.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& cv, ui::IndexPath p) override {
        auto cell = cv.dequeueReusableCell("tag", p);
        // A dequeued cell may still hold the tag view of an earlier item. The loop runs over a
        // copy of the subview list, since removing a view changes the list itself.
        for (auto& v : std::vector<std::shared_ptr<ui::View>>(cell->contentView()->subviews())) v->removeFromSuperview();
        auto tag = std::make_shared<zarv::TagView>(ui::Rect{{0, 0}, sizeOf(p)});
        tag->setBackgroundColor(ui::Color::white());
        // Half of the 28-point height, which makes the ends of the tag round.
        tag->setCornerRadius(14);
        tag->setBorderWidth(0.5);
        tag->setBorderColor(ui::Color::rgba(0.8, 0.8, 0.8));
        tag->setDict(zarv::Tag(fnd::Value::dict({{"name", names[static_cast<size_t>(p.row)]}})));
        // The same font that sizeOf measures with; with another one the name might not fit the
        // width computed for it.
        tag->titleLab()->setFont(kTagFont);
        tag->titleLab()->setTextAlignment(ui::TextAlignment::Center);
        cell->contentView()->addSubview(tag);
        return cell;
    }
    ui::Size sizeForItem(ui::CollectionView&, const ui::CollectionViewFlowLayout&, ui::IndexPath p) override { return sizeOf(p); }
    ui::Size sizeOf(ui::IndexPath p) const {
        // The name's width plus 14 points on either side, so a name 40 points wide gives a 68 x 28
        // tag. The layout and cellForItem both size through here, so a tag fills its item exactly.
        return {zarv::sizeWithFont(names[static_cast<size_t>(p.row)], kTagFont, {0, 0}).width + 28, 28};
    }
};

void ControlsPage::viewDidLoad() {
    zarv::QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("小控件");
        bar->changeStyle(zarv::kHeadNavigationStyleLight);
    }
    // The tops are fixed points and depend on each other: strip 65 to 105, caption from 115, cloud
    // 135 to 265, caption from 275, avatars 295 to 385. A change to one height means moving
    // everything below it.
    const double W = ui::Screen::main().bounds().width();
    auto root = view();
    strip_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 65, W, 40});
    strip_->setBackgroundColor(ui::Color::white());
    strip_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(strip_);

    root->addSubview(caption("热门标签", 115));
    // One object serves as layout delegate, data source and collection delegate, so counts, sizes
    // and cells come from the same names.
    tags_ = std::make_shared<Tags>();
    auto layout = std::make_shared<zarv::EqualSpaceFlowLayout>();
    layout->setSectionInset({10, 0, 10, 15});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(10);
    layout->setDelegate(tags_);
    cloud_ = std::make_shared<ui::CollectionView>(ui::Rect{0, 135, W, 130}, layout);
    cloud_->setBackgroundColor(ui::Color::rgba(246 / 255.0, 246 / 255.0, 246 / 255.0));
    cloud_->registerCellClass("tag", [](const std::string&) { return std::make_shared<ui::CollectionViewCell>(); });
    cloud_->setDataSource(tags_);
    cloud_->setCollectionDelegate(tags_);
    root->addSubview(cloud_);

    root->addSubview(caption("达人", 275));
    experts_ = std::make_shared<ui::View>(ui::Rect{0, 295, W, 90});
    experts_->setBackgroundColor(ui::Color::white());
    root->addSubview(experts_);

    auto api = env().network();
    // The categories are the signed-in user's own: a server refuses another user's own page.
    api->zarvWoDeWithUid(zarv::QAVLoginUtil::selfUid(),
                         fnd::bindWeak(this, [](ControlsPage& self, int64_t, const std::string&, const fnd::Value& d) {
                             self.showCategories(d);
                         }),
                         ignore);
    api->tagTopSuccess(fnd::bindWeak(this, [](ControlsPage& self, int64_t, const std::string&, const fnd::Value& d) {
                           self.showTags(d);
                       }),
                       ignore);
    api->daRenListStart(0, 10, kDemoUid, fnd::bindWeak(this, [](ControlsPage& self, int64_t, const std::string&, const fnd::Value& d) {
                            self.showExperts(d);
                        }),
                        ignore);
}

void ControlsPage::showCategories(const fnd::Value& data) {
    // Earlier chips leave the strip before the list is cleared, so another reply replaces them
    // instead of stacking new chips on top.
    for (auto& chip : chips_) chip->removeFromSuperview();
    chips_.clear();
    auto list = zarv::safeObjectForKey(data, "categorys");
    double x = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        auto chip = std::make_shared<zarv::ChoseBtn>(ui::Rect{x, 0, 80, 40});
        chip->setDict(list.at(i));
        // Every chip shares this handler and is told apart by the sender, which arrives as a plain
        // Control and so has to be cast back.
        chip->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ControlsPage& self, ui::Control& sender) {
                            if (auto* c = dynamic_cast<zarv::ChoseBtn*>(&sender)) self.choose(*c);
                        }));
        strip_->addSubview(chip);
        chips_.push_back(chip);
        x += 80;
    }
    // Chips are 80 points wide and sit edge to edge: six of them give a content width of 480,
    // which scrolls on a 375-point screen.
    strip_->setContentSize({x, 40});
    // The first category starts out chosen; with an empty list there is no front chip to take.
    if (!chips_.empty()) choose(*chips_.front());
}

void ControlsPage::choose(zarv::ChoseBtn& chosen) {
    // Repaints the whole strip instead of remembering the last choice, so the previous chip loses
    // its colour without any stored state. Chips are compared by address, so two with equal data
    // still count as different.
    for (auto& chip : chips_) {
        const bool on = chip.get() == &chosen;
        chip->huaView()->setBackgroundColor(on ? kRed : ui::Color::clear());
        chip->setTitleColor(on ? kRed : ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0), ui::Normal);
    }
}

void ControlsPage::showTags(const fnd::Value& data) {
    tags_->names.clear();
    auto list = zarv::safeObjectForKey(data, "list");
    for (size_t i = 0; i < list.size(); ++i) tags_->names.push_back(zarv::stringValueForKey(list.at(i), "name"));
    // Has to follow every change of names: the cloud's cells and sizes index that vector by row
    // without a range check.
    cloud_->reloadData();
}

void ControlsPage::showExperts(const fnd::Value& data) {
    for (auto& v : std::vector<std::shared_ptr<ui::View>>(experts_->subviews())) v->removeFromSuperview();
    auto list = zarv::safeObjectForKey(data, "datas");
    // Up to ten experts are asked for, but only the first five are shown, as the row doesn't
    // scroll.
    for (size_t i = 0; i < list.size() && i < 5; ++i) {
        const fnd::Value user = list.at(i);
        // Each expert has a 62-point column, with 10 points between columns. The fifth starts at
        // 15 + 72 * 4 = 303 and ends at 365, just inside a 375-point screen. The 50-point avatar
        // is inset by 6 to sit centred over its name.
        const double x = 15 + 72.0 * static_cast<double>(i);
        auto head = zarv::QAVHeadButton::initQAVWithFrame({x + 6, 10, 50, 50}, navigationController());
        head->setUID(zarv::longlongForKey(user, "uid"));
        head->setImageWithURL(user, ui::Normal, ui::Image::named("默认图100.png"));
        experts_->addSubview(head);
        auto nick = std::make_shared<ui::Label>(ui::Rect{x, 64, 62, 16});
        nick->setFont(ui::Font::systemFont(11));
        nick->setTextAlignment(ui::TextAlignment::Center);
        nick->setText(zarv::stringValueForKey(user, "nick"));
        experts_->addSubview(nick);
    }
}

void ControlsPage::btnLeft() {
    // Does nothing when the page is not inside a navigation controller.
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace sim
