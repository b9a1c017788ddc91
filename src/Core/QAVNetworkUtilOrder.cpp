// Order, payment and after-sales operations of the API facade.
#include "Core/ApiCall.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"

namespace zarv {

// Checkout and payment.

bool QAVNetworkUtil::orderCoInfoProductid(int64_t productid, int32_t buyCount, Block success, Block failed) {
    return send(ApiCall::post("order/coInfo.json?").with("productid", productid).with("num", buyCount), success, failed);
}

bool QAVNetworkUtil::orderAffirmProductID(int64_t productid, int32_t buyCount, int64_t takeoverID, int64_t colorID,
                                          int64_t standardID, const std::string& postscript, Block success,
                                          Block failed) {
    return send(ApiCall::post("order/affirm.json?").with("productid", productid).with("num", buyCount)
                    .with("takeoverid", takeoverID).with("colorid", colorID).with("standardid", standardID)
                    .with("postscript", postscript),
                success, failed);
}

bool QAVNetworkUtil::orderSorderCoInfoPropertis(const fnd::Value& propertis, Block success, Block failed) {
    return send(ApiCall::post("sorder/coInfo.json?").with("propertis", propertis), success, failed);
}

bool QAVNetworkUtil::sorderAffirmPropertis(const fnd::Value& propertis, int64_t takeoverid, Block success,
                                           Block failed) {
    return send(ApiCall::post("sorder/affirm.json?").with("propertis", propertis).with("takeoverid", takeoverid), success,
                failed);
}

bool QAVNetworkUtil::aliInfoSuccess(Block success, Block failed) {
    return send(ApiCall::post("ali/info.json?"), success, failed);
}

bool QAVNetworkUtil::wxpayOrderId(int64_t orderid, Block success, Block failed) {
    return send(ApiCall::post("wxpay/productOrder.json?").with("orderid", orderid), success, failed);
}

bool QAVNetworkUtil::orderFinishPayOrderId(int64_t orderid, Block success, Block failed) {
    return send(ApiCall::post("order/finishPay.json?").with("orderid", orderid), success, failed);
}

bool QAVNetworkUtil::sorderFinishPayOrderId(int64_t orderid, Block success, Block failed) {
    return send(ApiCall::post("order/finishPay.json?").with("orderid", orderid), success, failed);
}

// Orders and after-sales.

bool QAVNetworkUtil::myNewOrderType(int32_t type, int64_t size, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("sorder/my.json?").with("type", type).page(start, size).cache("Type_", type, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::mydingdanType(int32_t type, int64_t size, int64_t start, Block success, Block failed) {
    return send(ApiCall::get("order/my.json?").with("type", type).page(start, size).cache("Type_", type, "_UID_", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::newSignSorderId(int64_t orderid, Block success, Block failed) {
    return send(ApiCall::post("sorder/sign.json?").with("orderid", orderid), success, failed);
}

bool QAVNetworkUtil::querenShouhuoWithOrderid(int64_t orderid, Block success, Block failed) {
    return send(ApiCall::post("order/sign.json?").with("orderid", orderid), success, failed);
}

bool QAVNetworkUtil::newEvaluationOrderid(int64_t orderid, const fnd::Value& propertis, Block success, Block failed) {
    return send(ApiCall::post("pa/add.json?").with("orderid", orderid).with("propertis", propertis), success, failed);
}

bool QAVNetworkUtil::shangpinPingjiaOrderid(int64_t orderid, int64_t star, const std::string& text, Block success,
                                            Block failed) {
    return send(ApiCall::post("order/appraise.json?").with("orderid", orderid).with("c", text).withIf(star > 0, "star", star),
                success, failed);
}

bool QAVNetworkUtil::tuihuanOrderid(int64_t orderid, int64_t productid, int64_t skuid, int32_t type,
                                    const std::string& name, const std::string& mobile, const std::string& reason,
                                    int32_t report, const std::string& mids, Block success, Block failed) {
    return send(ApiCall::post("exchange/apply.json?").with("orderid", orderid).with("productid", productid)
                    .with("skuId", skuid).with("type", type).with("name", name).with("mobile", mobile)
                    .with("report", report).with("reason", reason).with("mids", mids),
                success, failed);
}

bool QAVNetworkUtil::tuihuanhuoWithOrderid(int64_t orderid, Block success, Block failed) {
    return send(ApiCall::get("exchange/info.json?").with("orderid", orderid).cache("_orderid_", orderid), success, failed);
}

bool QAVNetworkUtil::logisticsWithOrderid(int64_t orderid, const std::string& expressno, int64_t expressid,
                                          int64_t productid, int64_t skuid, Block success, Block failed) {
    return send(ApiCall::post("exchange/send.json?").with("orderid", orderid).with("expressid", expressid)
                    .with("expressno", expressno).with("productid", productid).with("skuId", skuid),
                success, failed);
}

// Receiving addresses.

bool QAVNetworkUtil::takeoverAddName(const std::string& name, const std::string& mobile, const std::string& adress,
                                     int64_t takeoverid, Block success, Block failed) {
    return send(ApiCall::post("takeover/edit.json?").with("name", name).with("mobile", mobile).with("adress", adress)
                    .withIf(takeoverid != 0, "takeoverid", takeoverid),
                success, failed);
}

bool QAVNetworkUtil::takeoverDeleteTakeoverid(int64_t takeoverid, Block success, Block failed) {
    return send(ApiCall::post("takeover/del.json?").with("takeoverid", takeoverid), success, failed);
}

}  // namespace zarv
