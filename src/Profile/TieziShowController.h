#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"
#include "ui/Button.h"

namespace zarv {

class TieziShowCell;

// A list of posts of one kind, set by the opener: 1 the user's own posts, 2 the collected ones,
// 3 the liked ones, 4 the posts of a tag (idNum). Own posts have an edit mode: rows are marked
// and "删除" removes the marked posts with one request. A post deleted on its page leaves the
// list at once.
//
// What "删除" sends is what the rows show marked: every first page (a refresh, also while
// editing) clears the marks and the selection.
class TieziShowController : public QAVBaseViewController {
public:
    TieziShowController();
    ~TieziShowController() override;

    void viewDidLoad() override;
    // Toggles edit mode (own posts, once "编辑" shows).
    void btnRight() override;

    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string title) { titleStr_ = std::move(title); }
    int32_t typeNum() const { return typeNum_; }
    void setTypeNum(int32_t type) { typeNum_ = type; }
    int64_t idNum() const { return idNum_; }
    void setIdNum(int64_t id) { idNum_ = id; }

    void deleteBtnClick();

private:
    // Own posts: every first page starts unmarked, and "编辑" shows once there is a post.
    void firstPageArrived();
    // The posts' rows.
    TableSection postRows();
    void setRightBtnWithStr(const std::string& text);
    // Shows or hides the selection marks of the rows handed out.
    void showMarks(bool shown);
    // Enters or leaves the edit mode: the marks, the bar's button and title, the delete bar.
    void setEditing(bool on);
    void clearSelection();
    void toggleRow(int64_t row);
    void sendDeletion();
    void topicDeleted(const fnd::Notification& notification);

    std::string titleStr_;
    int32_t typeNum_ = 0;
    int64_t idNum_ = 0;
    bool editing_ = false;
    bool rightShown_ = false;
    std::map<std::string, int64_t> selectedDic_;
    std::vector<std::weak_ptr<TieziShowCell>> cellArrayM_;
    std::shared_ptr<ui::View> bottomView_;
    std::shared_ptr<ui::Button> deleteBtn_;
    ListController<Post> list_;
};

}  // namespace zarv
