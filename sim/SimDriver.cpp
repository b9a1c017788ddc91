/*
 * Turns each parsed script command into a gesture, a text entry, an app event or an output file,
 * acting on whatever the key window shows at that moment. Commands with a visible target walk the
 * views front to back and check by hit test that a touch would arrive, so a covered view fails
 * with a reason. After a command that acts, the clock lets the app settle, and at its turns it
 * calls back into the driver, which lays out the window, delivers text messages and answers
 * payments. Text messages leave behind the last code, which a later command can type. Failures
 * travel as false plus a reason, and the first one ends the script.
 */
#include "SimDriver.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>

#include "OpenTable.h"
#include "ShownViews.h"
#include "foundation/Files.h"
#include "foundation/Value.h"
#include "render/Renderer.h"
#include "services/JDKeplerService.h"
#include "services/TaobaoTradeService.h"
#include "services/QQApiInterface.h"
#include "services/VendorAnswer.h"
#include "services/WeChatApi.h"
#include "services/WeiboSDK.h"
#include "ui/ImagePickerController.h"
#include "ui/AlertBox.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureDispatcher.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

using ui::Point;
using ui::Rect;
using ViewPtr = std::shared_ptr<ui::View>;

// How far `pull` drags the content below its top: past any pull-to-refresh threshold.
constexpr double kPullDistance = 120;
// In a `url` command: the web page the phone's WeChat app was last handed (a share's link).
constexpr std::string_view kSharedToken = "{{shared}}";
// The most drags `scrollto` makes each way: a list of a few hundred rows.
constexpr int kMostScrollSteps = 200;

// Returns false in every case, so a bool method can report and leave in one statement. Methods
// returning an optional or a pointer call it for the text and then return their own empty value. A
// null error drops the reason, which suits callers that only probe.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The text a person sees on the view: its displayed text, or an empty field's placeholder.
bool showsText(const ui::View& view, const std::string& text) {
    // What is displayed is compared first, and the placeholder counts only while nothing is
    // displayed. A field holding "Ann" with the placeholder "Name" is found by "Ann" and no longer
    // by "Name".
    std::string shown = view.displayedText();
    if (shown == text) return true;
    auto* field = dynamic_cast<const ui::TextField*>(&view);
    return field && shown.empty() && !text.empty() && field->placeholder() == text;
}

// An image view whose picture's address, without its query, ends in name at a '/' (or is name).
bool showsPicture(const ui::View& view, const std::string& name) {
    auto* image = dynamic_cast<const ui::ImageView*>(&view);
    if (!image || name.empty()) return false;
    std::string_view address = image->imageURL();
    // With neither '?' nor '#' present, find_first_of gives npos and substr keeps the whole
    // address.
    address = address.substr(0, address.find_first_of("?#"));
    // The length test comes first because the sizes are unsigned: a name longer than the address
    // would make the subtraction wrap round.
    if (address.size() < name.size() || address.substr(address.size() - name.size()) != name) return false;
    // The match must start at a path boundary. For the name "cover.jpg", "a/cover.jpg?w=100"
    // matches since a '/' stands before it, while "a/mycover.jpg" does not. Equal sizes are
    // accepted first, so the index of the preceding character never falls below zero.
    return address.size() == name.size() || name.front() == '/' || address[address.size() - name.size() - 1] == '/';
}

bool shows(const ui::View& view, const SimDriver::Sought& what) {
    return what.picture ? showsPicture(view, what.text) : showsText(view, what.text);
}

Point middle(const Rect& r) { return {r.midX(), r.midY()}; }

// Whether the part of a view that shows is all of it.
bool whole(const Rect& shown, const Rect& full) {
    // Comparing sizes is enough because shown is a part of full. The 0.01 absorbs rounding from
    // coordinate conversion: 43.995 of a 44 point height still counts as whole, 43 does not.
    return shown.width() >= full.width() - 0.01 && shown.height() >= full.height() - 0.01;
}

