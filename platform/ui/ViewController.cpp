/*
 * Runs a page's life: loads its view on first use, keeps parent and child links, steps it through
 * the appearance states and shows or dismisses modal pages. Presenting and dismissing both start
 * from the outermost parent, make the "will" half of the appearance change at once and leave the
 * "did" half to a task queued on the main thread. In between, the presenter's transitioning_ flag
 * turns away further requests on it. Appearance calls go from parent to children, each page
 * changing its own state before its hook runs. Apart from this, a process-wide set under a mutex
 * records the controllers alive.
 */
#include "ui/ViewController.h"

#include <chrono>
#include <mutex>
#include <unordered_set>

#include "foundation/Log.h"
#include "foundation/TypeName.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Every controller alive, for the live count (controllers are made on the main thread; the lock
// only keeps the count sound should one be made elsewhere).
struct LiveControllers {
    std::mutex mutex;
    std::unordered_set<const ViewController*> set;
};

LiveControllers& live() {
    static auto* l = new LiveControllers;  // never destroyed: controllers may outlive static teardown
    return *l;
}

}  // namespace

ViewController::ViewController() {
    auto& l = live();
    std::lock_guard lock(l.mutex);
    l.set.insert(this);
}

ViewController::~ViewController() {
    auto& l = live();
    std::lock_guard lock(l.mutex);
    l.set.erase(this);
}

std::string ViewController::className() const { return fnd::typeName(typeid(*this)); }

size_t ViewController::liveCount() {
    auto& l = live();
    std::lock_guard lock(l.mutex);
    return l.set.size();
}

// Gives one name per instance, so two pages of one class appear twice, in no set order. Holding
// the lock throughout keeps a controller from leaving the set while its name is read.
std::vector<std::string> ViewController::liveClassNames() {
    auto& l = live();
    std::lock_guard lock(l.mutex);
    std::vector<std::string> names;
    for (const auto* vc : l.set) names.push_back(vc->className());
    return names;
}

std::shared_ptr<View> ViewController::view() {
    if (!view_ && !loadingView_) {
        // The flag stops a loadView() that itself asks for view() from starting the load again;
        // that inner call just gets view_ as it stands, possibly null.
        loadingView_ = true;
        loadView();
        // Covers an override of loadView() that sets no view, so that viewDidLoad() finds one.
        if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    if (view_ && view_ != view) view_->setViewController({});
    view_ = view;
    // weak_from_this() is empty until a shared_ptr owns the controller, so a view set inside a
    // constructor gets no link back.
    if (view_) view_->setViewController(weak_from_this());
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(Screen::main().bounds());
    v->setBackgroundColor(Color::white());
    setView(v);
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // Only fills an empty tab title: setting "A" and then "B" leaves the tab at "A" while title_
    // becomes "B".
    if (tabBarItem_.title.empty()) tabBarItem_.title = title;
}

// Containment ----------------------------------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    auto self = shared_from_this();
    if (child->parentViewController() == self) return;
    // Leaves the old parent first, so that a child sits in one children_ list at a time.
    if (child->parentViewController()) child->removeFromParentViewController();
    child->willMoveToParentViewController(self);
    children_.push_back(child);
    child->parent_ = self;
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // The parent's list may hold the last strong reference; without this one the erase could
    // destroy the controller before the lines below use it.
    auto keep = shared_from_this();
    std::erase(parent->children_, keep);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    return nullptr;
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearanceForwarding() {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    // Reads view_ rather than calling view(), so that forwarding never makes a child load its
    // view.
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOf(*view_)) out.push_back(c);
    return out;
}

