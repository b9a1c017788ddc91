#pragma once

#include <functional>
#include <string>

#include "Core/QAVBaseViewController.h"

namespace sim {

// A plain page of the app's look (its bar with back and a title) that shows one kit piece, for
// the `open` rows: the builder lays the piece into the page's view once it is loaded.
class KitPage : public zarv::QAVBaseViewController {
public:
    using Builder = std::function<void(KitPage& page)>;
    KitPage(std::string barTitle, Builder builder);

    void viewDidLoad() override;
    void btnLeft() override;

private:
    std::string barTitle_;
    Builder builder_;
};

}  // namespace sim