// True for the same view and for either one nested in the other, at any depth.
bool related(const ViewPtr& a, const ViewPtr& b) {
    return a == b || a->isDescendantOf(*b) || b->isDescendantOf(*a);
}

// A touch on the view reaches it when it lands on the view, inside it or on a view around it, or
// on a control laid over it beside it to take its taps (a card's button over its title).
bool reaches(const ViewPtr& hit, const ViewPtr& view) {
    if (related(hit, view)) return true;
    // A view without a superview has no siblings, so a null parent ends the test. A sibling that
    // is not a control, such as a plain overlay, counts as covering the view.
    const auto parent = view->superview();
    return parent && hit->superview() == parent && dynamic_cast<const ui::Control*>(hit.get());
}

// Rounds to two decimals, so 33.3333 becomes 33.33 and tiny layout differences do not show up in a
// dump.
double r2(double v) { return std::round(v * 100) / 100; }

// Builds the node for a view and recurses into its subviews, depth first. The ordered JSON type
// keeps keys in the order they are assigned here, so moving an assignment changes the text of
// every dump. Hidden and fully transparent views are included, with the values that tell them
// apart.
nlohmann::ordered_json describe(const ui::View& view) {
    nlohmann::ordered_json node;
    node["class"] = view.className();
    // The root view of a page names its page: the dump tells which pages are up.
    if (auto page = view.viewController()) node["page"] = page->className();
    Rect f = view.convertRectTo(view.bounds(), nullptr);
    node["frame"] = {{"x", r2(f.x())}, {"y", r2(f.y())}, {"width", r2(f.width())}, {"height", r2(f.height())}};
    node["text"] = view.displayedText();
    node["hidden"] = view.isHidden();
    node["alpha"] = r2(view.alpha());
    auto children = nlohmann::ordered_json::array();
    for (const auto& sub : view.subviews())
        if (sub) children.push_back(describe(*sub));
    node["children"] = std::move(children);
    return node;
}

}  // namespace

// The settle time is read from options_, not from the parameter, which has already been moved
// from; this relies on options_ being declared before clock_. The callback captures this, so the
// driver must stay at one address for as long as its clock is used.
SimDriver::SimDriver(Options options)
    : options_(std::move(options)), clock_({options_.settleSeconds, [this] { return layOutAndAnswer(); }}) {}

void SimDriver::note(const std::string& text) const {
    if (options_.note) options_.note(text);
    else std::cerr << "zarv-sim: " << text << "\n";
}

bool SimDriver::layOutAndAnswer() {
    // Each turn lays the window out, as a phone does before its next frame: work that a layout
    // starts (a table's cells, what they measure) is then under way while the app settles, not
    // first begun by the shot's own layout.
    if (auto w = ui::Application::shared().keyWindow()) w->layoutIfNeeded();
    // Texts are taken before payments and the result is kept in a variable, so both steps run in
    // every turn. Written as one || expression with the texts first, an arriving message would
    // skip the payments. True asks the clock for another turn.
    const bool texted = receiveTexts();
    return answerPayments() || texted;
}

bool SimDriver::receiveTexts() {
    if (!options_.incomingTexts) return false;
    const auto messages = options_.incomingTexts();
    for (const auto& message : messages) {
        lastText_ = message;
        // A message without a code leaves the earlier code in place, so an advert arriving after a
        // login text does not lose it. When several messages in one batch bring codes, the last
        // one wins.
        if (auto code = codeOf(message.text)) lastCode_ = code;
        TextMessageBanner::show(message);
    }
    return !messages.empty();
}

bool SimDriver::typeCode(std::string* error) {
    // The code is not used up by typing it: a second typecode enters the same one until a newer
    // message replaces it.
    if (!lastCode_) return fail(error, "no text message with a code has come");
    return type(*lastCode_, error);
}

// Loops until nothing is pending, so a payment requested in reply to an earlier answer is handled
// in the same turn. The call to answer stands left of the ||; on the right it would be skipped
// after the first success and the loop would not end.
bool SimDriver::answerPayments() {
    bool answered = false;
    while (payments_.pending()) answered = payments_.answer(true) || answered;
    return answered;
}

