#pragma once

#include <memory>

#include "Core/ThemeSummary.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One theme of the theme list: its picture the width of the screen, with a thin bar along the
// picture's bottom that follows the download.
class ActivityViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ActivityViewCell";
    static constexpr double kPictureRatio = 0.46666666865348816;

    static std::shared_ptr<ActivityViewCell> create();
    ActivityViewCell();

    void setActivityViewCellWithDict(const ThemeSummary& theme);
    // A little shorter than the picture.
    // The row's height in a list W wide.
    static double setActivityViewCell(double W);

    // A download's progress (received, expected bytes) and its end.
    void loadingProgress(int64_t received, int64_t expected);
    void loadingEnded();


private:
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::View> loadingView_;
};

}  // namespace zarv
