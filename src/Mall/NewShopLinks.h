#pragma once

#include <cstdint>

#include "foundation/Value.h"

namespace zarv {

class NewShopViewCell;
class QAVBaseViewController;

// What the mall's rows and bar buttons open. Pages open on the main tab bar's navigation
// controller; a row's actions bind the mall page weakly.
class NewShopLinks {
public:
    explicit NewShopLinks(QAVBaseViewController& page) : page_(&page) {}

    // Gives a row its picture's and its goods tiles' actions.
    void wire(NewShopViewCell& cell) const;

    // What a row's picture opens: 1 a post, 2 a post special topic, 3 a video post.
    void openPicture(int32_t f, int64_t idNum) const;
    // The bar's left button: the mall's search.
    void openSearch() const;
    // The bar's right button: the message centre (signed-in users), counted with where it was
    // opened from.
    void openMessageCentre() const;

private:
    QAVBaseViewController* page_;
};

}  // namespace zarv
