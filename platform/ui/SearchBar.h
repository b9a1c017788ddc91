#pragma once

#include <memory>
#include <string>

#include "ui/SearchBarDelegate.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {

// A search field on a light grey strip: a rounded white field with the placeholder. The keyboard's return key is the search key. The bar takes the keyboard when its
// field does: becomeFirstResponder asks the delegate first, as a tap on the field does.
class SearchBar : public View {
public:
    static constexpr double kDefaultHeight = 44;

    explicit SearchBar(Rect frame = {});
    ~SearchBar() override;

    const std::string& text() const { return field_->text(); }
    // Sets the text in code (no delegate call).
    void setText(const std::string& text) { field_->setText(text); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& p) { field_->setPlaceholder(p); }
    Color barTintColor() const { return barTint_; }
    void setBarTintColor(Color c);

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<SearchBarDelegate>& d) { delegate_ = d; }

    // The field that holds the text and the keyboard.
    const std::shared_ptr<TextField>& searchField() const { return field_; }

    bool canBecomeFirstResponder() const override { return field_->canBecomeFirstResponder(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    bool isEditing() const { return field_->isFirstResponder(); }
    // The keyboard's search key, as the person presses it.
    void pressSearch() { field_->pressReturn(); }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    // The field joins the bar once the bar is owned (on its first move or layout).
    void assemble();

    class Relay;
    friend class Relay;

    std::shared_ptr<TextField> field_;
    std::shared_ptr<Relay> relay_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    Color barTint_;
};

}  // namespace ui
