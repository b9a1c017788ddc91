#include "Core/AppEnvironment.h"

#include <algorithm>
#include <cstdlib>

#include "Core/QAVNetworkUtil.h"
#include "Core/QAVSNSUtil.h"
#include "Core/ServerAPIClient.h"
#include "Core/RouteTables.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/ViewController.h"

namespace zarv {

namespace {

// Where the stack of environments lives for the life of the process. The per-test reset of the
// process state clears the environments from the top down, each while it is still on the stack (a
// member's destructor may reach another), and then empties the stack. The old ones are kept,
// emptied, for the life of the process: current() hands out a reference, and a task of a background
// queue (a drafts read, a cache write) may still hold one while the reset runs on the main thread.
struct AppEnvironmentSlot {
    std::mutex mutex;
    std::vector<std::shared_ptr<AppEnvironment>> stack;
    std::vector<std::shared_ptr<AppEnvironment>> retired;
};

AppEnvironmentSlot& appEnvironmentSlot() {
    static AppEnvironmentSlot* slot = [] {
        auto* created = new AppEnvironmentSlot;  // never destroyed, like the hook that refers to it
        fnd::ProcessState::addResetHook([created] {
            for (;;) {
                std::shared_ptr<AppEnvironment> top;
                {
                    std::lock_guard lock(created->mutex);
                    if (created->stack.empty()) break;
                    top = created->stack.back();
                }
                top->clear();
                std::lock_guard lock(created->mutex);
                auto& stack = created->stack;
                stack.erase(std::find(stack.begin(), stack.end(), top), stack.end());
                created->retired.push_back(std::move(top));
            }
        });
        return created;
    }();
    return *slot;
}

std::shared_ptr<AppEnvironment>& topLocked(AppEnvironmentSlot& slot) {
    if (slot.stack.empty()) slot.stack.push_back(std::make_shared<AppEnvironment>());
    return slot.stack.back();
}

}  // namespace

AppEnvironment& AppEnvironment::current() {
    // The stack keeps the environment until it is popped or replaced or the process state is reset.
    return *top();
}

std::shared_ptr<AppEnvironment> AppEnvironment::top() {
    auto& slot = appEnvironmentSlot();
    std::lock_guard lock(slot.mutex);
    return topLocked(slot);
}

void AppEnvironment::push(std::shared_ptr<AppEnvironment> env) {
    auto& slot = appEnvironmentSlot();
    std::lock_guard lock(slot.mutex);
    if (env) slot.stack.push_back(std::move(env));
}

std::shared_ptr<AppEnvironment> AppEnvironment::pop() {
    auto& slot = appEnvironmentSlot();
    std::lock_guard lock(slot.mutex);
    if (slot.stack.empty()) return nullptr;
    auto env = std::move(slot.stack.back());
    slot.stack.pop_back();
    return env;
}

std::shared_ptr<AppEnvironment> AppEnvironment::replace(std::shared_ptr<AppEnvironment> env) {
    auto& slot = appEnvironmentSlot();
    std::lock_guard lock(slot.mutex);
    if (!env) {
        if (slot.stack.empty()) return nullptr;
        auto old = std::move(slot.stack.back());
        slot.stack.pop_back();
        return old;
    }
    std::swap(topLocked(slot), env);
    return env;
}

AppEnvironment::AppEnvironment() = default;

AppEnvironment::~AppEnvironment() { clear(); }

std::shared_ptr<QAVNetworkUtil> AppEnvironment::network() {
    return store<QAVNetworkUtil>([this] {
        auto facade = std::make_shared<QAVNetworkUtil>(apiClient());
        facade->joinEnvironment(weak_from_this());
        return facade;
    });
}

void AppEnvironment::setNetwork(std::shared_ptr<QAVNetworkUtil> network) {
    if (network) {
        network->joinEnvironment(weak_from_this());
        if (auto client = network->sharedClient()) client->joinEnvironment(weak_from_this());
    }
    setStore(std::move(network));
}

std::shared_ptr<QAVSNSUtil> AppEnvironment::sns() {
    return store<QAVSNSUtil>([this] {
        auto glue = std::make_shared<QAVSNSUtil>();
        glue->joinEnvironment(weak_from_this());
        glue->setUp();
        return glue;
    });
}

std::shared_ptr<fnd::UserDefaults> AppEnvironment::defaults() {
    std::lock_guard lock(mutex_);
    return defaults_ ? defaults_ : fnd::UserDefaults::standard();
}

void AppEnvironment::setDefaults(std::shared_ptr<fnd::UserDefaults> defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

fnd::NotificationCenter& AppEnvironment::notifications() {
    std::lock_guard lock(mutex_);
    return notifications_ ? *notifications_ : fnd::NotificationCenter::defaultCenter();
}

void AppEnvironment::setNotifications(std::shared_ptr<fnd::NotificationCenter> center) {
    std::lock_guard lock(mutex_);
    notifications_ = std::move(center);
}

int64_t AppEnvironment::selfUid() { return defaults()->integerForKey("selfuid"); }

RouteTables& AppEnvironment::routes() {
    std::lock_guard lock(mutex_);
    return routes_ ? *routes_ : RouteTables::process();
}

void AppEnvironment::setRoutes(std::shared_ptr<RouteTables> routes) {
    std::lock_guard lock(mutex_);
    routes_ = std::move(routes);
}

ShellRoutes& AppEnvironment::shellRoutes() { return routes().shell; }
JumpRoutes& AppEnvironment::jumpRoutes() { return routes().jump; }
PostPageRoutes& AppEnvironment::postRoutes() { return routes().post; }
HomeRoutes& AppEnvironment::homeRoutes() { return routes().home; }
ItemRoutes& AppEnvironment::itemRoutes() { return routes().item; }
MallRoutes& AppEnvironment::mallRoutes() { return routes().mall; }
OrderRoutes& AppEnvironment::orderRoutes() { return routes().order; }
MessageRoutes& AppEnvironment::messageRoutes() { return routes().message; }
CircleRoutes& AppEnvironment::circleRoutes() { return routes().circle; }
ProfileRoutes& AppEnvironment::profileRoutes() { return routes().profile; }
PublishRoutes& AppEnvironment::publishRoutes() { return routes().publish; }
WebRoutes& AppEnvironment::webRoutes() { return routes().web; }

fnd::WallTime AppEnvironment::now() const { return fnd::RunLoop::main().wallNow(); }

Environmental::Environmental() : environment_(AppEnvironment::top()) {}

Environmental::Environmental(std::shared_ptr<AppEnvironment> environment) : environment_(std::move(environment)) {}

Environmental::Environmental(std::weak_ptr<AppEnvironment> owner) : owner_(std::move(owner)) {}

AppEnvironment& Environmental::owner() const {
    // The owner holds its members: one that outlived it acts in no environment at all.
    auto owner = owner_.lock();
    if (!owner) {
        fnd::Log::error("a member of an environment was used after its environment was destroyed");
        std::abort();
    }
    return *owner;
}

void Environmental::joinEnvironment(std::weak_ptr<AppEnvironment> owner) {
    environment_.reset();
    owner_ = std::move(owner);
}

std::shared_ptr<AppEnvironment> environmentOf(const ui::ViewController* page) {
    auto* ours = dynamic_cast<const Environmental*>(page);
    return ours ? ours->environment() : nullptr;
}

void AppEnvironment::clear() {
    for (;;) {
        std::shared_ptr<void> first;
        {
            std::lock_guard lock(mutex_);
            if (members_.empty()) break;
            first = std::move(members_.front().second);
            members_.erase(members_.begin());
        }
        // Dropped outside the lock: its destructor may reach the members made after it.
        first.reset();
    }
}

std::shared_ptr<void> AppEnvironment::find(std::type_index type) const {
    std::lock_guard lock(mutex_);
    for (const auto& [t, member] : members_)
        if (t == type) return member;
    return nullptr;
}

std::shared_ptr<void> AppEnvironment::put(std::type_index type, std::shared_ptr<void> member, bool replace) {
    std::shared_ptr<void> old;
    std::shared_ptr<void> stored;
    {
        std::lock_guard lock(mutex_);
        auto it = members_.begin();
        while (it != members_.end() && it->first != type) ++it;
        if (it == members_.end()) {
            if (member) members_.emplace_back(type, member);
            return member;
        }
        if (!replace) return it->second;  // made meanwhile (while member was being made)
        old = std::move(it->second);
        if (member) {
            it->second = member;
        } else {
            members_.erase(it);
        }
        stored = member;
    }
    old.reset();  // outside the lock, as in clear()
    return stored;
}

}  // namespace zarv
