/*
 * Lays out the dimmed box that alerts and sheets share. build stacks labels, extra views and
 * buttons from the top down, with y as the running offset inside the panel, and places the panel
 * last, once its height is known. Buttons are numbered by their position in the given specs, so
 * callers that reorder them must map the number back.
 */
#include "ui/AlertBox.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace ui {

AlertBox::AlertBox(Rect frame) : View(frame) {
    setBackgroundColor(Color::black().withAlpha(0.4));
}

void AlertBox::build(const std::string& title, const std::string& message, const std::vector<ButtonSpec>& specs,
                     Placement placement, std::function<void(int64_t)> onTap, const std::vector<std::shared_ptr<View>>& extra) {
    // Loops over a copy, because removing a view changes the list of subviews being walked.
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews())) s->removeFromSuperview();
    buttons_.clear();
    // A rebuild without a separate cancel button must leave cancelPanel() null, not pointing at
    // the earlier panel.
    cancelPanel_.reset();
    Rect b = bounds();
    double width = placement == Placement::Center ? 270 : b.width() - 16;
    panel_ = std::make_shared<View>(Rect{0, 0, width, 0});
    panel_->setBackgroundColor(Color::white(0.97));
    panel_->setCornerRadius(placement == Placement::Center ? 13 : 10);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    double y = 0;
    const bool sheet = placement == Placement::Bottom;
    auto addLabel = [&](const std::string& text, double size, bool bold) {
        if (text.empty()) return;
        auto label = std::make_shared<Label>();
        label->setText(text);
        label->setFont(bold ? Font::boldSystemFont(size) : Font::systemFont(size));
        if (sheet) label->setTextColor(Color::gray());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        // The huge height leaves the text unbounded downwards, so the label wraps at the panel's
        // width less 16 points a side and reports the height it needs.
        Size s = label->sizeThatFits({width - 32, 1e6});
        label->setFrame({16, y + 12, width - 32, s.height});
        panel_->addSubview(label);
        y += s.height + 12;
    };
    // A sheet's title is a small grey line over its choices; an alert's is bold.
    addLabel(title, sheet ? 13 : 17, !sheet);
    addLabel(message, 13, false);
    for (auto& v : extra) {
        Rect f = v->frame();
        // An extra view keeps its own height, or gets 24 if it has none; its x, y and width are
        // replaced.
        v->setFrame({16, y + 10, width - 32, f.height() > 0 ? f.height() : 24});
        panel_->addSubview(v);
        y += 10 + v->frame().height();
    }
    if (!title.empty() || !message.empty() || !extra.empty()) y += 12;
    bool row = placement == Placement::Center && specs.size() == 2;
    const double h = placement == Placement::Center ? 44 : 57;
    // At the bottom the cancel button (the bold one, last) stands apart, in a panel of its own
    // under the others, as the phone's sheets show it.
    const bool cancelApart = placement == Placement::Bottom && !specs.empty() && specs.back().bold;
    const size_t inPanel = cancelApart ? specs.size() - 1 : specs.size();
    if (cancelApart) {
        cancelPanel_ = std::make_shared<View>(Rect{0, 0, width, h});
        cancelPanel_->setBackgroundColor(Color::white());
        cancelPanel_->setCornerRadius(10);
        cancelPanel_->setClipsToBounds(true);
        addSubview(cancelPanel_);
    }
    for (size_t i = 0; i < specs.size(); ++i) {
        const bool apart = i >= inPanel;
        // In a row each button takes half the width: at 270 they start at 0 and 135. In a column
        // each sits h below the one before.
        Rect f = apart ? Rect{0, 0, width, h} : row ? Rect{i * width / 2, y, width / 2, h} : Rect{0, y + i * h, width, h};
        // Hairlines between the rows of a sheet (and under its title).
        if (sheet && !apart && (i > 0 || y > 0)) {
            auto line = std::make_shared<View>(Rect{0, f.y(), width, 0.5});
            line->setBackgroundColor(Color::white(0.8));
            panel_->addSubview(line);
        }
        auto button = std::make_shared<Button>(f);
        button->setTitle(specs[i].title);
        button->setTitleColor(specs[i].destructive ? Color::red() : Color::hex(0x007aff));
        button->titleLabel()->setFont(specs[i].bold ? Font::boldSystemFont(sheet ? 20 : 17) : Font::systemFont(sheet ? 20 : 17));
        int64_t index = static_cast<int64_t>(i);
        // Each button holds its own copy of onTap and its position, so neither depends on this
        // call's locals.
        button->addAction(TouchUpInside, [onTap, index](Control&) {
            if (onTap) onTap(index);
        });
        (apart ? cancelPanel_ : panel_)->addSubview(button);
        buttons_.push_back(button);
    }
    double panelHeight = y + (row ? h : h * static_cast<double>(inPanel));
    double bottom = b.height() - 8;
    // For a box 568 high with two choices and a cancel button, cancel covers 503 to 560, bottom
    // moves to 495, and the 114 point panel covers 381 to 495, leaving a gap of 8.
    if (cancelApart) {
        cancelPanel_->setFrame({(b.width() - width) / 2, bottom - h, width, h});
        bottom -= h + 8;
    }
    double py = placement == Placement::Center ? (b.height() - panelHeight) / 2 : bottom - panelHeight;
    panel_->setFrame({(b.width() - width) / 2, py, width, panelHeight});
    // A sheet with nothing but a cancel button has an empty main panel, which is hidden.
    panel_->setHidden(panelHeight <= 0);
}

}  // namespace ui
