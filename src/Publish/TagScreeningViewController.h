#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace zarv {

// The tag search in its least form: it lists the official tags the server offers for inputText
// (GET "tag/official.json?") as buttons, and hands a chosen name back through the completion
// (done YES, the tag's id and name). "删除标签" hands back done with an empty name (shown when the
// page was opened on a title), "取消" hands back done NO. The opener removes the page.
class TagScreeningViewController : public QAVBaseViewController {
public:
    using Completion = std::function<void(bool done, int64_t tagid, const std::string& name, const std::string& head)>;

    void viewDidLoad() override;

    void setType(int32_t type) { type_ = type; }
    int32_t type() const { return type_; }
    const std::string& inputText() const { return inputText_; }
    void setInputText(std::string text) { inputText_ = std::move(text); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // The names shown, in the server's order.
    std::vector<std::string> shownNames() const;
    void chooseTag(const fnd::Value& tag);
    void deleteTag();
    void cancelAction();
    // "取消" and back both cancel: the page lies over its opener and never pops it.
    void btnRight() override { cancelAction(); }
    void btnLeft() override { cancelAction(); }

private:
    void loadTags();
    void showTags(const fnd::Value& list);
    void finish(bool done, int64_t tagid, const std::string& name);

    int32_t type_ = 0;
    std::string inputText_;
    Completion completion_;
    std::shared_ptr<ui::ScrollView> listView_;
    std::vector<std::shared_ptr<ui::Button>> tagButtons_;
};

}  // namespace zarv
