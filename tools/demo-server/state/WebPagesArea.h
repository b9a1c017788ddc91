#pragma once

#include <cstdint>
#include <string>

#include "Catalogue.h"
#include "Records.h"
#include "Reply.h"

namespace demo {

class Call;
class StateRouter;

// The demo's web pages of its records, opened by their links without a session (a friend who got a
// share opens it in a browser; the app opens it in its web view):
// - the page each share link names: a post's (`web/post.html?tid=`), a goods item's
//   (`web/goods.html?productid=`), a store's (`web/store.html?storeid=`, the address the app makes
//   itself from its settings), the campaign's (`web/act.html?actid=`), a campaign entry's
//   (`web/entry.html?joinid=`) and a user's invitation to the app (`web/invite.html?uid=`);
// - a store's own shop page of goods it sells outside the app's mall (`web/buy.html?productid=`),
//   which the goods' "buy elsewhere" opens, and its order's confirmation (`&step=confirm`) and
//   submission (`&step=submit`). The app hands a signed-in buyer over to the shop with a ticket in
//   the address (`&buyer=UID&ticket=`, signed with a key made for the run), by which the shop
//   takes the buyer's receiver and address; without a valid ticket the shop takes no order;
// - the lists of goods the editors wrote (`web/winter.html` and the others of web/lists.json).
// Each is the record as the state has it now under the app's mark and the demo's stylesheet
// (web/zarv.css): its picture, its title (the page's title and heading), its day, its text and
// its counts, and a link that opens it in the app (the app's widget link) where the app has a page
// for it; every text escaped. A record the state does not hold (a deleted post
// among them) is a page that says so, answered 404. The answers that hand out these links name
// them through the addresses below, so that a link and its page cannot drift apart.
class WebPagesArea {
public:
    WebPagesArea(Records& records, Catalogue& catalogue) : records_(records), catalogue_(catalogue) {}
    void install(StateRouter& router);

    // The pages' addresses, "{{base}}" standing for the server's.
    static std::string postPage(int64_t tid);
    static std::string goodsPage(int64_t goodsId);
    static std::string campaignPage(int64_t actid);
    static std::string entryPage(int64_t joinid);
    static std::string invitationPage(int64_t uid);
    // The shop page of goods sold elsewhere, with the ticket that hands the buyer (a signed-in
    // user; nobody for 0) over to the shop.
    static std::string storeShopPage(int64_t goodsId, int64_t buyer = 0);
    static std::string storePage(int64_t storeId);
    // A page of web/ under the app's mark and the demo's stylesheet: body is markup, its texts
    // escaped by the caller; the title is escaped here.
    static std::string pageMarkup(const std::string& title, const std::string& body);

private:
    Reply post(Call& call);
    Reply goods(Call& call);
    Reply store(Call& call);
    Reply campaign(Call& call);
    Reply entry(Call& call);
    Reply invitation(Call& call);
    Reply storeShop(Call& call);
    Reply list(Call& call, const std::string& name);
    std::string goodsCard(int64_t goodsId, const std::string& note);

    Records& records_;
    Catalogue& catalogue_;
};

}  // namespace demo
