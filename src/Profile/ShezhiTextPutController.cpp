/*
 * Checks for an empty text before the base class's btnRight runs; spaces count as text.
 */
#include "Profile/ShezhiTextPutController.h"

#include "ui/TextView.h"

namespace zarv {

void ShezhiTextPutController::btnRight() {
    if (myTextView()->text().empty()) {
        showProgressViewWithText("未输入任何内容", kProgressError);
        return;
    }
    TextInputViewController::btnRight();
}

}  // namespace zarv
