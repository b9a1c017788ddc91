/*
 * Overwrites the signing keys that a payment record holds.
 */
#include "Order/QAVPayCommodityModel.h"

#include "foundation/Crypto.h"

namespace zarv {

void QAVPayCommodityModel::wipeKeys() {
    fnd::Crypto::cleanse(privateKey_);
    fnd::Crypto::cleanse(spKey_);
}

}  // namespace zarv
