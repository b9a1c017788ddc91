#pragma once

#include "Widgets/TextInputViewController.h"

namespace zarv {

// The settings' full-screen text input (the feedback to the company): the kit's text page,
// except that an empty text is not sent: "未输入任何内容" shows and the page stays.
class ShezhiTextPutController : public TextInputViewController {
public:
    void btnRight() override;
};

}  // namespace zarv
