#pragma once

#include <cstdint>
#include <memory>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// The posts related to one item: five first, then ten a page; a post opens its detail page.
class RenzhengController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    static constexpr int64_t kFirstPageSize = 5;
    static constexpr int64_t kNextPageSize = 10;
    // Page source of the post detail opened here.
    static constexpr uint64_t kFromRenzheng = 15;

    RenzhengController();

    void viewDidLoad() override;

    int64_t idNum() const { return idNum_; }
    void setIdNum(int64_t v) { idNum_ = v; }

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    int64_t idNum_ = 0;
    ListController<Post> list_;
};

}  // namespace zarv
