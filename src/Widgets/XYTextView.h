#pragma once

#include <memory>

#include "foundation/ObserverToken.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace zarv {

// A text view with a grey placeholder label ("输入10-200字的文字评价") that hides while the view
// holds text. Pages build it from their layout code with create().
class XYTextView : public ui::TextView {
public:
    static std::shared_ptr<XYTextView> create(ui::Rect frame);
    explicit XYTextView(ui::Rect frame = {});

    // What loading from a layout does: the label, and the watch on the view's text changes.
    void awakeFromNib();

private:
    void textChanged();

    std::shared_ptr<ui::Label> placeHolder_;
    fnd::ObserverToken textObserver_;
};

}  // namespace zarv
