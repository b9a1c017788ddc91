#include "OpenTable.h"

#include <functional>
#include <memory>

#include "App/AppSettings.h"
#include "App/InterestSelectViewController.h"
#include "App/QAVLoginUtil.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Share/ShareTieZiViewController.h"
#include "foundation/Value.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

using Page = std::shared_ptr<ui::ViewController>;

Page windowRoot(std::string* error) {
    auto window = ui::Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root && error) *error = "the app shows no window";
    return root;
}

// Pushes the page on the app's one navigation stack (the window's root).
bool push(const Page& page, std::string* error) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(windowRoot(error));
    if (!nav) {
        if (error && error->empty()) *error = "the app has no navigation stack";
        return false;
    }
    nav->pushViewController(page, true);
    return true;
}

// Presents the page over whatever is presented already, as the home page presents the picker.
bool present(const Page& page, bool animated, std::string* error) {
    auto root = windowRoot(error);
    if (!root) return false;
    root->topPresentedViewController()->presentViewController(page, animated);
    return true;
}

struct Row {
    const char* name;
    std::function<bool(std::string*)> open;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // The login gate of every action that needs a user: the sheet when nobody is signed in.
        {"login",
         [](std::string* error) {
             if (zarv::QAVLoginUtil::getLoginState()) {
                 if (error) *error = "a user is signed in: the gate shows nothing";
                 return false;
             }
             return true;
         }},
        {"InterestSelectViewController",
         [](std::string* error) { return present(std::make_shared<zarv::InterestSelectViewController>(), false, error); }},
        {"ShareTieZiViewController",
         [](std::string* error) { return push(std::make_shared<zarv::ShareTieZiViewController>(), error); }},
        // The order confirmation of one demo goods record, two of them.
        {"ConfirmationOrderViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::ConfirmationOrderViewController>();
             page->setProductMessage(fnd::Value::dict({{"id", 30021},
                                                       {"storename", "Zarv自营旗舰店"},
                                                       {"name", "北欧风陶瓷手冲咖啡壶 600ml 带滤网"},
                                                       {"skuname", "颜色：雾白"},
                                                       {"price", 26800},
                                                       {"pic", fnd::Value::dict({{"img", zarv::AppSettings::interfaceServerPath() + "pic/goods/g1.png"}})}}));
             page->setBuyCount(2);
             return push(page, error);
         }},
    };
    return table;
}

}  // namespace

bool OpenTable::open(const std::string& name, std::string* error) {
    for (const auto& row : rows())
        if (name == row.name) return row.open(error);
    if (error) {
        std::string known;
        for (const auto& n : names()) known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
        *error = "nothing is called \"" + name + "\" (known: " + known + ")";
    }
    return false;
}

std::vector<std::string> OpenTable::names() {
    std::vector<std::string> out;
    for (const auto& row : rows()) out.push_back(row.name);
    return out;
}

}  // namespace sim
