#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

#include "Core/RouteTablesFwd.h"
#include "foundation/Timer.h"

namespace fnd {
class UserDefaults;
}

namespace zarv {

class QAVNetworkUtil;
class QAVSNSUtil;

// What pages and managers reach instead of globals of their own: the server facade, the social
// glue, the stores of the features (the chat database, the send queue, the drafts), the user
// defaults, the signed-in user, the features' route interfaces and the wall clock. One environment per run, dropped with the
// process state, so that every test starts with a fresh one. A test swaps the environment, or one
// of its members, in one line:
//
//   AppEnvironment::current().setNetwork(recordingFacade);
//   AppEnvironment::replace(std::make_shared<AppEnvironment>());
//
// Members are made on first use and dropped in the order they were made (each while the later ones
// are still reachable), as separate process singletons were. The classes that name a shared
// instance (QAVNetworkUtil::sharedInstance() ...) answer the environment's member.
class AppEnvironment {
public:
    // The environment of this run; made on first use.
    static AppEnvironment& current();
    // Puts env in place of the current environment; answers the one it replaced.
    static std::shared_ptr<AppEnvironment> replace(std::shared_ptr<AppEnvironment> env);

    AppEnvironment();
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // The server API facade.
    std::shared_ptr<QAVNetworkUtil> network();
    void setNetwork(std::shared_ptr<QAVNetworkUtil> network);
    // The glue to the social and payment components.
    std::shared_ptr<QAVSNSUtil> sns();
    void setSns(std::shared_ptr<QAVSNSUtil> sns);

    // The user defaults (the standard ones unless a test set others).
    std::shared_ptr<fnd::UserDefaults> defaults();
    void setDefaults(std::shared_ptr<fnd::UserDefaults> defaults);
    // The signed-in user's id from the defaults (a visitor's too); 0 before the first login.
    int64_t selfUid();

    // The features' route interfaces (Core/RouteTables.h): the process's tables, which the shell
    // fills at start, unless tables of a test's own were put in their place (null: back to the
    // process's).
    RouteTables& routes();
    void setRoutes(std::shared_ptr<RouteTables> routes);
    ShellRoutes& shellRoutes();
    JumpRoutes& jumpRoutes();
    PostPageRoutes& postRoutes();
    HomeRoutes& homeRoutes();
    ItemRoutes& itemRoutes();
    MallRoutes& mallRoutes();
    OrderRoutes& orderRoutes();
    MessageRoutes& messageRoutes();
    CircleRoutes& circleRoutes();
    ProfileRoutes& profileRoutes();
    PublishRoutes& publishRoutes();
    WebRoutes& webRoutes();

    // The wall clock (the main run loop's unless a test set another).
    fnd::WallTime now() const;
    void setClock(std::function<fnd::WallTime()> clock);

    // A member of type T: made by make() on first use.
    template <class T, class Make>
    std::shared_ptr<T> store(Make&& make) {
        if (auto found = find(typeid(T))) return std::static_pointer_cast<T>(found);
        std::shared_ptr<T> made = std::forward<Make>(make)();
        return std::static_pointer_cast<T>(put(typeid(T), made, false));
    }
    template <class T>
    std::shared_ptr<T> store() {
        return store<T>([] { return std::make_shared<T>(); });
    }
    // Puts member in place of the one of its type (made or not); null drops it.
    template <class T>
    void setStore(std::shared_ptr<T> member) {
        put(typeid(T), std::move(member), true);
    }
    // The member of type T when one was made, else null (nothing is made).
    template <class T>
    std::shared_ptr<T> existing() const {
        return std::static_pointer_cast<T>(find(typeid(T)));
    }

    // Drops the members in the order they were made.
    void clear();

private:
    std::shared_ptr<void> find(std::type_index type) const;
    // Stores member for type unless one is there (replace: always); answers the stored one.
    std::shared_ptr<void> put(std::type_index type, std::shared_ptr<void> member, bool replace);

    mutable std::mutex mutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> members_;
    std::shared_ptr<fnd::UserDefaults> defaults_;
    std::shared_ptr<RouteTables> routes_;
    std::function<fnd::WallTime()> clock_;
};

}  // namespace zarv
