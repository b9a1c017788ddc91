#pragma once

#include "Widgets/QAVListPage.h"

namespace zarv {

// A paged list of users, one `FansMessageCell` a row (head picture, name, follow button); a row
// opens the user's page. The pages built on it give the request, the title and the empty texts.
class PeopleRowsPage : public QAVListPage {
public:
    explicit PeopleRowsPage(Options options) : QAVListPage(std::move(options)) {}

    const fnd::Value& messageArray() const { return rows(); }

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    // Registers the row and takes the separators away; call it from setupTableView.
    static void registerPeopleRows(QAVTableView& table);
};

}  // namespace zarv
