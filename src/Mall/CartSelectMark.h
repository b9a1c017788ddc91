#pragma once

#include <functional>
#include <memory>

#include "ui/ImageView.h"

namespace zarv {

// The select mark at the left of a cart row: a strip 40 wide with the round mark in it; a tap on
// the strip runs tapped. While the table edits, the strip narrows to 2 and fades out.
class CartSelectMark {
public:
    // Builds the strip, height high, into content, its mark at markTop (bind tapped weakly).
    void build(ui::View& content, double height, double markTop, std::function<void()> tapped);
    void show(bool selected);
    void setEditing(bool editing, bool animated);
    void setHidden(bool hidden);

private:
    static void narrow(ui::View& strip, bool editing);

    std::shared_ptr<ui::View> strip_;
    std::shared_ptr<ui::ImageView> mark_;
};

}  // namespace zarv
