#pragma once

#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

class ViewController;

// The top of a view tree: the root controller's view, the views of presented controllers above
// it, and overlays (splash, progress HUDs, alerts) above everything.
class Window : public View {
public:
    // A window the size of the main screen.
    static std::shared_ptr<Window> create();
    explicit Window(Rect frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // The new root's view fills the window; on a visible window the old root disappears and the
    // new one appears.
    void setRootViewController(const std::shared_ptr<ViewController>& vc);
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    void addOverlay(const std::shared_ptr<View>& view);
    void removeOverlay(const std::shared_ptr<View>& view);
    const std::vector<std::shared_ptr<View>>& overlays() const { return overlays_; }
    // Puts a presented page's view above the root and earlier pages, below the overlays.
    void addPresentationView(const std::shared_ptr<View>& view);

    // The view a touch at p (window coordinates) goes to, after pending layout.
    std::shared_ptr<View> hitTestPoint(Point p);
    // The controller a new page would be presented from: the root's topmost presented one.
    std::shared_ptr<ViewController> topViewController() const;

    void layoutSubviews() override;

private:
    void adoptTree();
    std::shared_ptr<ViewController> root_;
    std::vector<std::shared_ptr<View>> overlays_;
    bool visible_ = false;
};

}  // namespace ui
