#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A web link of a post's body: a centred orange label that opens the link's address.
class TieZiGoToWebCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiGoToWebCell";
    using OpenWebAction = std::function<void(const std::string& url)>;
    static std::shared_ptr<TieZiGoToWebCell> create();
    TieZiGoToWebCell();

    void setupTieZiGoToWebCell(const PostBlock& block);
    static int32_t tieZiGoToWebCellHeight() { return 68; }
    void setOpenWEBAction(OpenWebAction action) { openWEBAction_ = std::move(action); }
    void labAction();

    const PostBlock& messageDic() const { return messageDic_; }

private:
    std::shared_ptr<ui::Label> gotoWebLab_;
    PostBlock messageDic_;
    OpenWebAction openWEBAction_;
};

}  // namespace zarv