bool SimDriver::run(const std::vector<SimCommand>& commands, std::string* error) {
    for (const auto& c : commands) {
        std::string why;
        if (!execute(c, &why)) return fail(error, "line " + std::to_string(c.line) + ": " + c.source + ": " + why);
        // A shot only reads the screen, and a wait has just turned the loop: neither needs the
        // whole settle time that an action gets.
        if (c.name == "shot" || c.name == "dump") continue;
        if (c.name == "wait") clock_.settleAfterWait();
        else clock_.settle();
    }
    return true;
}

bool SimDriver::execute(const SimCommand& c, std::string* error) {
    const auto& a = c.args;
    // Gives 0 for an argument that is missing or not a number, so the callers below check the
    // argument count themselves where it matters.
    auto num = [&](size_t i) { return i < a.size() ? SimScript::number(a[i]).value_or(0) : 0; };
    auto& app = ui::Application::shared();
    if (c.name == "wait") {
        clock_.pass(num(0));
        return true;
    }
    // Worked out before the gestures, since it separates the forms of tap and longpress: one
    // argument is a text, the picture word plus a name is a picture, and two other arguments such
    // as 10 20 give nothing and are read as a point.
    const auto sought = Sought::from(a);
    if (c.name == "tap") {
        if (sought) return tap(*sought, error);
        return a.size() == 2 ? tapPoint({num(0), num(1)}, error) : fail(error, "tap takes a text, a picture or a point");
    }
    if (c.name == "longpress") {
        if (sought) return longPress(*sought, error);
        return a.size() == 2 ? longPressPoint({num(0), num(1)}, error)
                             : fail(error, "longpress takes a text, a picture or a point");
    }
    if (c.name == "scrollto") return sought ? scrollTo(*sought, error) : fail(error, "scrollto takes a text or a picture");
    // From here on the argument count is often part of the test, so a known name with the wrong
    // count matches no branch and ends at the error on the last line.
    if (c.name == "drag" && a.size() == 4) return dragPoints({num(0), num(1)}, {num(2), num(3)}, error);
    if (c.name == "back") return back(error);
    if (c.name == "return") return pressReturn(error);
    if (c.name == "type" && a.size() == 1) return type(a[0], error);
    if (c.name == "typecode") return typeCode(error);
    if (c.name == "scroll" && a.size() == 2) return scroll(num(0), num(1), error);
    if (c.name == "pull") return pull(error);
    if (c.name == "alert" && a.size() == 1) return answerAlert(a[0], error);
    if (c.name == "camera" && a.size() == 1) return answerCamera(a[0], error);
    if (c.name == "shot" && a.size() == 1) return shot(a[0], error);
    if (c.name == "dump" && a.size() == 1) return dump(a[0], error);
    if (c.name == "url" && a.size() == 1) {
        std::string address = a[0];
        if (address.find(kSharedToken) != std::string::npos) {
            const auto& handed = svc::WeChatApi::shared().messages();
            if (handed.empty()) return fail(error, "the phone's WeChat has been handed no web page to stand for {{shared}}");
            // Replaces every token with the link of the newest message. The search resumes behind
            // the inserted link, so a link that itself contained the token would not be expanded
            // again and the loop moves forward each time.
            for (size_t at = address.find(kSharedToken); at != std::string::npos;
                 at = address.find(kSharedToken, at + handed.back().webpageUrl.size()))
                address.replace(at, kSharedToken.size(), handed.back().webpageUrl);
        }
        // An address the app declines is only noted, and the script goes on.
        if (!app.simulateOpenURL(address)) note("the app did not open " + address);
        return true;
    }
    if (c.name == "push" && a.size() == 1) {
        std::string why;
        fnd::Value payload = fnd::Value::fromJSON(a[0], &why);
        // Valid JSON that is not an object, such as a list, is refused as well. In that case the
        // parser may have no complaint, so its reason is added only when there is one.
        if (!payload.isDictionary()) return fail(error, "the notification is not a JSON object" + (why.empty() ? "" : ": " + why));
        app.simulateRemoteNotification(payload);
        return true;
    }
    if (c.name == "open" && a.size() == 1) return OpenTable::open(a[0], error);
    if (c.name == "vendor" && a.size() == 2) return vendor(a[0], a[1], error);
    if (c.name == "background") {
        app.simulateEnterBackground();
        return true;
    }
    if (c.name == "foreground") {
        // Two steps in the platform's order: an app coming back enters the foreground first and
        // becomes active afterwards.
        app.simulateEnterForeground();
        app.simulateBecomeActive();
        return true;
    }
    return fail(error, "unknown command " + quoted(c.name));
}

