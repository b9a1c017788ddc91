#pragma once

#include <memory>
#include <optional>

#include "ui/AttributedText.h"
#include "ui/Caret.h"
#include "ui/Font.h"
#include "ui/TextInputTraits.h"
#include "ui/TextStyle.h"
#include "ui/TextViewDelegate.h"
#include "ui/View.h"

namespace ui {

// A multi-line text input (or read-only text when not editable). Typing goes through
// insertText()/deleteBackward() the way TextField's does; return inserts "\n". Text taller than
// the view scrolls by its content offset (set by the page: a person's drag is not modelled); what
// lies outside the bounds is not drawn. While it has the keyboard it shows its caret (Caret)
// where the next character goes.
class TextView : public View {
public:
    // Posted on the default centre after every accepted change by typing (not by setText), with
    // the text view as the sender, after the delegate's textViewDidChange.
    static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChangeNotification";

    // The text's distance from the container's left and right edges.
    static constexpr double kLineFragmentPadding = 5;

    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    AttributedText attributedText() const;
    void setAttributedText(const AttributedText& text);
    // A text shown while empty (pages often add their own label instead).
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p) { placeholder_ = p; }
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color c) { placeholderColor_ = c; }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets e) { inset_ = e; }
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    // How far the text is scrolled up (y), kept within the text's height; 0 for text that fits.
    Point contentOffset() const { return {0, offsetY_}; }
    void setContentOffset(Point offset);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool s) { scrollEnabled_ = s; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TextViewDelegate>& d) { delegate_ = d; }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);

    bool insertText(const std::string& text);
    bool deleteBackward();
    // The return key: a line break through insertText().
    bool pressReturn() { return insertText("\n"); }
    // A tap makes the view the first responder (when editable).
    void tap();

    std::string displayedText() const override { return text_; }
    Size sizeThatFits(Size size) const override;
    // The caret's line in the bounds (x, top, width 0, the line's height), where the selection ends.
    Rect caretRect() const;
    const Caret& caret() const { return caret_; }
    void paint(Painter& painter) const override;

private:
    bool replace(TextRange range, const std::string& replacement);
    Rect textArea() const;

    std::string text_;
    std::optional<AttributedText> attributed_;
    std::string placeholder_;
    Color placeholderColor_ = Color::white(0.7);
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    EdgeInsets inset_{8, 0, 8, 0};
    bool editable_ = true;
    bool selectable_ = true;
    bool scrollEnabled_ = true;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::weak_ptr<TextViewDelegate> delegate_;
    TextRange selection_;
    Caret caret_;
    double offsetY_ = 0;
};

}  // namespace ui
