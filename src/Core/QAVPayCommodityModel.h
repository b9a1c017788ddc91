#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace zarv {

// The payment record of one order, handed to the payment launch. The caller fills the order and
// goods fields; the payment flow fills the merchant fields from the server's pay information just
// before the launch and wipes the signing keys (privateKey, spKey) right after it.
class QAVPayCommodityModel {
public:
    // Payment channels.
    static constexpr int64_t kChannelAlipay = 1;
    static constexpr int64_t kChannelWeChatPay = 2;
    static constexpr int64_t kChannelThird = 3;
    // Process types: an order of the single-goods checkout, or a store order.
    static constexpr int64_t kProcessSingleOrder = 0;
    static constexpr int64_t kProcessStoreOrder = 1;

    // The order.
    int64_t orderId() const { return orderId_; }
    void setOrderId(int64_t v) { orderId_ = v; }
    // 1 Alipay, 2 WeChat Pay, 3 the cashier's third row; anything else is refused.
    int64_t channel() const { return channel_; }
    void setChannel(int64_t v) { channel_ = v; }
    // The page source that led to the payment (analytics only).
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t v) { fromType_ = v; }
    int64_t payProcessType() const { return payProcessType_; }
    void setPayProcessType(int64_t v) { payProcessType_ = v; }
    const std::string& orderNO() const { return orderNO_; }
    void setOrderNO(std::string v) { orderNO_ = std::move(v); }
    const std::string& productName() const { return productName_; }
    void setProductName(std::string v) { productName_ = std::move(v); }
    const std::string& productDescription() const { return productDescription_; }
    void setProductDescription(std::string v) { productDescription_ = std::move(v); }
    int64_t price() const { return price_; }  // fen
    void setPrice(int64_t v) { price_ = v; }
    // The server's `orderpwd`, set once the payment is confirmed.
    const std::string& payCompletionCode() const { return payCompletionCode_; }
    void setPayCompletionCode(std::string v) { payCompletionCode_ = std::move(v); }

    // Alipay, from the last entry of the pay information's `payInfos`.
    const std::string& partner() const { return partner_; }
    void setPartner(std::string v) { partner_ = std::move(v); }
    const std::string& seller() const { return seller_; }
    void setSeller(std::string v) { seller_ = std::move(v); }
    const std::string& notifyURL() const { return notifyURL_; }
    void setNotifyURL(std::string v) { notifyURL_ = std::move(v); }
    // Base64 body of a PKCS #8 key; present only for one signing.
    const std::string& privateKey() const { return privateKey_; }
    void setPrivateKey(std::string v) { privateKey_ = std::move(v); }

    // WeChat Pay, from the order reply.
    const std::string& partnerId() const { return partnerId_; }
    void setPartnerId(std::string v) { partnerId_ = std::move(v); }
    const std::string& prepayId() const { return prepayId_; }
    void setPrepayId(std::string v) { prepayId_ = std::move(v); }
    // Present only for one signing.
    const std::string& spKey() const { return spKey_; }
    void setSpKey(std::string v) { spKey_ = std::move(v); }

    // Wipes both signing keys.
    void wipeKeys();

    // An amount in fen as yuan with two decimals, exact for every value: "19.99", "-0.05".
    static std::string yuanText(int64_t fen);

private:
    int64_t orderId_ = 0;
    int64_t channel_ = 0;
    uint64_t fromType_ = 0;
    int64_t payProcessType_ = 0;
    std::string payCompletionCode_;
    std::string orderNO_;
    std::string productName_;
    std::string productDescription_;
    int64_t price_ = 0;
    std::string partner_;
    std::string seller_;
    std::string notifyURL_;
    std::string privateKey_;
    std::string partnerId_;
    std::string prepayId_;
    std::string spKey_;
};

}  // namespace zarv
