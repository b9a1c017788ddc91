#include "Publish/TagScreeningViewController.h"

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

void TagScreeningViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::main().bounds();
    const double top = HeadNavigationView::barHeight();
    view()->setBackgroundColor(ui::Color::white(1, 0.96));
    if (auto bar = headNavigationView()) {
        bar->setTitle("添加标签");
        bar->setupRightStr("取消");
        bar->setupRightEnabled(true);
    }
    double y = top + 10;
    if (!inputText_.empty()) {
        auto current = std::make_shared<ui::Label>(ui::Rect{15, y, screen.width() - 130, 30});
        current->setFont(ui::Font::systemFont(15));
        current->setTextColor(ui::Color::black());
        current->setText(inputText_);
        view()->addSubview(current);
        auto remove = std::make_shared<ui::Button>(ui::Rect{screen.width() - 105, y, 90, 30});
        remove->setTitle("删除标签");
        remove->setTitleColor(ui::Color{237 / 255.0, 78 / 255.0, 23 / 255.0, 1});
        remove->titleLabel()->setFont(ui::Font::systemFont(14));
        remove->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](TagScreeningViewController& self, ui::Control&) { self.deleteTag(); }));
        view()->addSubview(remove);
        y += 40;
    }
    listView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, y, screen.width(), screen.height() - y});
    view()->addSubview(listView_);
    loadTags();
}

void TagScreeningViewController::loadTags() {
    QAVNetworkUtil::sharedInstance()->tagOfficialNname(
        inputText_, 0,
        fnd::bindWeak(this, [](TagScreeningViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.showTags(arrayForKey(data, "list"));
        }),
        {});
}

void TagScreeningViewController::showTags(const fnd::Value& list) {
    for (auto& b : tagButtons_) b->removeFromSuperview();
    tagButtons_.clear();
    if (!list.isArray()) return;
    const double width = listView_->bounds().width();
    for (size_t i = 0; i < list.size(); ++i) {
        const fnd::Value tag = list.at(i);
        const std::string name = stringValueForKey(tag, "name");
        if (name.empty()) continue;
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 44.0 * static_cast<double>(tagButtons_.size()), width, 44});
        button->setTitle(name);
        button->setTitleColor(ui::Color::black());
        button->titleLabel()->setFont(ui::Font::systemFont(15));
        button->setBackgroundColor(ui::Color::white());
        button->addAction(ui::TouchUpInside,
                          fnd::bindWeak(this, [tag](TagScreeningViewController& self, ui::Control&) { self.chooseTag(tag); }));
        listView_->addSubview(button);
        tagButtons_.push_back(button);
    }
    listView_->setContentSize({width, 44.0 * static_cast<double>(tagButtons_.size())});
}

std::vector<std::string> TagScreeningViewController::shownNames() const {
    std::vector<std::string> names;
    for (const auto& b : tagButtons_) names.push_back(b->titleForState(ui::Normal));
    return names;
}

void TagScreeningViewController::chooseTag(const fnd::Value& tag) {
    finish(true, longlongForKey(tag, "tagid"), stringValueForKey(tag, "name"));
}

void TagScreeningViewController::deleteTag() { finish(true, 0, ""); }

void TagScreeningViewController::cancelAction() { finish(false, 0, ""); }

void TagScreeningViewController::finish(bool done, int64_t tagid, const std::string& name) {
    if (auto completion = completion_) completion(done, tagid, name, "");
}

}  // namespace zarv
