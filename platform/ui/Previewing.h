#pragma once

#include <memory>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;
class ViewController;
class PreviewingContext;

// The page that answers a firm press on its source view: a preview page for the point (null for
// none), and what happens when the press goes on.
class PreviewingDelegate {
public:
    virtual ~PreviewingDelegate() = default;
    // location is in the source view's coordinates.
    virtual std::shared_ptr<ViewController> previewingViewControllerForLocation(PreviewingContext& context,
                                                                                 Point location) = 0;
    virtual void previewingCommitViewController(PreviewingContext& context,
                                                const std::shared_ptr<ViewController>& preview) = 0;
};

// One registration of a source view for peek and pop. There is no pressure-sensing screen here:
// tests and the simulator press through peek() and pop() with a location.
class PreviewingContext {
public:
    PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate, std::weak_ptr<View> sourceView);

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    std::shared_ptr<PreviewingDelegate> delegate() const { return delegate_.lock(); }
    // The rectangle that stays sharp around the press (source view coordinates).
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(Rect r) { sourceRect_ = r; }

    // A firm press at location: asks the delegate for a preview and keeps it (null when none).
    std::shared_ptr<ViewController> peek(Point location);
    // Pressing on: hands the kept preview to the delegate; false (nothing called) without one.
    bool pop();
    const std::shared_ptr<ViewController>& preview() const { return preview_; }

private:
    std::weak_ptr<PreviewingDelegate> delegate_;
    std::weak_ptr<View> sourceView_;
    Rect sourceRect_{};
    std::shared_ptr<ViewController> preview_;
};

// The device's force touch and the registrations made on it.
class Previewing {
public:
    // Whether the screen senses pressure (false unless a test or the simulator says otherwise).
    static bool forceTouchAvailable();
    static void setForceTouchAvailable(bool available);

    // Registers the source view; the caller keeps the context (the registry holds it weakly).
    static std::shared_ptr<PreviewingContext> registerForPreviewing(const std::weak_ptr<PreviewingDelegate>& delegate,
                                                                    const std::shared_ptr<View>& sourceView);
    // The live registrations whose source view is view.
    static std::vector<std::shared_ptr<PreviewingContext>> contextsFor(const View& view);
};

}  // namespace ui
