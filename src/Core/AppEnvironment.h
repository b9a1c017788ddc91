#pragma once

#include <atomic>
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

namespace zarv {

class CachePendingWrites;
class ChatUserManager;
class DraftManager;
class MainTabBarViewController;
class MessagePageMainViewController;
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
class XYBrightnessView;
class ZCAudioTool;
class messageLuyinView;
struct DraftQueuedFilesProvider;
struct MessageReminderChoices;
struct PrivateChatPulls;
struct ReachabilityWatch;
struct SendQueueStepObserver;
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
// declaration. Members are made on first use and dropped in the order they were made (each while
// the later ones are still reachable), as separate process singletons were. A member whose type
// belongs to a folder above Core is made by that folder: its accessor is defined beside the type
// (AppEnvironment::chatStore() in Message/QAVDatabaseUtil.cpp), so Core names the type and includes
// nothing of it. The classes that name a shared instance (QAVNetworkUtil::sharedInstance() ...)
// answer the current environment's member; a page reaches the environment it was made in
// (Environmental, below).
class AppEnvironment {
public:
    // The environment on top of the stack; made on first use.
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
    void setNetwork(std::shared_ptr<QAVNetworkUtil> network);
    std::shared_ptr<ServerAPIClient> apiClient();
    // The glue to the social and payment components, and the mall's payment of an order.
    std::shared_ptr<QAVSNSUtil> sns();
    void setSns(std::shared_ptr<QAVSNSUtil> sns);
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

    // The wall clock (the main run loop's unless a test set another).
    fnd::WallTime now() const;
    void setClock(std::function<fnd::WallTime()> clock);

    // The JSON cache's write queue, and the texts queued on it and not yet on disk.
    fnd::SerialQueue& cacheQueue();
    std::shared_ptr<CachePendingWrites> cachePendingWrites();
    // The signed-in user's secrets that the keychain could not take (kept for this run only).
    std::shared_ptr<UnsavedSecrets> unsavedSecrets();
    // The client of the analytics ping, and the watch of the network's reachability.
    net::HttpClient& analyticsPingClient();
    std::shared_ptr<ReachabilityWatch> reachabilityWatch();
    // How a page's head bar reloads the unread count (the message centre installs it).
    std::function<void()>& unreadCountReloader();

    // The view kit's: the photo library and camera, the screen brightness panel, the sound player
    // of the bundle's sounds (empty until first asked for).
    std::shared_ptr<PhotokitController> photokit();
    std::shared_ptr<XYBrightnessView> brightnessView();
    std::shared_ptr<ZCAudioTool>& audioTool();

    // The chat: the push stream (set up when made), the chat database, the peers' names and
    // pictures, the voice-note player and recorder, the message centre page, the message
    // reminder switches as last read or set, the pull of waiting private messages and the count
    // of message-information fetches.
    std::shared_ptr<XMPPActionController> chat();
    std::shared_ptr<QAVDatabaseUtil> chatStore();
    std::shared_ptr<ChatUserManager> chatUsers();
    std::shared_ptr<QAVSoundPlayManager> voicePlayer();
    std::shared_ptr<messageLuyinView> voiceRecorder();
    std::shared_ptr<MessagePageMainViewController> messageCentre();
    std::shared_ptr<MessageReminderChoices> messageReminderChoices();
    std::shared_ptr<PrivateChatPulls> privateChatPulls();
    std::atomic<int>& messageInfoRuns();

    // Publishing: the drafts store and what it must not delete, the send queue's database and its
    // tests' step observer, the posts and videos waiting to upload, the video exports' state.
    std::shared_ptr<DraftManager> drafts();
    std::shared_ptr<DraftQueuedFilesProvider> draftQueuedFiles();
    std::shared_ptr<SendQueueDatabase> sendQueue();
    std::shared_ptr<SendQueueStepObserver> sendQueueStepObserver();
    std::shared_ptr<SendTopicManager> topicSender();
    std::shared_ptr<SendVideoManager> videoSender();
    std::shared_ptr<VideoUtilsState> videoUtilsState();

    // The shell's tab bar page.
    std::shared_ptr<MainTabBarViewController> tabBar();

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
    std::function<fnd::WallTime()> clock_;
};

// How a page or a manager reaches the environment it was made in.
//
// - A class that reaches shared services derives from Environmental; every page does, through
//   QAVBaseViewController. It takes the environment that is current when it is made and keeps it
//   for its whole life: a page made while a test's environment is pushed keeps using that one.
// - Inside such a class, env() is that environment; AppEnvironment::current() there stays only
//   where no environment is at hand (a static member), with a comment saying why, as
//   tools/layers/check-environment (in `make test`) holds. Elsewhere (a cell, a free function, a
//   static member, a manager made by the environment itself) the free env() below answers the
//   current one.
// - A task that runs later reaches the environment through the page it binds weakly (self.env()),
//   never through a captured this.
// - An environment's member that is itself Environmental (the message tab's page) holds the
//   environment that holds it; the cycle ends when the environment is cleared, as the process
//   state's reset does. A test that made such a member in an environment of its own clears it
//   after popping it.
class Environmental {
public:
    Environmental();
    explicit Environmental(std::shared_ptr<AppEnvironment> environment);

    AppEnvironment& env() const { return *environment_; }
    const std::shared_ptr<AppEnvironment>& environment() const { return environment_; }

private:
    std::shared_ptr<AppEnvironment> environment_;
};

// The current environment, for code that was not made in one of its own.
inline AppEnvironment& env() { return AppEnvironment::current(); }

}  // namespace zarv
