#pragma once

#include <functional>

#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Widgets/ListController.h"

namespace zarv {

// A paged list of users, one `FansMessageCell` a row (head picture, name, follow button); a row
// opens the user's page. The pages built on it give the request, the title and the empty texts.
class PeopleRowsPage : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    const ListController<User>& list() const { return list_; }

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    explicit PeopleRowsPage(ListControllerBase::Options options) : list_(std::move(options)) {}
    // From viewDidLoad: builds the list of people (after the page's own setup of the table) and asks
    // for the first page.
    void loadPeople(PagedRows::Request request, std::function<void(QAVTableView&)> setupTable);

    ListController<User> list_;
};

}  // namespace zarv
