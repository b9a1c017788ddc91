/*
 * Applies the options to a new table step by step and puts it into the page's view last, fully set
 * up. The owner's step comes in as `own`, which keeps this half free of the page's type.
 */
#include "Widgets/TableOptions.h"

namespace zarv {

std::shared_ptr<QAVTableView> buildPageTable(const TableOptions& o, const std::function<void(QAVTableView&)>& own,
                                             ui::View& pageView, const std::shared_ptr<ui::View>& bar) {
    auto table = QAVTableView::allocQAVTableView();
    if (!o.id.empty()) table->setAccessibilityIdentifier(o.id);
    if (o.frame) table->setFrame(*o.frame);
    const bool insets = o.insetTop != 0 || o.insetBottom != 0;
    // This and the later inset step exclude each other, so the insets are set at most once; one
    // non-zero value is enough to set both.
    if (insets && o.coversUnderControls) table->setQAVContentInsetForTop(o.insetTop, o.insetBottom);
    own(*table);
    if (o.header) table->setTableHeaderView(o.header);
    // Runs after `own`, so that a footer given here replaces one the owner's step has put in.
    if (o.footer) table->setTableFooterView(o.footer);
    if (!o.separators) table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The insets come before the offset: the top of the list is where the top inset ends.
    if (insets && !o.coversUnderControls) table->setQAVContentInsetForTop(o.insetTop, o.insetBottom);
    if (o.startAtTop) table->setContentOffset(table->minimumContentOffset());
    switch (o.place) {
    case TablePlace::Back: pageView.insertSubview(table, 0); break;
    case TablePlace::BelowBar: pageView.insertSubviewBelow(table, bar); break;
    case TablePlace::Front: pageView.addSubview(table); break;
    }
    return table;
}

}  // namespace zarv
