#pragma once

#include <string>

#include "ui/TextRange.h"

namespace ui {

class TextField;

// A text field's delegate; every method is optional. Held weakly by the field.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // range in UTF-16 units of the current text; replacement is "" for a deletion.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) { return true; }
    virtual void textFieldDidChange(TextField&) {}
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace ui
