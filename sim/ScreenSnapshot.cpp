/*
 * Turns a window's view tree into a tree of ScreenNode values that says what is shown, where, and
 * what is still loading. snapshotOf() lays the window out and starts read() on each visible child;
 * read() fills one node with the help of the small functions above it, then goes down into the
 * visible subviews. Two things travel down with it: the rectangle that clips what can be seen, and
 * the list a view stands directly in. Hidden views are left out with everything below them, except
 * where holdsTextInput() looks for inputs.
 */
#include "ScreenSnapshot.h"

#include "Core/HeadNavigationView.h"
#include "ShownViews.h"
#include "Widgets/RefreshAutoFooter.h"
#include "Widgets/RefreshBackFooter.h"
#include "Widgets/RefreshComponent.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

// A picture named for a file the app's resources lack: the simulator draws it as a labelled box.
bool isMissingPicture(const ui::ImagePtr& image) { return image && image->empty() && !image->name().empty(); }

// Gives an empty text when the view waits for nothing. The kinds are tried in order and the first
// match decides, so an idle spinner or refresh control returns at once.
std::string waitingFor(const ui::View& view) {
    if (auto spinner = dynamic_cast<const ui::ActivityIndicator*>(&view)) return spinner->isAnimating() ? "a spinner" : "";
    if (auto control = dynamic_cast<const zarv::RefreshComponent*>(&view)) {
        if (!control->isRefreshing()) return "";
        // Both footer kinds count as loading more; any other refresh control that is running is
        // reported as a header.
        const bool footer = dynamic_cast<const zarv::RefreshAutoFooter*>(&view) || dynamic_cast<const zarv::RefreshBackFooter*>(&view);
        return footer ? "a loading footer" : "a refreshing header";
    }
    if (auto picture = dynamic_cast<const ui::ImageView*>(&view)) {
        // Asked before the missing picture check, so a view still waiting for its URL is reported
        // as loading whatever it displays meanwhile.
        if (picture->isAwaitingURLImage()) return "a placeholder picture (" + picture->imageURL() + ")";
        if (auto shown = picture->displayedImage(); isMissingPicture(shown)) return "a missing picture (" + shown->name() + ")";
        return "";
    }
    if (auto button = dynamic_cast<const ui::Button*>(&view)) {
        // Either image may be null, which isMissingPicture() accepts; the foreground image is
        // reported first.
        for (const auto& image : {button->currentImage(), button->currentBackgroundImage()})
            if (isMissingPicture(image)) return "a missing picture (" + image->name() + ")";
    }
    return "";
}

// The list's paging footer, when it has one in place.
const zarv::RefreshComponent* pagingFooter(const ui::View& list) {
    for (const auto& sub : list.subviews()) {
        // A hidden footer counts as none, and readList() then takes the list as loaded to its end.
        if (!sub || !isVisible(*sub)) continue;
        if (dynamic_cast<const zarv::RefreshAutoFooter*>(sub.get()) || dynamic_cast<const zarv::RefreshBackFooter*>(sub.get()))
            return static_cast<const zarv::RefreshComponent*>(sub.get());
    }
    return nullptr;
}

// The row counts come from the table or collection itself, so they include rows scrolled out of
// sight that have no cell. Views of other kinds leave the node unchanged.
void readList(ui::View& view, ScreenNode& node) {
    if (auto table = dynamic_cast<ui::TableView*>(&view)) {
        node.isList = true;
        for (int64_t s = 0, n = table->numberOfSections(); s < n; ++s) node.sectionRows.push_back(table->numberOfRows(s));
    } else if (auto collection = dynamic_cast<ui::CollectionView*>(&view)) {
        node.isList = true;
        for (int64_t s = 0, n = collection->numberOfSections(); s < n; ++s) node.sectionRows.push_back(collection->numberOfItems(s));
    }
    if (!node.isList) return;
    const auto* footer = pagingFooter(view);
    // A list without a visible footer has nothing more to page in. With one, it must have reached
    // NoMoreData; an idle footer still means more may come.
    node.loadedToEnd = !footer || footer->state() == zarv::RefreshState::NoMoreData;
}

