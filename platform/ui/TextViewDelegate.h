#pragma once

#include <string>

#include "ui/TextRange.h"

namespace ui {

class TextView;

// A text view's delegate; every method is optional. Held weakly by the view.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // range in UTF-16 units of the current text; text is "" for a deletion, "\n" for return.
    virtual bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text) { return true; }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

}  // namespace ui
