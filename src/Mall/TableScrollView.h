#pragma once

#include <memory>

#include "Mall/TableScrollViewDelegate.h"
#include "Widgets/TitleButton.h"
#include "foundation/Value.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

// A sideways strip of titles, 66 apart, the selected one dark with an orange underline.
class TableScrollView : public ui::View {
public:
    static constexpr double kHeight = 47.5;

    static std::shared_ptr<TableScrollView> tableScrollView();
    TableScrollView();

    // Rebuilds the titles from records with `name`; the first is selected.
    void addButtonViewWithArray(const fnd::Value& titles);
    // Selects the tapped title and tells the delegate (also for the title already selected).
    void btnClick(TitleButton& button);

    std::shared_ptr<TableScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TableScrollViewDelegate>& d) { delegate_ = d; }
    const std::shared_ptr<TitleButton>& titleBtn() const { return titleBtn_; }

private:
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<TitleButton> titleBtn_;
    std::weak_ptr<TableScrollViewDelegate> delegate_;
};

}  // namespace zarv
