/*
 * Answers whether a page is of a given kind by testing its concrete class at run time. This lets
 * code that knows just Routes::PageKind recognise a page without including the controllers. Most
 * kinds map to one class, and the drafts list also needs a look at the page's state.
 */
#include "App/AppRoutes.h"

#include "Circle/NewCommunityViewController.h"
#include "Circle/ZoomMainViewController.h"
#include "Home/TopicListViewController.h"
#include "Home/TopicSpecialViewController.h"
#include "Item/ShangPinController.h"
#include "Item/ShangpinLiebiaoController.h"
#include "Mall/NewShoppingController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShoppingCartViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Publish/SendTopicViewController.h"
#include "Web/SomeWebViewController.h"

namespace zarv {

namespace {

// A null page gives false, since dynamic_cast of a null pointer yields null. A subclass of P
// matches too.
template <class P>
bool appRoutesIs(const Routes::Page& page) {
    return dynamic_cast<P*>(page.get()) != nullptr;
}

}  // namespace

// A new kind needs its own case here, otherwise it falls through to the final false.
bool AppRoutes::pageIs(const Routes::Page& page, Routes::PageKind kind) {
    using Kind = Routes::PageKind;
    switch (kind) {
    case Kind::Post: return appRoutesIs<TieZiDetailViewController>(page);
    case Kind::Circle: return appRoutesIs<ZoomMainViewController>(page);
    case Kind::TopicSpecial: return appRoutesIs<TopicSpecialViewController>(page);
    case Kind::Circles: return appRoutesIs<NewCommunityViewController>(page);
    // The class alone is not enough: TopicListViewController carries a list kind, and just the
    // drafts value counts. The null test must precede listEnum().
    case Kind::DraftsList: {
        auto* list = dynamic_cast<TopicListViewController*>(page.get());
        return list && list->listEnum() == SendTopicViewController::kDraftsListKind;
    }
    case Kind::GoodsEditorial: return appRoutesIs<ShangPinController>(page);
    case Kind::GoodsList: return appRoutesIs<ShangpinLiebiaoController>(page);
    case Kind::GoodsDetail: return appRoutesIs<ProductDetailController>(page);
    case Kind::Cart: return appRoutesIs<ShoppingCartViewController>(page);
    case Kind::Mall: return appRoutesIs<NewShoppingController>(page);
    case Kind::Web: return appRoutesIs<SomeWebViewController>(page);
    }
    // Reached by a value that has no case above.
    return false;
}

}  // namespace zarv
