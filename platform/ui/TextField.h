#pragma once

#include <memory>

#include "ui/AttributedText.h"
#include "ui/Caret.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/TextFieldDelegate.h"
#include "ui/TextInputTraits.h"
#include "ui/TextStyle.h"

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text input. Typing goes through insertText()/deleteBackward() (what the keyboard and
// the test driver call): the delegate may refuse the change; an accepted change updates the
// text, tells the delegate and sends EditingChanged. Setting text in code does neither.
class TextField : public Control {
public:
    explicit TextField(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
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
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearButtonMode_ = m; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBeginEditing_ = c; }

    // Side views inside the field (shown by their mode).
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<View>& v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftViewMode_ = m; setNeedsLayout(); }
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<View>& v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightViewMode_ = m; setNeedsLayout(); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TextFieldDelegate>& d) { delegate_ = d; }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Selection (UTF-16 units); typing replaces it. After setText it is at the end.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);

    // Keyboard input. Each answers whether the text changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The return key: asks the delegate, and sends EditingDidEndOnExit when it agrees.
    void pressReturn();
    // The clear button.
    bool clearText();

    // The margin between a boxed field's edges and its text (see textRect).
    static constexpr double kTextMargin = 7;
    // Whether the field draws a box: a border style, or a background or border of its own.
    bool showsBox() const;

    // What shows: the text (bullets for secure entry), or nothing.
    std::string displayedText() const override;
    Rect textRect() const;
    // Draws the placeholder of an empty field in rect (the text area); a subclass may draw it
    // its own way. The default draws one line, vertically centred, in the placeholder colour.
    virtual void drawPlaceholderInRect(Painter& painter, const Rect& rect) const;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void paint(Painter& painter) const override;
    // The caret's line in the bounds (x, top, width 0, the line's height) while editing.
    Rect caretRect() const;
    const Caret& caret() const { return caret_; }

protected:
    void didTap(Point p) override;

private:
    bool replace(TextRange range, const std::string& replacement);
    bool sideViewShows(TextFieldViewMode mode) const;

    std::string text_;
    std::string placeholder_;
    Color placeholderColor_ = Color::white(0.7);
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_, rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never, rightViewMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    TextRange selection_;
    Caret caret_;
};

}  // namespace ui
