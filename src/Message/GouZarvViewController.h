#pragma once

#include <cstdint>

#include "Core/BePraiseRecord.h"
#include "Core/User.h"
#include "Widgets/QAVListPage.h"

namespace zarv {

// "收到的赞": the likes other users gave to the signed-in user's posts, twenty a page in the
// server's order. The liker opens their user page; the post opens the video page (type 4) or the
// post page.
class GouZarvViewController : public QAVListPage {
public:
    // Page source of the pages opened from here.
    static constexpr uint64_t kFromBePraise = 13;

    GouZarvViewController();

    void viewDidLoad() override;

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath path) override;

    void openUser(const User& user);
    void openTopic(const BePraiseRecord::Topic& topic);

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
};

}  // namespace zarv
