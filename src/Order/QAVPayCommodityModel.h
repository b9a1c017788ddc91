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
    enum class PayType { Alipay = 1, WeChatPay = 2 };

    // The order.
    int64_t orderId() const { return orderId_; }
    void setOrderId(int64_t v) { orderId_ = v; }
    PayType payType() const { return payType_; }
    void setPayType(PayType v) { payType_ = v; }
    const std::string& orderNO() const { return orderNO_; }
    void setOrderNO(std::string v) { orderNO_ = std::move(v); }
    const std::string& productName() const { return productName_; }
    void setProductName(std::string v) { productName_ = std::move(v); }
    const std::string& productDescription() const { return productDescription_; }
    void setProductDescription(std::string v) { productDescription_ = std::move(v); }
    int64_t price() const { return price_; }  // fen
    void setPrice(int64_t v) { price_ = v; }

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

private:
    int64_t orderId_ = 0;
    PayType payType_ = PayType::Alipay;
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
