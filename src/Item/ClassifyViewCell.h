#pragma once

#include <memory>
#include <vector>

#include "Core/TopicCategory.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

class ClassifyViewCell;
class MyClassView1;

// Hears the category cell's taps; both are optional.
class ClassifyViewCellDelegate {
public:
    virtual ~ClassifyViewCellDelegate() = default;
    virtual void classViewClicked(MyClassView1&) {}
    virtual void classifyViewCellShowMoreButtonClicked(ClassifyViewCell&) {}
};

// Categories as a grid of four columns, each a title over a description. From nine categories
// on, a "全部分类" button under the grid lets the list owner expand the grid to all of them and
// collapse it again ("收回"); the owner keeps that state and fills the cell again.
class ClassifyViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ClassifyViewCell";
    static constexpr size_t kCollapsedCount = 8;
    static constexpr double kEntryHeight = 25;
    static constexpr double kRowStep = 55;

    static std::shared_ptr<ClassifyViewCell> create();
    ClassifyViewCell();

    void setClassifyViewCellWithArray(const RecordList<TopicCategory>& items, bool showMore);
    static double setClassifyViewCellHeightWithArray(const RecordList<TopicCategory>& items, bool showMore);

    void setShowMore(bool v) { showMore_ = v; }
    std::shared_ptr<ClassifyViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ClassifyViewCellDelegate>& d) { delegate_ = d; }

    // The actions.
    void tap(ui::GestureRecognizer& recognizer);
    void allBtnClick();

    const std::vector<std::shared_ptr<MyClassView1>>& subViews() const { return subViewsM_; }

    void layoutSubviews() override;

private:
    void addEntry(size_t index, const TopicCategory& item);

    bool showMore_ = false;
    std::weak_ptr<ClassifyViewCellDelegate> delegate_;
    std::vector<std::shared_ptr<MyClassView1>> subViewsM_;
    std::shared_ptr<ui::View> fatherView_, moreView_;
    double fatherViewBottom_ = 0;
    std::shared_ptr<ui::Button> allBtn_;
    std::shared_ptr<ui::ImageView> xiaLaImage_;
};

}  // namespace zarv
