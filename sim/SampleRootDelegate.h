#pragma once

#include <memory>

#include "ui/Application.h"

namespace ui {
class Window;
}

namespace sim {

// A small stand-in app for the simulator's own tests: a navigation controller whose first page
// has a title, a button "打开列表" that pushes a paged list page of the app (its own bar titled
// "列表", 40 rows "第 N 行" in pages of 20, pull to refresh, pull up for more; a tapped row shows
// as "选中：第 N 行" in the table's header), a button "显示提示" that shows an
// alert with "取消" and "好的", and a text field whose text is echoed in a label ("已输入：…").
class SampleRootDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application& app, const fnd::Value& launchOptions) override;
    std::shared_ptr<ui::Window> window() const { return window_; }

private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace sim
