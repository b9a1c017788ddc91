#pragma once

#include <memory>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// "我赞过的": the posts the user liked. No page opens it.
class ZantieController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    ZantieController();

    void viewDidLoad() override;

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

    const ListController<Post>& list() const { return list_; }

private:
    ListController<Post> list_;
};

}  // namespace zarv