bool SimDriver::vendor(const std::string& service, const std::string& answerName, std::string* error) {
    // The answer name is checked before the service, so with both wrong the message speaks of the
    // answer. The setting lasts beyond this command, for the requests the app makes later.
    auto answer = svc::vendorAnswerNamed(answerName);
    if (!answer) return fail(error, quoted(answerName) + " is no answer (success, cancel, fail, nonetwork, refuse, silent)");
    if (service == "wechat") svc::WeChatApi::shared().setAnswer(*answer);
    else if (service == "qq") svc::QQApiInterface::shared().setAnswer(*answer);
    else if (service == "weibo") svc::WeiboSDK::shared().setAnswer(*answer);
    // The marketplaces: their next start-up and return URLs succeed or not; a shown goods page
    // counts as shown on success.
    else if (service == "taobao") {
        // These services know only two outcomes here: success gives true, and each other answer,
        // cancel and silent included, gives false.
        const bool ok = *answer == svc::VendorAnswer::Success;
        svc::TaobaoTradeService::shared().setStartAnswer(ok);
        svc::TaobaoTradeService::shared().setURLAnswer(ok);
        svc::TaobaoTradeService::shared().setShowResult(ok ? 1 : 0);
    } else if (service == "jd") {
        const bool ok = *answer == svc::VendorAnswer::Success;
        svc::JDKeplerService::shared().setStartAnswer(ok);
        svc::JDKeplerService::shared().setURLAnswer(ok);
    } else return fail(error, quoted(service) + " is no vendor (wechat, qq, weibo, taobao, jd)");
    return true;
}

std::shared_ptr<ui::Window> SimDriver::window(std::string* error) {
    auto w = ui::Application::shared().keyWindow();
    if (!w) {
        fail(error, "the app shows no window");
        return nullptr;
    }
    // Layout is brought up to date before the caller reads frames or hit-tests; otherwise a
    // command could aim at where a view stood before the last change.
    w->layoutIfNeeded();
    return w;
}

std::optional<SimDriver::Sought> SimDriver::Sought::from(const std::vector<std::string>& args) {
    if (args.size() == 1) return Sought{args[0], false};
    if (args.size() == 2 && args[0] == SimCommand::kPicture) return Sought{args[1], true};
    return std::nullopt;
}

std::string SimDriver::Sought::written() const { return (picture ? std::string(SimCommand::kPicture) + " " : "") + quoted(text); }

// Goes through the candidates from the front and takes the first that a touch at the middle of its
// visible part reaches. One that is covered does not end the search, as the same text may appear
// again further back. The frontmost covered one is remembered, so the error can say what was in
// the way instead of claiming the text is absent.
std::optional<SimDriver::Found> SimDriver::find(const Sought& what, bool wholly, std::string* error) {
    auto w = window(error);
    if (!w) return std::nullopt;
    std::string coveredBy;
    for (const auto& s : frontToBack(*w)) {
        if (s.rect.isEmpty() || !shows(*s.view, what)) continue;
        // s.rect is the part that shows, while the converted bounds are the full view in window
        // coordinates. A view larger than the area that clips it can never pass this test.
        if (wholly && !whole(s.rect, s.view->convertRectTo(s.view->bounds(), nullptr))) continue;
        Point p = middle(s.rect);
        auto hit = w->hitTestPoint(p);
        if (hit && reaches(hit, s.view)) return Found{s.view, p, hit};
        if (coveredBy.empty()) coveredBy = hit ? hit->className() : "nothing";
    }
    if (!coveredBy.empty()) {
        fail(error, what.written() + " is on screen but a touch there reaches " + coveredBy);
    } else {
        fail(error, "no visible view shows " + what.written());
    }
    return std::nullopt;
}

