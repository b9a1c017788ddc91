#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int64_t numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int64_t numberOfRowsInComponent(PickerView&, int64_t component) = 0;
};

// All optional.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int64_t row, int64_t component) { return {}; }
    // A custom row view; nullptr uses the title.
    virtual std::shared_ptr<View> viewForRow(PickerView&, int64_t row, int64_t component,
                                             const std::shared_ptr<View>& reusing) {
        return nullptr;
    }
    virtual double widthForComponent(PickerView& picker, int64_t component);
    virtual double rowHeightForComponent(PickerView&, int64_t component) { return 32; }
    virtual void didSelectRow(PickerView&, int64_t row, int64_t component) {}
};

// Wheels of rows. The data source and delegate are held weakly. selectRow() in code tells
// nobody; pickRow() is a person turning a wheel (the driver's "pick") and tells the delegate.
class PickerView : public View {
public:
    explicit PickerView(Rect frame = {});

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::weak_ptr<PickerViewDataSource>& d) { dataSource_ = d; reloadAllComponents(); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<PickerViewDelegate>& d) { delegate_ = d; }

    int64_t numberOfComponents() const { return static_cast<int64_t>(rows_.size()); }
    int64_t numberOfRowsInComponent(int64_t component) const;
    // Asks the data source again; selections are kept within the new row counts.
    void reloadAllComponents();
    void reloadComponent(int64_t component);

    void selectRow(int64_t row, int64_t component, bool animated = false);
    // -1 when the component has no rows.
    int64_t selectedRowInComponent(int64_t component) const;
    void pickRow(int64_t row, int64_t component);
    std::string titleForRow(int64_t row, int64_t component);

    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool s) { showsSelectionIndicator_ = s; }

    // The selected rows' titles, one per component, joined by " ".
    std::string displayedText() const override;
    Size sizeThatFits(Size) const override { return {bounds().width(), 216}; }
    void paint(Painter& painter) const override;

private:
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<int64_t> rows_;
    std::vector<int64_t> selected_;
    bool showsSelectionIndicator_ = true;
};

}  // namespace ui
