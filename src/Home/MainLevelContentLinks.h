#pragma once

#include "foundation/Value.h"

namespace zarv {

class MainLevelContentCell;
class QAVBaseViewController;

// What a goods row of a grading level opens, on the navigation of the page that shows it: the
// goods through the goods router, its post, or the list of all posts about it. The page owns
// its links; each action binds the page weakly.
class MainLevelContentLinks {
public:
    explicit MainLevelContentLinks(QAVBaseViewController& page) : page_(&page) {}

    // Gives the cell its three actions.
    void wire(MainLevelContentCell& cell) const;

private:
    static void openGoods(QAVBaseViewController& page, const fnd::Value& goods);
    static void openPost(QAVBaseViewController& page, const fnd::Value& topic);
    static void openMore(QAVBaseViewController& page, const fnd::Value& goods);

    QAVBaseViewController* page_;
};

}  // namespace zarv
