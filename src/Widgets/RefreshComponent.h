#pragma once

#include <functional>
#include <memory>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

enum class RefreshState { Idle = 1, Pulling, Refreshing, WillRefresh, NoMoreData };

// The base of the pull-to-refresh controls: a view that sits in a scroll view (above the content
// for headers, below it for footers), follows the scrolling, keeps a state and a pull percentage
// (0 at rest, 1 at the pull distance that triggers a refresh) and runs its refreshing action when
// it starts refreshing. Make controls with RefreshComponent::make<T>(action) so that prepare() runs
// once the control is owned.
class RefreshComponent : public ui::View {
public:
    using Action = std::function<void()>;

    RefreshComponent();
    ~RefreshComponent() override;

    template <class T>
    static std::shared_ptr<T> make(Action action = {}) {
        auto control = std::make_shared<T>();
        control->setRefreshingAction(std::move(action));
        static_cast<RefreshComponent&>(*control).prepare();
        return control;
    }

    // The action run as refreshing begins (the owner's reload, which must not keep the owner alive).
    void setRefreshingAction(Action action) { action_ = std::move(action); }

    RefreshState state() const { return state_; }
    // A change of state runs stateDidChange(); setting the current state does nothing.
    void setState(RefreshState state);
    double pullingPercent() const { return pullingPercent_; }
    void setPullingPercent(double percent);

    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh; }

    // The scroll view the control is in (null when it is out of the view hierarchy).
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    // What the control adds to the scroll view's insets while it is in it.
    ui::EdgeInsets insetContribution() const { return contribution_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    // Hooks for the kinds of control and for the app's controls.
    virtual void prepare() {}
    virtual void placeSubviews() {}
    virtual void stateDidChange(RefreshState oldState, RefreshState newState) {}
    virtual void pullingPercentDidChange() {}
    virtual void attached(ui::ScrollView&) {}
    virtual void scrollViewDidChange(ui::ScrollView&, ui::ScrollView::ScrollEvent) {}

    // Adds to (or gives back) the scroll view's insets; the control keeps count of what it added.
    // Content at rest that is left beyond the new insets springs back into range.
    void setInsetContribution(const ui::EdgeInsets& contribution);

private:
    void detach();

    RefreshState state_ = RefreshState::Idle;
    double pullingPercent_ = 0;
    Action action_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    int observerId_ = 0;
    ui::EdgeInsets contribution_;
};

}  // namespace zarv
