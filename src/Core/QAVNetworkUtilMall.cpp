// Mall, goods and cart operations of the API facade.
#include "Core/ApiCall.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"

namespace zarv {

// Mall, stores and goods lists.

bool QAVNetworkUtil::zarvNewShoppingStart(int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("shop/home.json?").page(start, size).cache("_Uid_", QAVLoginUtil::selfUid()), success, failed);
}

bool QAVNetworkUtil::getNewStoreId(int64_t storeid, int64_t start, int64_t size, Block success, Block failed) {
    return send(ApiCall::get("store/home.json?").with("storeid", storeid).page(start, size).cache("_STOREID_", storeid),
                success, failed);
}

bool QAVNetworkUtil::closeStoreStoreid(int64_t storeid, int32_t status, Block success, Block failed) {
    return send(ApiCall::post("store/edit.json?").with("storeid", storeid).with("status", status), success, failed);
}

bool QAVNetworkUtil::zarvZarvStart(int64_t start, int64_t size, int64_t type, Block success, Block failed) {
    return send(ApiCall::get("product/home.json?").page(start, size).with("type", type).cache("_Type_", type), success,
                failed);
}

bool QAVNetworkUtil::productByGradingStart(int64_t start, int64_t size, int64_t gradingid, Block success, Block failed) {
    return send(ApiCall::get("product/byGrading.json?").page(start, size).with("gradingid", gradingid)
                    .cache("GradingID_", gradingid),
                success, failed);
}

bool QAVNetworkUtil::zarvTagsProductStrat(int64_t start, int32_t size, int64_t tagid, Block success, Block failed) {
    return send(ApiCall::get("product/byClassly.json?").withIf(tagid != 0, "tagid", tagid).page(start, size)
                    .cache("_ZarVClassly_", tagid),
                success, failed);
}

bool QAVNetworkUtil::zarvSeachContent(const std::string& content, int32_t ftype, int64_t start, int32_t size,
                                      int64_t tagid, Block success, Block failed) {
    return send(ApiCall::get("product/seach.json?").with("c", content).withIf(tagid != 0, "tagid", tagid).with("f", ftype)
                    .page(start, size).cache("_ZarVContent_", content),
                success, failed);
}

bool QAVNetworkUtil::zarvMoreShangPinWithWordid(int64_t wordid, int64_t articleid, int64_t start, Block success,
                                                Block failed) {
    return send(ApiCall::get("product/getByArticleWord.json?").with("wordid", wordid).page(start, 10)
                    .with("articleid", articleid).cache("Wordid_", wordid),
                success, failed);
}

bool QAVNetworkUtil::zarvMycheapWithUid(int64_t uid, uint64_t start, Block success, Block failed) {
    return send(ApiCall::get("product/mycheap.json?").page(static_cast<int64_t>(start), 10).cache("_Uid_", uid), success,
                failed);
}

bool QAVNetworkUtil::zarvthemeid(int64_t themeid, int64_t start, int32_t size, Block success, Block failed) {
    return send(ApiCall::get("product/theme.json?").with("themeid", themeid).page(start, size).cache("_Themeid_", themeid),
                success, failed);
}

// Goods, favourites and reviews.

bool QAVNetworkUtil::zarvProductid(int64_t productid, Block success, Block failed) {
    return send(ApiCall::get("product/info.json?").with("productid", productid).cache("_Productid_", productid), success,
                failed);
}

bool QAVNetworkUtil::getNewProductId(int64_t productid, Block success, Block failed) {
    return send(ApiCall::get("product/info1698.json?").with("productid", productid).cache("_PRODUCTID_", productid),
                success, failed);
}

bool QAVNetworkUtil::getProductWithID(int64_t productid, int64_t uid, Block success, Block failed) {
    return send(ApiCall::post("product/getBaseInfo.json?").with("productid", productid).with("uid", uid), success, failed);
}

bool QAVNetworkUtil::zarvShangpinShoucangWithProductid(int64_t productid, int64_t type, Block success, Block failed) {
    return send(ApiCall::post("product/collect.json?").with("productid", productid).with("type", type), success, failed);
}

bool QAVNetworkUtil::productBrowseProductId(int64_t productid, Block success, Block failed) {
    return send(ApiCall::post("product/browse.json?").with("productid", productid), success, failed);
}

bool QAVNetworkUtil::getNewPingjiaListProductid(int64_t productid, int64_t start, int64_t size, Block success,
                                                Block failed) {
    return send(ApiCall::get("pa/list.json?").with("productid", productid).page(start, size).cache("_PRODUCTID_", productid),
                success, failed);
}

// Cart and outside orders.

bool QAVNetworkUtil::addBuyCar(int64_t id, int64_t storeid, int64_t productid, int32_t pnum, int64_t skuId,
                               Block success, Block failed) {
    return send(ApiCall::post("buycar/edit.json?").withIf(id != 0, "id", id).with("storeid", storeid)
                    .with("productid", productid).with("pnum", pnum).with("skuId", skuId),
                success, failed);
}

bool QAVNetworkUtil::delBuyCar(const std::string& ids, Block success, Block failed) {
    return send(ApiCall::post("buycar/del.json?").with("ids", ids), success, failed);
}

bool QAVNetworkUtil::delAllBuyCarSuccess(Block success, Block failed) {
    return send(ApiCall::post("buycar/delMyEx.json?"), success, failed);
}

bool QAVNetworkUtil::getMyBuyCarStart(uint64_t start, int32_t size, Block success, Block failed) {
    return send(ApiCall::get("buycar/myBuyCar.json?").page(static_cast<int64_t>(start), size == 0 ? 10 : size)
                    .cache("_UID:", QAVLoginUtil::selfUid()),
                success, failed);
}

bool QAVNetworkUtil::getMyBuyCarExStart(int64_t start, int32_t size, Block success, Block failed) {
    return send(ApiCall::post("buycar/myBuyCarEx.json?").page(start, size == 0 ? 10 : size), success, failed);
}

bool QAVNetworkUtil::addThirdOrderOpenId(int64_t openid, int64_t orderno, Block success, Block failed) {
    return send(ApiCall::post("order/addThirdOrder?").with("openid", openid).with("orderno", orderno), success, failed);
}

}  // namespace zarv
