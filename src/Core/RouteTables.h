#pragma once

#include "Core/CircleRoutes.h"
#include "Core/HomeRoutes.h"
#include "Core/ItemRoutes.h"
#include "Core/JumpRoutes.h"
#include "Core/MallRoutes.h"
#include "Core/MessageRoutes.h"
#include "Core/OrderRoutes.h"
#include "Core/PostPageRoutes.h"
#include "Core/ProfileRoutes.h"
#include "Core/PublishRoutes.h"
#include "Core/ShellRoutes.h"
#include "Core/WebRoutes.h"

namespace zarv {

// Every feature's route interface, as the shell fills them (App/AppRoutes.h). The environment
// answers the process's tables unless a test put tables of its own in their place.
struct RouteTables {
    ShellRoutes shell;
    JumpRoutes jump;
    PostPageRoutes post;
    HomeRoutes home;
    ItemRoutes item;
    MallRoutes mall;
    OrderRoutes order;
    MessageRoutes message;
    CircleRoutes circle;
    ProfileRoutes profile;
    PublishRoutes publish;
    WebRoutes web;

    // The tables of the process: the shell fills them once at start, and they outlive the
    // per-test reset of the environment, as the shell's filling does.
    static RouteTables& process();
};

}  // namespace zarv
