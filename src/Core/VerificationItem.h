#pragma once

#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"

namespace zarv {

// A verification item of a user (an element of `hrzs` on the user page): its title, text and
// pictures.
class VerificationItem : public RecordView {
public:
    using RecordView::RecordView;

    std::string title() const { return text("title"); }
    RecordList<Picture> pics() const { return RecordList<Picture>(object("pics")); }
};

}  // namespace zarv
