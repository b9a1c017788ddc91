/*
 * Formats the total and decides what a submit may do.
 */
#include "Order/CheckoutModel.h"

#include "Core/QAVPayCommodityModel.h"

namespace zarv {

std::string CheckoutModel::totalYuan() const { return QAVPayCommodityModel::yuanText(totalfee_); }

CheckoutModel::Submit CheckoutModel::check(bool hasAddress) const {
    // Tested first, so a missing address is not reported meanwhile.
    if (ordering_) return Submit::Busy;
    return hasAddress ? Submit::Send : Submit::NoAddress;
}

}  // namespace zarv
