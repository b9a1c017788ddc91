#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Widgets/UserImageView.h"
#include "Core/RecordView.h"
#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The popular experts row of the community tab: "<name>达人" and a row of round heads (five on a
// narrow screen, six on wider ones); a head tap goes to expertBlock.
class ExpertViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ExpertViewCell";
    using ExpertBlock = std::function<void(UserImageView&)>;

    static std::shared_ptr<ExpertViewCell> create();
    ExpertViewCell();

    void setExpertCellWithArray(const RecordList<User>& users, const std::string& expertName);
    static double setExpertCellHeight() { return 48; }

    void setExpertBlock(ExpertBlock b) { expertBlock_ = std::move(b); }
    void iViewClick(UserImageView& head);


private:
    std::shared_ptr<ui::Label> expertLabel_;
    std::shared_ptr<ui::View> expertView_;
    std::shared_ptr<ui::ImageView> enterImg_;
    ExpertBlock expertBlock_;
};

}  // namespace zarv
