#pragma once

namespace zarv {

class TableScrollView;
class TitleButton;

// Told which title of a title strip was tapped (also the one already selected).
class TableScrollViewDelegate {
public:
    virtual ~TableScrollViewDelegate() = default;
    virtual void tableScrollView(TableScrollView& view, TitleButton& button) {}
};

}  // namespace zarv
