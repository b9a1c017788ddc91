/*
 * Caches each component's row count and selected row, and asks the delegate for titles and sizes
 * whenever text or a picture is needed. rows_ and selected_ are kept the same length, which lets a
 * check against numberOfComponents() guard both. Counts change only through a reload, so a data
 * source whose contents changed needs one before the wheels follow.
 */
#include "ui/PickerView.h"

#include "ui/Font.h"
#include "ui/Painter.h"

namespace ui {

double PickerViewDelegate::widthForComponent(PickerView& picker, int64_t) {
    // At least 1, so a picker without components does not divide by zero.
    int64_t n = std::max<int64_t>(1, picker.numberOfComponents());
    return picker.bounds().width() / n;
}

PickerView::PickerView(Rect frame) : View(frame) {}

int64_t PickerView::numberOfRowsInComponent(int64_t component) const {
    return component >= 0 && component < numberOfComponents() ? rows_[component] : 0;
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource();
    int64_t n = ds ? std::max<int64_t>(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    rows_.assign(n, 0);
    // Unlike the counts, surviving components keep their selection here; reloadComponent() then
    // clamps it to the new count. Without a data source both vectors become empty.
    selected_.resize(n, 0);
    for (int64_t c = 0; c < n; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int64_t component) {
    auto ds = dataSource();
    if (!ds || component < 0 || component >= numberOfComponents()) return;
    rows_[component] = std::max<int64_t>(0, ds->numberOfRowsInComponent(*this, component));
    // Row 5 selected with 3 rows left becomes row 2. With no rows 0 is stored, and
    // selectedRowInComponent() reports -1.
    selected_[component] = std::clamp<int64_t>(selected_[component], 0, std::max<int64_t>(0, rows_[component] - 1));
}

void PickerView::selectRow(int64_t row, int64_t component, bool) {
    if (component < 0 || component >= numberOfComponents() || rows_[component] == 0) return;
    selected_[component] = std::clamp<int64_t>(row, 0, rows_[component] - 1);
}

int64_t PickerView::selectedRowInComponent(int64_t component) const {
    if (component < 0 || component >= numberOfComponents() || rows_[component] == 0) return -1;
    return selected_[component];
}

void PickerView::pickRow(int64_t row, int64_t component) {
    // An out-of-range row is ignored here, whereas selectRow() clamps it.
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= rows_[component]) return;
    // Keeps the view alive if the delegate's callback drops its last other owner. The picker must
    // therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    selected_[component] = row;
    if (auto d = delegate()) d->didSelectRow(*this, row, component);
}

std::string PickerView::titleForRow(int64_t row, int64_t component) {
    auto d = delegate();
    return d ? d->titleForRow(*this, row, component) : std::string();
}

std::string PickerView::displayedText() const {
    auto d = delegate();
    if (!d) return {};
    // The delegate's methods take a non-const picker, though this method is const.
    auto& self = const_cast<PickerView&>(*this);
    std::string out;
    for (int64_t c = 0; c < numberOfComponents(); ++c) {
        int64_t row = selectedRowInComponent(c);
        if (row < 0) continue;
        if (!out.empty()) out += " ";
        out += d->titleForRow(self, row, c);
    }
    return out;
}

void PickerView::paint(Painter& painter) const {
    auto d = delegate();
    if (!d) return;
    auto& self = const_cast<PickerView&>(*this);
    Rect b = bounds();
    Font font = Font::systemFont(21);
    double x = b.x();
    for (int64_t c = 0; c < numberOfComponents(); ++c) {
        double w = d->widthForComponent(self, c);
        double h = d->rowHeightForComponent(self, c);
        int64_t sel = selectedRowInComponent(c);
        // The selected row in the middle with two rows above and below.
        for (int64_t k = -2; k <= 2; ++k) {
            // With row 0 selected, k = -2 and -1 give negative rows and are skipped, leaving the
            // upper places blank.
            int64_t row = sel + k;
            if (sel < 0 || row < 0 || row >= rows_[c]) continue;
            Rect r{x, b.midY() - h / 2 + k * h, w, h};
            Color color = k == 0 ? Color::black() : Color::gray();
            painter.drawText(d->titleForRow(self, row, c), {r.x(), r.midY() - font.lineHeight() / 2, r.width(), font.lineHeight()},
                             font, color, {TextAlignment::Center, LineBreakMode::TruncateTail, 1});
        }
        // Each wheel starts where the previous one's width ended.
        x += w;
    }
    if (showsSelectionIndicator_) {
        // The lines span all wheels but take their spacing from the first component's row height.
        double h = numberOfComponents() > 0 ? d->rowHeightForComponent(self, 0) : 32;
        painter.drawLine({b.x(), b.midY() - h / 2}, {b.maxX(), b.midY() - h / 2}, Color::lightGray(), 0.5);
        painter.drawLine({b.x(), b.midY() + h / 2}, {b.maxX(), b.midY() + h / 2}, Color::lightGray(), 0.5);
    }
}

}  // namespace ui
