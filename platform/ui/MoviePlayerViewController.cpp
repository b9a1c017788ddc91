#include "ui/MoviePlayerViewController.h"

#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

void MoviePlayerViewController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setBackgroundColor(Color::black());
    setView(view);
}

void MoviePlayerViewController::setContentURL(std::string url) {
    if (url != contentURL_) prepared_ = false;
    contentURL_ = std::move(url);
}

}  // namespace ui
