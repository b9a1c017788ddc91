/*
 * Clears the two signing keys in place and turns an amount in fen into yuan text, using integers
 * alone so that no rounding occurs.
 */
#include "Core/QAVPayCommodityModel.h"

#include "foundation/Crypto.h"

namespace zarv {

void QAVPayCommodityModel::wipeKeys() {
    fnd::Crypto::cleanse(privateKey_);
    fnd::Crypto::cleanse(spKey_);
}

std::string QAVPayCommodityModel::yuanText(int64_t fen) {
    const bool negative = fen < 0;
    // Negating as unsigned keeps INT64_MIN defined, where -fen would overflow. For fen -5, abs is
    // 5 and cents is 5, which needs the padding zero: "-0.05".
    const uint64_t abs = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    const uint64_t cents = abs % 100;
    return std::string(negative ? "-" : "") + std::to_string(abs / 100) + "." + (cents < 10 ? "0" : "") +
           std::to_string(cents);
}

}  // namespace zarv
