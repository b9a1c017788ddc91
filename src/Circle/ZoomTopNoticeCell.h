#pragma once

#include <cstdint>
#include <memory>

#include "Core/ZoomNotice.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// A pinned post or notice of a circle home: its tag ("置顶" or "公告") and title, with a
// separator under the last one.
class ZoomTopNoticeCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZoomTopNoticeCell";

    static std::shared_ptr<ZoomTopNoticeCell> create();
    ZoomTopNoticeCell();

    void setupZoomTopNoticeCell(const ZoomNotice& notice, bool lastCell);
    static int32_t zoomTopNoticeCellHeightLastCell(bool lastCell) { return lastCell ? 51 : 42; }


private:
    std::shared_ptr<ui::Label> titleLab_, contentLab_;
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
