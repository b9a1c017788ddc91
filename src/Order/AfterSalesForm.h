#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Widgets/KeyboardLift.h"
#include "ui/Button.h"
#include "ui/Geometry.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace zarv {

class QAVBaseViewController;

// The panel of an after-sales form under the page's light bar: white, the first subview of the
// page's view, slid above the keyboard while it is up; a tap anywhere on the page ends editing.
// The submit button is off while the request is out. Once the server took the request, the page
// says so, the order lists reload and the page goes back after a delay.
class AfterSalesForm {
public:
    // The panel's frame while no keyboard is up: top, the page's width, height.
    AfterSalesForm(double top, double height) : top_(top), height_(height) {}

    // Builds the panel into the page's view; endEditing runs on a tap anywhere (bind it weakly).
    void build(ui::View& pageView, std::function<void()> endEditing);
    const std::shared_ptr<ui::View>& content() const { return content_; }
    // Where the panel's top is now.
    double top() const { return content_ ? content_->frame().y() : top_; }

    // A grey caption at the left of a row.
    void caption(double y, double width, const std::string& text) const;
    // An input with a line border, in the panel.
    std::shared_ptr<ui::TextField> field(const ui::Rect& frame, const std::string& placeholder,
                                         std::weak_ptr<ui::TextFieldDelegate> delegate) const;

    void setSubmit(std::shared_ptr<ui::Button> submit) { submit_ = std::move(submit); }
    bool isSending() const { return sending_; }
    void setSending(bool sending);

    // The server took the request: text as a success mark, the order lists reload, and goBack
    // runs when the mark goes after delay seconds (bind it weakly to the page).
    static void sent(QAVBaseViewController& page, const std::string& text, double delay, std::function<void()> goBack);

private:
    double top_, height_;
    bool sending_ = false;
    std::shared_ptr<ui::View> content_;
    std::optional<KeyboardLift> lift_;
    std::shared_ptr<ui::Button> submit_;
};

}  // namespace zarv
