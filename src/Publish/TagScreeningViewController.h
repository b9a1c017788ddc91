#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Core/RelatedItem.h"
#include "Widgets/ListController.h"
#include "ui/AttributedText.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/SearchBarDelegate.h"

namespace zarv {

// The search through which a publishing page names something. The kinds (screeningType):
//   0 tags ("tag/official.json?", rows `ts`): the top row adds the typed text as a tag
//     ("增加标签: abc"), or, opened on a tag's title and with the text cleared, "删除标签" hands
//     back an empty name;
//   1 items ("article/official.json?", rows `article`): the top row adds the typed text as a new
//     item on the server and hands back the server's id and name;
//   2 items to choose from only: the top row only says whether anything matched.
// Every change of the text loads the first page (20 rows) again; only the answer for the text
// shown counts. A chosen row hands back (YES, id, name, head); "取消" hands back (NO, 0, "", "").
// The page never closes itself: the opener's completion pops it or takes it off the screen.
class TagScreeningViewController : public QAVBaseViewController, public ui::SearchBarDelegate {
public:
    using Completion = std::function<void(bool done, int64_t tagid, const std::string& name, const std::string& head)>;

    static constexpr double kHeadHeight = 65;
    static constexpr double kRowHeight = 42;
    static constexpr int64_t kPageSize = 20;
    // The top row lives in a section of its own above the results.
    static constexpr int64_t kTopSection = 0;
    static constexpr int64_t kResultsSection = 1;

    TagScreeningViewController();

    void viewDidLoad() override;

    // Sets the kind and the completion before the page is shown.
    void setupScreeningType(uint32_t type, Completion complete);
    void setType(int32_t type) { screeningType_ = static_cast<uint32_t>(type); }
    int32_t type() const { return static_cast<int32_t>(screeningType_); }
    void setCompletion(Completion completion) { screeningComplete_ = std::move(completion); }
    // The text to start with (kind 0: the title of the tag being edited).
    const std::string& inputText() const { return inputText_; }
    void setInputText(std::string text) { inputText_ = std::move(text); }

    // The text in the search bar.
    std::string searchText() const;
    // The results shown, in the server's order.
    const ListController<RelatedItem>& list() const { return list_; }

    // "取消" and back both cancel: the opener removes the page.
    void btnRight() override { cancelAction(); }
    void btnLeft() override { cancelAction(); }

    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override { bar.resignFirstResponder(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

private:
    bool hasTopRow() const;

    // The person's choices.
    void chooseTag(const RelatedItem& tag);
    void chooseTopRow();
    void cancelAction();

    void setupTable(QAVTableView& table);
    // The top row, then the results.
    TableSection topRow();
    TableSection resultRows();
    void buildHead();
    ui::AttributedText topRowAttributedText() const;
    void addArticle(const std::string& name);
    void finish(bool done, int64_t tagid, const std::string& name, const std::string& head);

    uint32_t screeningType_ = 0;
    Completion screeningComplete_;
    std::string inputText_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::SearchBar> mySearch_;
    std::shared_ptr<ui::Button> cancelButton_;
    ListController<RelatedItem> list_;
};

}  // namespace zarv
