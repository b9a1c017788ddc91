#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/Timer.h"
#include "ui/View.h"

namespace ui {

class ActivityIndicator;
class Label;

// The progress overlay: a light rounded box in the middle of the view it covers, with a spinner,
// a custom view (a tick or cross picture) or text only, and a line of text. It covers its host
// view and takes the touches there (and only there). Hiding animated fades it at once and takes
// it off 0.3 s later on the run loop clock.
class ProgressHUD : public View {
public:
    enum class Mode { Indeterminate, CustomView, Text };
    enum class Style { Light, Dark };
    static constexpr double kFadeDuration = 0.3;

    explicit ProgressHUD(Rect frame = {});
    ~ProgressHUD() override;

    // Makes a HUD covering view (a page's view or the window), adds it and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // The newest HUD shown on view, if any.
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    Style style() const { return style_; }
    void setStyle(Style s);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& t);
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(const std::string& t);
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<View>& v);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool v) { removeOnHide_ = v; }
    // Runs once the HUD is gone.
    void setCompletionBlock(std::function<void()> f) { completion_ = std::move(f); }

    void show(bool animated);
    void hide(bool animated);
    void hideAfterDelay(bool animated, double seconds);
    bool isShowing() const { return showing_; }

    std::string displayedText() const override { return labelText_; }
    void layoutSubviews() override;

private:
    void ensureParts();
    void finishHide();

    Mode mode_ = Mode::Indeterminate;
    Style style_ = Style::Light;
    std::string labelText_, detailsText_;
    std::shared_ptr<View> bezel_;
    std::shared_ptr<ActivityIndicator> spinner_;
    std::shared_ptr<Label> label_, details_;
    std::shared_ptr<View> customView_;
    bool removeOnHide_ = true;
    bool showing_ = false;
    std::function<void()> completion_;
    std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace ui
