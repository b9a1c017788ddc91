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
class NotificationCenter;
class SerialQueue;
class UserDefaults;
}
namespace net {
class HttpClient;
}
namespace ui {
class ViewController;
}

namespace zarv {

class CachePendingWrites;
class ChatUserManager;
class DraftManager;
class PhotokitController;
class QAVDatabaseUtil;
class QAVNetworkUtil;
class QAVPayOderUtil;
class QAVSNSUtil;
class QAVSoundPlayManager;
class SendQueueDatabase;
class SendTopicManager;
class SendVideoManager;
class ServerAPIClient;
class XMPPActionController;
class ZCAudioTool;
struct DraftQueuedFilesProvider;
struct MessageReminderChoices;
struct PrivateChatPulls;
struct ReachabilityWatch;
struct UnsavedSecrets;
struct VideoUtilsState;

// What pages and managers reach instead of globals of their own: the server facade, the social
// glue, the stores of the features (the chat database, the send queue, the drafts), the user
// defaults, the notification centre, the signed-in user, the features' route interfaces and the
// wall clock. Environments stand in a stack; the top one is current. The process state's reset
// clears every environment on it and starts over with a fresh one, so that every test starts with
// a fresh one. A test puts an environment of its own on top, or swaps one member, in one line:
//
//   AppEnvironment::push(std::make_shared<AppEnvironment>());  ...  AppEnvironment::pop();
//   AppEnvironment::current().setNetwork(recordingFacade);
//
// Every service is a named member below, so that what the app depends on reads from this
// declaration: services and the values they keep, never a page or a view. Members are made on
// first use and dropped in the order they were made (each while the later ones are still
// reachable), as separate process singletons were. A member whose type belongs to a folder above
// Core is made by that folder: its accessor is defined beside the type (AppEnvironment::chatStore()
// in Message/QAVDatabaseUtil.cpp), so Core names the type and includes nothing of it. A member that
// reaches other services is Environmental and is made with the environment that holds it (held
// weakly, so that no cycle keeps either alive); a page reaches the environment it was made in
// (Environmental, below). Always made by std::make_shared: the members hold it weakly.
class AppEnvironment : public std::enable_shared_from_this<AppEnvironment> {
public:
    // The environment on top of the stack; made on first use. Code that has an environment of its
    // own (env()) asks that one; see currentEnvironment() below.
    static AppEnvironment& current();
    static std::shared_ptr<AppEnvironment> top();
    // Puts env on top of the stack: it is current until it is popped.
    static void push(std::shared_ptr<AppEnvironment> env);
    // Takes the top environment off the stack and answers it (its members untouched); the one
    // below is current again (a fresh one when the stack is left empty).
    static std::shared_ptr<AppEnvironment> pop();
    // Puts env in place of the top environment; answers the one it replaced.
    static std::shared_ptr<AppEnvironment> replace(std::shared_ptr<AppEnvironment> env);

    AppEnvironment();
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // The server API facade, and the client under it (the interface server's address).
    std::shared_ptr<QAVNetworkUtil> network();
    // The facade set (and its client) becomes this environment's member: it acts in this
    // environment from then on.
    void setNetwork(std::shared_ptr<QAVNetworkUtil> network);
    std::shared_ptr<ServerAPIClient> apiClient();
    // The glue to the social and payment components, and the mall's payment of an order.
    std::shared_ptr<QAVSNSUtil> sns();
    std::shared_ptr<QAVPayOderUtil> payment();

    // The user defaults (the standard ones unless a test set others).
    std::shared_ptr<fnd::UserDefaults> defaults();
    void setDefaults(std::shared_ptr<fnd::UserDefaults> defaults);
    // The notification centre the app posts on and observes: the platform's default centre (where
    // the keyboard and the application post too) unless a test set one of its own (null: back to
    // the default one).
    fnd::NotificationCenter& notifications();
    void setNotifications(std::shared_ptr<fnd::NotificationCenter> center);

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

    // The wall clock: the main run loop's.
    fnd::WallTime now() const;

    // The JSON cache's write queue, and the texts queued on it and not yet on disk.
    fnd::SerialQueue& cacheQueue();
    std::shared_ptr<CachePendingWrites> cachePendingWrites();
    // The signed-in user's secrets that the keychain could not take (kept for this run only).
    std::shared_ptr<UnsavedSecrets> unsavedSecrets();
    // The client of the analytics ping, and the watch of the network's reachability.
    net::HttpClient& analyticsPingClient();
    std::shared_ptr<ReachabilityWatch> reachabilityWatch();

    // The view kit's: the photo library and camera, the sound player of the bundle's sounds
    // (empty until first asked for).
    std::shared_ptr<PhotokitController> photokit();
    std::shared_ptr<ZCAudioTool>& audioTool();

