/*
 * Fills the circle feature's two routes, pairing each page class with the setter that takes the
 * route's argument.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Circle/ShowZarvMainViewController.h"
#include "Circle/ZoomMainViewController.h"
#include "Core/CircleRoutes.h"

namespace zarv {

// A circle and a campaign.
void AppRoutes::fillCircle(CircleRoutes& routes) {
    routes.circlePage = newPageWith<ZoomMainViewController>(&ZoomMainViewController::setZoomDic);
    routes.campaignPage = newPageWith<ShowZarvMainViewController>(&ShowZarvMainViewController::setActDic);
}

}  // namespace zarv
