#pragma once

namespace ui {
class ScrollView;
}

namespace zarv {

class ChoseBtn;
class MyZarvChoseCell;

// Hears which chip of the hooked-items chip bar was tapped. Optional; held weakly.
class MyZarvChoseCellDelegate {
public:
    virtual ~MyZarvChoseCellDelegate() = default;
    virtual void myZarvChoseCellDelegate(MyZarvChoseCell&, ui::ScrollView&, ChoseBtn&) {}
};

}  // namespace zarv
