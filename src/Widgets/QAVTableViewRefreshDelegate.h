#pragma once

namespace zarv {

// The owner of a QAVTableView: it reloads the first page and loads the next one. Both operations
// are optional; an owner says which it answers, and the list installs a pull-down header and a
// pull-up footer only for those. The owner (or the page it is part of) is also the table's
// delegate and data source. An owner keeps its own mutable copy of its rows (the cached first page
// included: take mutableCopy() of every reply's array), so that appending a page never changes a
// list that someone else holds and the table and the data stay in step. ListController is such
// an owner, written once for every paged list page.
class QAVTableViewRefreshDelegate {
public:
    virtual ~QAVTableViewRefreshDelegate() = default;
    virtual void headerRereshing() {}
    virtual void footerRereshing() {}
    virtual bool respondsToHeaderRereshing() const { return false; }
    virtual bool respondsToFooterRereshing() const { return false; }
};

}  // namespace zarv
