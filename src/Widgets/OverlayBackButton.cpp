/*
 * Puts a back button at a fixed place on the page's view; its action holds the page weakly, since
 * the page's view holds the button and a strong hold would form a cycle.
 */
#include "Widgets/OverlayBackButton.h"

#include "Core/QAVBaseViewController.h"
#include "Widgets/ButtonOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace zarv {

std::shared_ptr<ui::Button> OverlayBackButton::add(QAVBaseViewController& page) {
    return kitButton(*page.view(), {.frame = {10, 22, 40, 40}, .image = ui::Image::named("返回"),
                                    .action = fnd::bindWeak(&page, &QAVBaseViewController::pop), .id = "top.back"});
}

}  // namespace zarv