// Appearance -----------------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        // Loads the view first, so viewDidLoad() comes before viewWillAppear(). The state then
        // changes before the hook, which makes a repeated call from inside the hook return early.
        view();
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The children are gathered after the hook, so one added with its view in viewWillAppear() is
    // included.
    for (auto& c : childrenForAppearanceForwarding()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    Appearance was = appearance_;
    if (was == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (was == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // Works on a copy, since the hooks may change children_. Children are picked by state, not by
    // where their view sits: one that began the same transition gets its end call even if its view
    // has since been taken out.
    auto children = children_;
    for (auto& c : children)
        if (c->appearance_ == was) c->endAppearanceTransition();
}

// Presentation ---------------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::presentationRoot() {
    auto cur = shared_from_this();
    while (auto p = cur->parentViewController()) cur = p;
    return cur;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Presentation links are stored on the outermost parent, so a page inside a container finds
    // them by climbing.
    for (const ViewController* cur = this; cur; cur = cur->parent_.lock().get())
        if (cur->presented_) return cur->presented_;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (const ViewController* cur = this; cur; cur = cur->parent_.lock().get())
        if (auto p = cur->presenting_.lock()) return p;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topPresentedViewController() {
    auto cur = shared_from_this();
    while (cur->presented_) cur = cur->presented_;
    return cur;
}

void ViewController::schedule(bool animated, std::function<void()> task) {
    // Even without animation the task is posted, not run here, so the caller finishes its own work
    // before the "did" hooks and the completion run.
    if (animated) {
        fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kTransitionDuration)),
                       std::move(task));
    } else {
        fnd::postMain(std::move(task));
    }
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           std::function<void()> completion) {
    if (!vc) return;
    auto presenter = presentationRoot();
    // A presenter shows one page at a time; a second is stacked by presenting from the page
    // already shown. A refused call drops its completion.
    if (presenter->presented_ || presenter->transitioning_) {
        fnd::Log::warn("ViewController: " + presenter->className() + " is already presenting; " + vc->className() +
                       " is not shown");
        return;
    }
    if (vc->presenting_.lock() || vc->parentViewController() || vc == presenter) {
        fnd::Log::warn("ViewController: " + vc->className() + " is already shown elsewhere");
        return;
    }
    // The links are set before vc->view() below, so viewDidLoad() can already ask for the
    // presenting controller.
    presenter->presented_ = vc;
    vc->presenting_ = presenter;
    vc->beingPresented_ = true;
    presenter->transitioning_ = true;

    auto presentedView = vc->view();
    bool covers = vc->modalStyle_ == ModalPresentationStyle::FullScreen;
    auto presenterView = presenter->view();
    auto window = presenterView->window();
    // With the other styles the presenter stays visible underneath, so it hears no appearance
    // calls.
    if (covers) presenter->beginAppearanceTransition(false, animated);
    if (window) {
        presentedView->setFrame(window->bounds());
        window->addPresentationView(presentedView);
    }
    vc->beginAppearanceTransition(true, animated);
    schedule(animated, [presenter, vc, covers, completion] {
        // Cleared before the hooks and the completion, so that these can present or dismiss in
        // turn.
        presenter->transitioning_ = false;
        vc->beingPresented_ = false;
        if (presenter->presented_ != vc) return;  // dismissed meanwhile
        vc->endAppearanceTransition();
        if (covers) {
            presenter->endAppearanceTransition();
            // A full-screen page hides what is under it: the presenter's tree leaves the window.
            if (auto pv = presenter->view_; pv && pv->window() && vc->view_ && vc->view_->window())
                pv->removeFromSuperview();
        }
        if (completion) completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto root = presentationRoot();
    std::shared_ptr<ViewController> presenter;
    // Say A presents B and B presents C. Called on A, this takes down B and C together; called on
    // B or C, it takes down C alone, as C presents nothing and so dismisses itself.
    if (root->presented_) {
        presenter = root;
    } else {
        presenter = root->presenting_.lock();
    }
    if (!presenter || !presenter->presented_) {
        // With nothing to dismiss the completion still runs, but later, as it would after a real
        // dismissal.
        if (completion) fnd::postMain(std::move(completion));
        return;
    }
    if (presenter->transitioning_) {
        fnd::Log::warn("ViewController: dismissal while a transition is in progress is ignored");
        return;
    }
    auto dismissed = presenter->presented_;
    auto top = dismissed->topPresentedViewController();
    bool covers = dismissed->modalStyle_ == ModalPresentationStyle::FullScreen;
    presenter->transitioning_ = true;
    dismissed->beingDismissed_ = true;

    top->beginAppearanceTransition(false, animated);
    if (covers) {
        auto pv = presenter->view();
        auto dv = dismissed->view_;
        // A full-screen presentation took the presenter's view out of the window. It goes back
        // beneath the page that is leaving, sized to the container as it is now.
        if (!pv->superview() && dv) {
            if (auto sup = dv->superview()) {
                pv->setFrame(sup->bounds());
                sup->insertSubviewBelow(pv, dv);
            }
        }
        presenter->beginAppearanceTransition(true, animated);
    }
    schedule(animated, [presenter, dismissed, top, covers, completion] {
        std::vector<std::shared_ptr<ViewController>> chain;
        // Collected before any presented_ link is cut, since the walk depends on them; the strong
        // references also keep the pages alive until the task ends.
        for (auto c = dismissed; c; c = c->presented_) chain.push_back(c);
        for (auto& c : chain)
            if (c->view_) c->view_->removeFromSuperview();
        top->endAppearanceTransition();
        for (auto& c : chain) {
            c->presenting_.reset();
            c->beingDismissed_ = false;
        }
        // The last page presents nothing, so it is left out: for B and C only i = 0 runs, and B
        // lets go of C. Writing i + 1 < size() also avoids the unsigned wrap that size() - 1 would
        // give on an empty chain.
        for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->presented_.reset();
        presenter->presented_.reset();
        // The presenter is free again before its viewDidAppear() and the completion, so either may
        // present the next page straight away.
        presenter->transitioning_ = false;
        if (covers) presenter->endAppearanceTransition();
        if (completion) completion();
    });
}

// Hands touches to the root view's superview, not to the root view, which would send them back
// here. They stop when there is no superview, and an unloaded view is not loaded just for this.
#define ZARV_PASS_TOUCHES(method)                                          \
    void ViewController::method(const std::vector<Touch>& touches) {       \
        if (auto parent = isViewLoaded() ? view()->superview() : nullptr) \
            parent->method(touches);                                       \
    }
ZARV_PASS_TOUCHES(touchesBegan)
ZARV_PASS_TOUCHES(touchesMoved)
ZARV_PASS_TOUCHES(touchesEnded)
ZARV_PASS_TOUCHES(touchesCancelled)
#undef ZARV_PASS_TOUCHES

}  // namespace ui
