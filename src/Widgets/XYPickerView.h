#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/PickerView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

// A one-column text wheel in a grey bottom panel with "取消" and "确定" that stays in its page:
// made once out of sight below the screen (frame (0, H, W, H)), moved up to show and down to
// hide, any number of times. The callback gets the text of the row the user last stopped on, or
// nothing on "取消" (and on "确定" when that row is no longer in the list).
class XYPickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    using SelectBlock = std::function<void(const std::optional<std::string>& text)>;

    static constexpr double kAnimationSeconds = 0.5;

    static std::shared_ptr<XYPickerView> initWithFrame(const ui::Rect& frame);
    explicit XYPickerView(const ui::Rect& frame);
    ~XYPickerView() override;

    void setArrPickerData(std::vector<std::string> rows);
    void setSelectBlock(SelectBlock block) { selectBlock_ = std::move(block); }
    // The wheel, so that a page can preselect a row (which is not recorded as the user's choice).
    const std::shared_ptr<ui::PickerView>& pickerView() const { return pickerView_; }
    int64_t selectRow() const { return selectRow_; }

    void popPickerView();
    void dismissPickerView();
    void pickerViewBtnOK();
    void pickerViewBtnCancel();

    int64_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int64_t numberOfRowsInComponent(ui::PickerView&, int64_t) override;
    std::string titleForRow(ui::PickerView&, int64_t row, int64_t) override;
    void didSelectRow(ui::PickerView&, int64_t row, int64_t) override { selectRow_ = row; }

private:
    void build();

    std::shared_ptr<ui::View> baseView_;
    std::shared_ptr<ui::PickerView> pickerView_;
    std::vector<std::string> arrPickerData_;
    int64_t selectRow_ = 0;
    SelectBlock selectBlock_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zarv