// Where a view directly in a list stands in it: a row of a section, or a section's header.
void placeInList(ui::View& list, ui::View& view, ScreenNode& node) {
    if (auto table = dynamic_cast<ui::TableView*>(&list)) {
        if (auto cell = dynamic_cast<ui::TableViewCell*>(&view)) {
            node.isRow = true;
            // A cell without an index path is still marked as a row, but its section keeps the
            // default.
            if (auto path = table->indexPathForCell(*cell)) node.section = path->section;
            return;
        }
        // A table header is recognised by identity, by comparing the view with each section's
        // header. Headers of a collection are not looked for.
        for (int64_t s = 0, n = table->numberOfSections(); s < n; ++s)
            if (table->headerViewForSection(s).get() == &view) node.headerOfSection = s;
    } else if (auto collection = dynamic_cast<ui::CollectionView*>(&list)) {
        if (auto cell = dynamic_cast<ui::CollectionViewCell*>(&view)) {
            node.isRow = true;
            if (auto path = collection->indexPathForCell(*cell)) node.section = path->section;
        }
    }
}

// A picture of the page's own: one it loaded or was handed (a photo, a cover), not one of the
// app's bundle (its icons, its gradients, its placeholders and loading frames).
bool showsPicture(const ui::View& view) {
    auto picture = dynamic_cast<const ui::ImageView*>(&view);
    if (!picture || picture->isAwaitingURLImage()) return false;
    auto shown = picture->displayedImage();
    // An image that is still awaited, empty or taken from the bundle does not count.
    return shown && !shown->empty() && !shown->isFromBundle();
}

// Whether the view or a view below it, shown or hidden, is a text input.
bool holdsTextInput(const ui::View& view) {
    // Hidden inputs count, so a page whose field is not on show yet still takes text.
    if (dynamic_cast<const ui::TextField*>(&view) || dynamic_cast<const ui::TextView*>(&view)) return true;
    for (const auto& sub : view.subviews())
        if (sub && holdsTextInput(*sub)) return true;
    return false;
}

bool isBar(ui::View& view) {
    if (dynamic_cast<const ui::TabBar*>(&view) || dynamic_cast<const zarv::HeadNavigationView*>(&view)) return true;
    auto holder = view.superview();
    // A navigation bar is found through its owner: the parent view must belong to a
    // NavigationController whose bar is this very view.
    auto navigation = holder ? std::dynamic_pointer_cast<ui::NavigationController>(holder->viewController()) : nullptr;
    return navigation && navigation->navigationBar().get() == &view;
}

ScreenNode read(ui::View& view, const ui::Rect& clip, ui::View* list) {
    ScreenNode node;
    node.className = view.className();
    if (auto page = view.viewController()) {
        node.page = page->className();
        // The address tells pages apart while they live; a later page may get the same one after
        // this page is freed.
        node.pageId = reinterpret_cast<uintptr_t>(page.get());
        node.takesText = holdsTextInput(view);
    }
    node.isBar = isBar(view);
    node.isNotice = dynamic_cast<const ui::ProgressHUD*>(&view) != nullptr;
    node.isInput = dynamic_cast<const ui::TextField*>(&view) || dynamic_cast<const ui::TextView*>(&view);
    node.showsPicture = showsPicture(view);
    node.text = view.displayedText();
    const ui::Rect full = view.convertRectTo(view.bounds(), nullptr);
    // Both rectangles are in window coordinates. A view from y 600 to 700 under a clip that ends
    // at 650 keeps the part from 600 to 650.
    node.shownRect = full.intersection(clip);
    if (auto control = dynamic_cast<ui::Control*>(&view)) {
        node.isControl = true;
        node.selected = control->isSelected();
    }
    if (list) placeInList(*list, view, node);
    // Must come before the children are read, because isList decides whether they are given this
    // view as their list.
    readList(view, node);
    node.waitingFor = waitingFor(view);
    // A view that does not clip passes its parent's clip on, so a child drawn outside its bounds
    // keeps its full visible part.
    const ui::Rect childClip = view.clipsToBounds() ? node.shownRect : clip;
    for (const auto& sub : view.subviews())
        if (sub && isVisible(*sub)) node.children.push_back(read(*sub, childClip, node.isList ? &view : nullptr));
    return node;
}

}  // namespace

int64_t ScreenNode::rowCount() const {
    // Sections of 20 and 5 rows give 25; a node that is no list gives 0.
    int64_t n = 0;
    for (int64_t rows : sectionRows) n += rows;
    return n;
}

ScreenNode snapshotOf(ui::Window& window) {
    // Frames are read below, so pending layout has to be finished first or the rectangles would be
    // stale.
    window.layoutIfNeeded();
    // The window itself may still be hidden before the app made it visible; its content counts.
    ScreenNode root;
    root.className = window.className();
    root.shownRect = window.bounds();
    for (const auto& sub : window.subviews())
        if (sub && isVisible(*sub)) root.children.push_back(read(*sub, window.bounds(), nullptr));
    return root;
}

}  // namespace sim
