#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class View;
}  // namespace ui

namespace zarv {

class QAVBaseViewController;

// The related items a composer lists (at most eight through the search): one RelatedItemRow each,
// stacked in a container that the page places. A new row goes under the rows in the container; a
// removed one leaves the list at once, slides out to the left and fades, and then the rows below it
// move up. Every row's tag is its index once the rows settle, and the container is 50 points high
// per row it holds.
class RelatedItemList : public std::enable_shared_from_this<RelatedItemList> {
public:
    static constexpr size_t kMaxItems = 8;
    static constexpr const char* kTooManyText = "最多关联8个相关物品";

    struct Item {
        int64_t id = 0;
        std::string name;
        // The picture's address, empty when none was given.
        std::string head;
        std::shared_ptr<ui::View> view;
    };
    // Runs after the rows and the container have been laid out (bind it weakly to the page).
    using Changed = std::function<void()>;
    using Chosen = std::function<void(int64_t id, const std::string& name, const std::string& head)>;

    static std::shared_ptr<RelatedItemList> create(std::shared_ptr<ui::View> container, Changed changed);

    const std::vector<Item>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // The ids in list order, joined by commas.
    std::string idList() const;
    double height() const;

    // Adds a row under the ones in the container (no limit: a post being edited brings its own).
    void add(int64_t id, const std::string& name, const std::string& head);
    // Takes the item of that row off the list; unknown rows (one already going) are ignored.
    void remove(const std::shared_ptr<ui::View>& row);

    // With eight items the page only shows kTooManyText; otherwise it pushes the item search,
    // which pops back to the page and hands a chosen item to `chosen`.
    void pick(QAVBaseViewController& page, Chosen chosen) const;

private:
    RelatedItemList(std::shared_ptr<ui::View> container, Changed changed);
    // Moves every row to its index (top and tag).
    void closeUp();
    // The container takes the height of its rows; then the page is told.
    void fit();

    std::shared_ptr<ui::View> container_;
    Changed changed_;
    std::vector<Item> items_;
};

}  // namespace zarv
