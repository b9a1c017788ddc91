#pragma once

#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Core/Tag.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/TextFieldDelegate.h"
#include "ui/View.h"

namespace zarv {

// The community search: a kind button ("晒物" posts or "达人" people, chosen in a bubble), a text
// field whose search key opens the results, and one button per community tag that opens the
// tag's posts. The page stays under the results with its kind and text.
class NewScreenViewController : public QAVBaseViewController, public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;

    const RecordList<Tag>& tagsArray() const { return tagsArray_; }
    void setTagsArray(const RecordList<Tag>& tags) { tagsArray_ = tags; }

    void setupTagViews();
    std::shared_ptr<ui::Button> setTagViewMessage(const Tag& tag);
    void actionTagBtn(ui::Button& button);
    void backBtnClick();
    bool textFieldShouldReturn(ui::TextField& field) override;

    double tagViewHeight() const { return tagViewHeight_; }

private:
    void typeBtnClick();

    RecordList<Tag> tagsArray_;
    bool isSearchTiezi_ = true;
    std::shared_ptr<ui::Button> typeBtn_, backBtn_;
    std::shared_ptr<ui::TextField> searchText_;
    std::shared_ptr<ui::View> tagView_;
    double tagViewHeight_ = 0;
};

}  // namespace zarv
