#pragma once

#include <cstdint>
#include <string>

#include "Core/QAVBaseModel.h"
#include "Core/RecordView.h"

namespace zarv {

// The attachment of a shared goods or campaign message: picture, title, shop, price and list
// price (fen), sales.
class ChatShareCard : public RecordView {
public:
    using RecordView::RecordView;
    // The card a message's `excontent` holds as JSON text.
    static ChatShareCard fromExcontent(const fnd::Value& excontent) {
        return ChatShareCard(QAVBaseModel::toArrayOrNSDictionary(excontent));
    }

    std::string img() const { return text("img"); }
    std::string title() const { return text("title"); }
    std::string hname() const { return text("hname"); }
    int64_t tprice() const { return integer("tprice"); }
    int64_t yprice() const { return integer("yprice"); }
    // The sales as sent for display.
    std::string sold() const { return text("sold"); }
};

}  // namespace zarv
