#pragma once

#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"

namespace zarv {

// A title of a strip of records: the record's `name` in grey with an underline view along its
// bottom that the owner colours or hides to mark the chosen one. The strip's kind of button says
// where the underline sits.
class NamedTabButton : public ui::Button {
public:
    // The underline: `inset` points in from either side, `thickness` high, on the bottom edge.
    struct Underline {
        double inset;
        double thickness;
    };

    // Stores the record, sets the title and adds a new underline for the button's size now. A
    // second call adds another underline; the earlier one stays.
    void setDict(const fnd::Value& dict);
    const fnd::Value& dict() const { return dict_; }
    const std::shared_ptr<ui::View>& huaView() const { return huaView_; }
    // The chosen title is dark with an orange underline, the others grey with a white one.
    void markChosen(bool chosen);

protected:
    NamedTabButton(ui::Rect frame, Underline underline) : ui::Button(frame), underline_(underline) {}

private:
    Underline underline_;
    // The strip's record of whatever kind (a category, a tag …): its name is the title, and the
    // owner takes it back whole to read it as what it is.
    fnd::Value dict_;
    std::shared_ptr<ui::View> huaView_;
};

}  // namespace zarv