bool SimDriver::tap(const Sought& what, std::string* error) {
    auto found = find(what, false, error);
    // Success here means there was a key window, which is why the window is fetched again below
    // without a check.
    if (!found) return false;
    // A tap that nothing takes is still a tap a person can make.
    ui::GestureDispatcher::tapAt(*window(nullptr), found->point);
    return true;
}

bool SimDriver::tapPoint(Point p, std::string* error) {
    auto w = window(error);
    if (!w) return false;
    if (!w->bounds().contains(p)) return fail(error, "the point is off the screen");
    ui::GestureDispatcher::tapAt(*w, p);
    return true;
}

bool SimDriver::longPress(const Sought& what, std::string* error) {
    auto found = find(what, false, error);
    if (!found) return false;
    // Unlike a tap, a long press that nothing takes is a failure.
    if (ui::GestureDispatcher::longPressAt(*window(nullptr), found->point)) return true;
    return fail(error, "nothing at " + what.written() + " answers a long press");
}

bool SimDriver::longPressPoint(Point p, std::string* error) {
    auto w = window(error);
    if (!w) return false;
    if (!w->bounds().contains(p)) return fail(error, "the point is off the screen");
    if (ui::GestureDispatcher::longPressAt(*w, p)) return true;
    return fail(error, "nothing at the point answers a long press");
}

bool SimDriver::dragPoints(Point from, Point to, std::string* error) {
    auto w = window(error);
    if (!w) return false;
    // Both ends must lie on the screen, and this is checked before any touch is sent.
    if (!w->bounds().contains(from) || !w->bounds().contains(to)) return fail(error, "the drag leaves the screen");
    if (ui::GestureDispatcher::touchAt(*w, from, to, 8)) return true;
    return fail(error, "nothing at the point takes the touch");
}

bool SimDriver::back(std::string* error) {
    auto w = window(error);
    if (!w) return false;
    auto top = w->topViewController();
    // Popping is tried before dismissing, so a presented stack of pages goes back one page at a
    // time and closes only when nothing is left to pop.
    if (auto nav = navigationToPop(top)) {
        nav->popViewController(true);
        return true;
    }
    // A presented page with nothing to pop closes.
    if (top && top->presentingViewController()) {
        top->dismissViewController(true);
        return true;
    }
    return fail(error, "there is no page to go back from");
}

bool SimDriver::pressReturn(std::string* error) {
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(ui::View::firstResponder())) {
        field->pressReturn();
        return true;
    }
    return fail(error, "no text field has the keyboard (tap one first)");
}

bool SimDriver::type(const std::string& text, std::string* error) {
    auto responder = ui::View::firstResponder();
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder)) {
        // Text the input refuses is a note and not a failure; only a missing input stops the
        // script.
        if (!field->insertText(text)) note("the text field did not take " + quoted(text));
        return true;
    }
    if (auto view = std::dynamic_pointer_cast<ui::TextView>(responder)) {
        if (!view->insertText(text)) note("the text view did not take " + quoted(text));
        return true;
    }
    return fail(error, "no text input has the keyboard (tap one first)");
}

