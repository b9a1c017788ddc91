#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace zarv {

// The title bar of the paged container: one title button per page in equal slots of the bar's
// width, a thin bottom rule and a marker under the current title that the container moves as its
// pages scroll. A page without a title keeps its slot but gets no button; a button stands for
// the page of its title's position (its tag), so such a gap moves no other button's page.
class Topbar : public ui::ScrollView {
public:
    using BlockHandler = std::function<void(int64_t page)>;
    // The marker is one m-th of the bar wide, m being the number of titles up to this.
    static constexpr size_t kMaxMarkerDivision = 6;
    static const ui::Color kRuleColor;

    using ui::ScrollView::ScrollView;

    // nullopt entries stand for pages without a title.
    void setTitles(const std::vector<std::optional<std::string>>& titles);
    const std::vector<std::optional<std::string>>& titles() const { return titles_; }
    // Highlights that title and scrolls it into view (the marker follows the container's scroll).
    void setCurrentPage(int64_t page);
    int64_t currentPage() const { return currentPage_; }
    void buttonClick(ui::Button& button);
    void setBlockHandler(BlockHandler handler) { blockHandler_ = std::move(handler); }

    const std::shared_ptr<ui::View>& markView() const { return markView_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    // m: the titles' count, at most kMaxMarkerDivision.
    static double markerDivision(size_t count);

private:
    std::vector<std::optional<std::string>> titles_;
    std::shared_ptr<ui::View> markView_;
    int64_t currentPage_ = 0;
    BlockHandler blockHandler_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

}  // namespace zarv
