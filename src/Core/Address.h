#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A delivery address (an element of the address list `to`): the one an order is sent to, the
// order detail's receiver, the shop's return address of an exchange.
class Address : public RecordView {
public:
    using RecordView::RecordView;

    int64_t id() const { return integer("id"); }
    // The receiver's name and phone.
    std::string name() const { return text("name"); }
    std::string mobile() const { return text("mobile"); }
    // The address itself (the server spells the key `adress`).
    std::string address() const { return text("adress"); }
};

}  // namespace zarv