// Only whether dx and dy are zero matters here, not their size or sign. A diagonal drag needs a
// view that moves on both axes. When no reachable view fits, the frontmost reachable one is
// returned, so a caller may get a view that does not move that way.
std::shared_ptr<ui::ScrollView> SimDriver::frontScrollView(double dx, double dy, std::string* error) {
    auto w = window(error);
    if (!w) return nullptr;
    std::shared_ptr<ui::ScrollView> first;
    for (const auto& s : frontToBack(*w)) {
        auto sv = std::dynamic_pointer_cast<ui::ScrollView>(s.view);
        if (!sv || s.rect.isEmpty() || !sv->isScrollEnabled()) continue;
        // A finger reaches it: somewhere down its middle (above or below a player or a notice there)
        // nothing over it (a prompt's backdrop, a sheet) takes the touch.
        const auto reaches = [&](double fraction) {
            auto hit = w->hitTestPoint({s.rect.x() + s.rect.width() / 2, s.rect.y() + s.rect.height() * fraction});
            return hit && (hit == sv || hit->isDescendantOf(*sv));
        };
        bool reached = false;
        // The middle is tried first, then points nearer the ends. For a visible part from y 100
        // with height 400 these are 300, 220, 380, 140 and 460. Once one is reached, the || skips
        // the remaining hit tests.
        for (double fraction : {0.5, 0.3, 0.7, 0.1, 0.9}) reached = reached || reaches(fraction);
        if (!reached) continue;
        if (!first) first = sv;
        Point min = sv->minimumContentOffset(), max = sv->maximumContentOffset();
        // A view can move along an axis if its content offset has room there or if it bounces even
        // without room, as a short list with pull-to-refresh does.
        bool vertical = max.y > min.y || sv->alwaysBounceVertical();
        bool horizontal = max.x > min.x || sv->alwaysBounceHorizontal();
        if ((dy == 0 || vertical) && (dx == 0 || horizontal)) return sv;
    }
    if (!first) fail(error, "no scroll view a finger reaches is on screen");
    return first;
}

bool SimDriver::scroll(double dx, double dy, std::string* error) {
    auto sv = frontScrollView(dx, dy, error);
    if (!sv) return false;
    ui::GestureDispatcher::drag(*sv, dx, dy, false);
    return true;
}

bool SimDriver::scrollTo(const Sought& what, std::string* error) {
    // A miss is expected here, so no error is passed and the caller's string stays untouched.
    if (find(what, true, nullptr)) return true;
    auto list = frontScrollView(0, 1, error);
    if (!list) return false;
    // Down first, then up. The upward pass starts where the downward one stopped, so it also
    // covers rows above the place where the search began.
    for (const double direction : {1.0, -1.0}) {
        for (int step = 0; step < kMostScrollSteps; ++step) {
            // As far as a third of the list's height, up to its edge; at its end, a push past it
            // (which brings the next page where the list loads one), never a pull past its top.
            const double room = direction > 0 ? list->maximumContentOffset().y - list->contentOffset().y
                                               : list->contentOffset().y - list->minimumContentOffset().y;
            // Kept from before the drag, to tell afterwards whether a push past the end made the
            // content longer.
            const double end = list->maximumContentOffset().y;
            if (room < 0.5 && direction < 0) break;
            // A list 600 high with 500 left to go moves 200, 200 and 100, then pushes by
            // kPullDistance. Steps of a third keep neighbouring positions overlapping, so a row
            // cut at one stop can show whole at the next. The push happens only on the way down,
            // since the line above leaves the loop at the top.
            ui::GestureDispatcher::drag(*list, 0, room < 0.5 ? kPullDistance : direction * std::min(room, list->bounds().height() / 3),
                                        false);
            clock_.settle();
            if (room < 0.5 && list->maximumContentOffset().y <= end) break;
            // The drag or the settling may have changed the page. The shared pointer keeps the
            // list alive, but without a window further drags would search something no longer
            // shown.
            if (!list->window()) return fail(error, "the list left the screen while looking for " + what.written());
            if (find(what, true, nullptr)) return true;
        }
    }
    return fail(error, "no view shows " + what.written() + " anywhere in the list, from its top to its end");
}

bool SimDriver::pull(std::string* error) {
    auto sv = frontScrollView(0, -1, error);
    if (!sv) return false;
    ui::GestureDispatcher::pullDown(*sv, kPullDistance);
    return true;
}