    // The chat: the push stream (set up when made), the chat database, the peers' names and
    // pictures, the voice-note player, the message reminder switches as last read or set and the
    // pull of waiting private messages.
    std::shared_ptr<XMPPActionController> chat();
    std::shared_ptr<QAVDatabaseUtil> chatStore();
    std::shared_ptr<ChatUserManager> chatUsers();
    std::shared_ptr<QAVSoundPlayManager> voicePlayer();
    std::shared_ptr<MessageReminderChoices> messageReminderChoices();
    std::shared_ptr<PrivateChatPulls> privateChatPulls();

    // Publishing: the drafts store and what it must not delete, the send queue's database, the
    // posts and videos waiting to upload, the video exports' state.
    std::shared_ptr<DraftManager> drafts();
    std::shared_ptr<DraftQueuedFilesProvider> draftQueuedFiles();
    std::shared_ptr<SendQueueDatabase> sendQueue();
    std::shared_ptr<SendTopicManager> topicSender();
    std::shared_ptr<SendVideoManager> videoSender();
    std::shared_ptr<VideoUtilsState> videoUtilsState();

    // The member of type T when one was made, else null (nothing is made).
    template <class T>
    std::shared_ptr<T> existing() const {
        return std::static_pointer_cast<T>(find(typeid(T)));
    }

    // Drops the members in the order they were made.
    void clear();

private:
    // The member of type T, made by make() on first use: for the named accessors above only.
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
    // The member of type T, made on first use as a member of this environment (T's constructor
    // takes the environment that holds it: see Environmental).
    template <class T>
    std::shared_ptr<T> storeMember() {
        return store<T>([this] { return std::make_shared<T>(weak_from_this()); });
    }
    // Puts member in place of the one of its type (made or not); null drops it.
    template <class T>
    void setStore(std::shared_ptr<T> member) {
        put(typeid(T), std::move(member), true);
    }

    std::shared_ptr<void> find(std::type_index type) const;
    // Stores member for type unless one is there (replace: always); answers the stored one.
    std::shared_ptr<void> put(std::type_index type, std::shared_ptr<void> member, bool replace);

    mutable std::mutex mutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> members_;
    std::shared_ptr<fnd::UserDefaults> defaults_;
    std::shared_ptr<fnd::NotificationCenter> notifications_;
    std::shared_ptr<RouteTables> routes_;
};

// How a page, its parts and the environment's own members reach the environment they belong to.
//
// - A class that reaches shared services derives from Environmental. A page does, through
//   QAVBaseViewController: it takes the environment that is current when it is made and keeps it
//   for its whole life, so that a page made while a test's environment is pushed keeps using that
//   one. A page's parts (its sections, its actions, the views and cells it sets up) are made with
//   the page's environment (page.environment()), or are handed the environment they act in.
// - An environment's member that reaches other services is made with the environment that holds
//   it (AppEnvironment's weak_from_this()) and holds it weakly: the environment holds the member,
//   never the other way round, so no cycle outlives the environment's clear. Such a member used
//   after its environment is gone is a fault and ends the process.
// - Inside such a class, env() is that environment. A task that runs later reaches it through the
//   object it binds weakly (self.env()), never through a captured this.
// - Only where no page, part or owner is at hand does code ask currentEnvironment() (below), with a
//   comment that says why, as tools/layers/check-environment (in `make test`) holds.
class Environmental {
public:
    // The current environment, held.
    Environmental();
    // The environment given, held: a page's part takes its page's.
    explicit Environmental(std::shared_ptr<AppEnvironment> environment);
    // A member of owner, held weakly.
    explicit Environmental(std::weak_ptr<AppEnvironment> owner);

    AppEnvironment& env() const { return environment_ ? *environment_ : owner(); }
    std::shared_ptr<AppEnvironment> environment() const { return environment_ ? environment_ : owner_.lock(); }

    // Becomes a member of owner, held weakly (one made elsewhere and then put into owner).
    void joinEnvironment(std::weak_ptr<AppEnvironment> owner);

private:
    AppEnvironment& owner() const;

    std::shared_ptr<AppEnvironment> environment_;
    std::weak_ptr<AppEnvironment> owner_;
};

// The environment a page of ours acts in (every page is Environmental); null for a controller that
// is none of ours. For the parts a page hands itself to as a plain controller (a cell's delegate).
std::shared_ptr<AppEnvironment> environmentOf(const ui::ViewController* page);

// The environment on top of the stack, for code that has no page, part or owner at hand: the
// shell, a static entry point the platform calls, a test. Everything else asks its own env().
inline AppEnvironment& currentEnvironment() { return AppEnvironment::current(); }

}  // namespace zarv
