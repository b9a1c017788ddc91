/*
 * Keeps the related items and their row views in step. items_ holds what counts as listed, while
 * the container's subviews also include rows still sliding out; height and the place of a new row
 * follow the subviews, and closeUp follows items_. Adding a row and the end of a removal both
 * finish in fit, which sizes the container and then tells the page. pick adds nothing itself: it
 * hands the choice to its caller.
 */
#include "Publish/RelatedItemList.h"

#include <algorithm>

#include "Core/QAVBaseViewController.h"
#include "Publish/RelatedItemRow.h"
#include "Publish/TagScreeningViewController.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

namespace zarv {

namespace {

// The search kind that lists items and lets a new one be added.
constexpr uint32_t kRelatedItemSearch = 1;

}  // namespace

// The constructor is private, so std::make_shared cannot reach it and new is used here.
std::shared_ptr<RelatedItemList> RelatedItemList::create(std::shared_ptr<ui::View> container, Changed changed) {
    return std::shared_ptr<RelatedItemList>(new RelatedItemList(std::move(container), std::move(changed)));
}

RelatedItemList::RelatedItemList(std::shared_ptr<ui::View> container, Changed changed)
    : container_(std::move(container)), changed_(std::move(changed)) {}

// Ids 7, 12 and 3 give "7,12,3"; an empty list gives an empty string.
std::string RelatedItemList::idList() const {
    std::string ids;
    for (const auto& item : items_) {
        if (!ids.empty()) ids += ",";
        ids += std::to_string(item.id);
    }
    return ids;
}

// Rows still sliding out count until they are gone.
double RelatedItemList::height() const {
    return RelatedItemRow::kHeight * static_cast<double>(container_->subviews().size());
}

void RelatedItemList::add(int64_t id, const std::string& name, const std::string& head) {
    auto row = RelatedItemRow::create(container_->bounds().width(), head, name, fnd::bindWeak(this, &RelatedItemList::remove));
    // The index counts subviews, not items_: with two items and one row still leaving, the new row
    // starts at 150 under all three, and closeUp later moves it to index 2, at 100.
    const auto index = static_cast<int64_t>(container_->subviews().size());
    ui::Rect frame = row->frame();
    frame.origin.y = RelatedItemRow::kHeight * static_cast<double>(index);
    row->setFrame(frame);
    row->setTag(index);
    container_->addSubview(row);
    items_.push_back({id, name, head, row});
    fit();
}

void RelatedItemList::remove(const std::shared_ptr<ui::View>& row) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.view == row; });
    if (it == items_.end()) return;
    // Off the list before the animation, so a second call for the same row finds nothing and
    // idList leaves it out at once.
    items_.erase(it);
    row->setUserInteractionEnabled(false);
    ui::Animation::animateWithDuration(
        0.3,
        [row] {
            ui::Rect f = row->frame();
            f.origin.x = -f.width();
            row->setFrame(f);
            row->setAlpha(0);
        },
        fnd::bindWeak(this, [row](RelatedItemList& self, bool) {
            // The row must be gone before fit runs, as height counts every subview.
            row->removeFromSuperview();
            ui::Animation::animateWithDuration(0.3, fnd::bindWeak(&self, [](RelatedItemList& list) {
                                                   list.closeUp();
                                                   list.fit();
                                               }));
        }));
}

void RelatedItemList::closeUp() {
    for (size_t k = 0; k < items_.size(); ++k) {
        auto& row = items_[k].view;
        ui::Rect f = row->frame();
        f.origin.y = RelatedItemRow::kHeight * static_cast<double>(k);
        row->setFrame(f);
        row->setTag(static_cast<int64_t>(k));
    }
}

void RelatedItemList::fit() {
    ui::Rect f = container_->frame();
    f.size.height = height();
    container_->setFrame(f);
    if (changed_) changed_();
}

void RelatedItemList::pick(QAVBaseViewController& page, Chosen chosen) const {
    // Exactly eight: a post being edited may have brought more, and the search stays open to it.
    if (items_.size() == kMaxItems) {
        page.showProgressViewWithText(kTooManyText, kProgressError);
        return;
    }
    auto search = std::make_shared<TagScreeningViewController>();
    search->setupScreeningType(
        kRelatedItemSearch, fnd::bindWeak(&page, [chosen = std::move(chosen)](QAVBaseViewController& self, bool done, int64_t id,
                                                                       const std::string& name, const std::string& head) {
            // Back to the page first, then the item joins its list.
            if (auto nav = self.navigationController()) nav->popToViewController(self.shared_from_this(), true);
            if (done && chosen) chosen(id, name, head);
        }));
    page.push(search);
}

}  // namespace zarv