bool SimDriver::answerAlert(const std::string& button, std::string* error) {
    auto w = window(error);
    if (!w) return false;
    // Only the frontmost alert is considered: if it lacks the button, the command fails and lists
    // its titles, even when another alert lies behind. Of two buttons with the same title, the
    // first is tapped.
    for (const auto& s : frontToBack(*w)) {
        auto box = std::dynamic_pointer_cast<ui::AlertBox>(s.view);
        if (!box) continue;
        std::string titles;
        for (const auto& b : box->buttons()) {
            if (b->currentTitle() == button) {
                b->performTap();
                return true;
            }
            titles += (titles.empty() ? "" : ", ") + quoted(b->currentTitle());
        }
        return fail(error, "the alert has no button " + quoted(button) + " (it has " + titles + ")");
    }
    return fail(error, "no alert is showing");
}

bool SimDriver::answerCamera(const std::string& answer, std::string* error) {
    if (answer != "shoot" && answer != "cancel") return fail(error, "the camera answers shoot or cancel, not " + quoted(answer));
    auto w = window(error);
    if (!w) return false;
    // Follows the chain of presented pages from the root and takes the first camera in it.
    for (auto vc = w->rootViewController(); vc; vc = vc->presentedViewController()) {
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(vc);
        if (!picker) continue;
        if (answer == "cancel") {
            picker->cancel();
            return true;
        }
        // Without ZARV_SIM_ALBUM at build time the path passed here is empty.
        if (!picker->takePicture(cameraPicture())) return fail(error, "the camera has no picture to take");
        return true;
    }
    return fail(error, "no camera is showing");
}

std::filesystem::path SimDriver::cameraPicture() {
#ifdef ZARV_SIM_ALBUM
    return std::filesystem::path(ZARV_SIM_ALBUM) / "camera.jpg";
#else
    return {};
#endif
}

std::optional<std::filesystem::path> SimDriver::outputPath(const std::string& name, const std::string& ext,
                                                          std::string* error) {
    // A plain name inside the output folder: no folders, no hidden files.
    auto path = fnd::Files::safeJoinName(options_.outDir, name + ext);
    // The name is tested as well as the joined path: an empty name would become ".png", which is
    // not an empty file name. Testing for emptiness before name[0] matters for the same case. All
    // of this comes before the folder is created, so a refused name leaves nothing on disk.
    if (!path || name.empty() || name[0] == '.' || name.find('\\') != std::string::npos) {
        fail(error, quoted(name) + " is not a file name");
        return std::nullopt;
    }
    if (!fnd::Files::ensureDirectory(options_.outDir)) {
        fail(error, "cannot create " + options_.outDir.string());
        return std::nullopt;
    }
    return path;
}

bool SimDriver::shot(const std::string& name, std::string* error) {
    auto path = outputPath(name, ".png", error);
    if (!path) return false;
    auto w = window(error);
    if (!w) return false;
    std::string why;
    if (!render::Renderer().writeWindowPNG(*w, *path, &why)) return fail(error, "cannot write " + path->string() + ": " + why);
    return true;
}

std::string SimDriver::dumpJSON(std::string* error) {
    auto w = window(error);
    if (!w) return {};
    // The replace handler puts a substitute character where a view's text is not valid UTF-8; the
    // library's default would throw and end the dump. The added newline also means a real dump is
    // never empty.
    return describe(*w).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool SimDriver::dump(const std::string& name, std::string* error) {
    auto path = outputPath(name, ".json", error);
    if (!path) return false;
    std::string json = dumpJSON(error);
    // An empty text can only mean there was no window, and dumpJSON has already filled in the
    // reason.
    if (json.empty()) return false;
    std::string why;
    if (!fnd::Files::writeFileAtomically(*path, json, 0644, &why)) return fail(error, "cannot write " + path->string() + ": " + why);
    return true;
}

}  // namespace sim
