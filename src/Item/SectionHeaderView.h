#pragma once

#include <memory>

#include "Core/RecordView.h"
#include "Core/Tag.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

class SectionHeaderView;
class XuanzeButton;

// Hears a chip of the filter bar.
class SectionHeaderViewDelegate {
public:
    virtual ~SectionHeaderViewDelegate() = default;
    virtual void sectionHeaderView(SectionHeaderView&, XuanzeButton&) {}
};

// The horizontal filter bar over a goods list: a tag mark, then one chip per related tag.
class SectionHeaderView : public ui::View {
public:
    static constexpr double kChipHeight = 20;

    // The bar, `width` wide, with its scroll strip (the way to make one).
    static std::shared_ptr<SectionHeaderView> sectionHeaderView(double width);
    explicit SectionHeaderView(ui::Rect frame = {});

    // Builds the chips anew from the tag records.
    void addButtonWithArray(const RecordList<Tag>& tags);
    // A chip's touch.
    void btnClick(XuanzeButton& chip);

    std::shared_ptr<SectionHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<SectionHeaderViewDelegate>& d) { delegate_ = d; }
    bool isHaveBtn() const { return isHaveBtn_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ScrollView> xuanzeBar_;
    std::shared_ptr<XuanzeButton> btn_;
    std::weak_ptr<SectionHeaderViewDelegate> delegate_;
    bool isHaveBtn_ = false;
};

}  // namespace zarv
