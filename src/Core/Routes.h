#pragma once

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
class ViewController;
class Window;
}  // namespace ui

namespace zarv {

// How a feature opens a page of another feature, and what the core asks of the features, by what
// the caller knows ("the user page of uid"). Each feature offers its own route interface in the
// core (PostPageRoutes, MallRoutes, ProfileRoutes ...: one per folder of the pages it opens, and
// ShellRoutes and JumpRoutes for the shell), reached through the environment
// (AppEnvironment::current().mallRoutes()); the shell fills them at start (App/AppRoutes.h), and
// no feature includes another feature's header. An entry the shell never filled opens nothing and
// answers nothing; it is reported by its name (Core/Route.h), which fails a test.
// Main thread only.
class Routes {
public:
    using Page = std::shared_ptr<ui::ViewController>;
    using Navigation = std::shared_ptr<ui::NavigationController>;
    // The jump routers' answer: the page to show (or nothing) and whether the code was known.
    using JumpCallback = std::function<void(const Page& page, bool handled)>;
    // The goods routers' answer: the page to push.
    using GoodsCallback = std::function<void(const Page& page)>;

    // Kinds of pages a flow looks for on the navigation stack (to go back to, or to leave alone).
    enum class PageKind {
        Post,            // a post
        TopicSpecial,    // a special topic
        Circles,         // the circles' tab
        Circle,          // a circle page
        DraftsList,      // the list of the drafts' posts
        GoodsEditorial,  // a goods editorial page
        GoodsList,       // a goods list
        GoodsDetail,     // a goods detail page
        Cart,            // the cart
        Mall,            // the mall's tab
        Web,             // the in-app web page
    };

    // What the search page looks through: everything, the mall's goods, or the topics only.
    enum class SearchScope { All, Mall, Topics };

    // Whether page is of the kind (the shell's pageIs); no page is of none.
    static bool isPage(const Page& page, PageKind kind);
};

}  // namespace zarv
