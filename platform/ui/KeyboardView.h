#pragma once

#include <string>

#include "ui/TextInputTraits.h"
#include "ui/View.h"

namespace ui {

// What the on-screen keyboard looks like while it is up: the Chinese keyboard's candidate strip
// over rows of letter keys, or a number pad, with the return key named for the field. It only
// shows the keyboard's area: it takes no touches (typing reaches fields through the driver), and
// its keys are painted, not views, so no search for a text finds them.
class KeyboardView : public View {
public:
    explicit KeyboardView(Rect frame = {});

    KeyboardType keyboardType() const { return type_; }
    void setKeyboardType(KeyboardType type) { type_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    // The return key's caption ("换行", "发送", "完成", …).
    std::string returnKeyTitle() const;

    std::string displayedText() const override { return {}; }
    void paint(Painter& painter) const override;

private:
    void paintLetters(Painter& painter) const;
    void paintNumbers(Painter& painter) const;

    KeyboardType type_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
};

}  // namespace ui
