#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Widgets/PostViewCellDelegate.h"
#include "Core/Post.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// Two post cards side by side: the cover (a video's cover with the play mark, or the picture with
// the number of pictures), two lines of the post's text, the author, and the views, replies and
// likes. A tap on a card or an avatar goes to the delegate.
class PostViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PostViewCell";
    // The outer margin of the cards as built.
    static constexpr int32_t kStandardMargin = 5;

    static std::shared_ptr<PostViewCell> create();
    PostViewCell();

    // Fills the left card from the first post and the right one from the second; no second post
    // (an odd last row) hides the right card.
    void setPostCellWithDict1(const Post& first, const Post& second);
    // The row's height with the standard margins, and with outer margins m.
    static double setPostCellHeight(double W);
    static double setPostCellHeightMargin(int32_t m, double W);
    // Moves both cards to outer margins m (the row's height is then setPostCellHeightMargin(m, its width)).
    void updateMargin(int32_t m);
    // The card text: grey, up to two lines, spaced when it takes more than one.
    void setContentWithStr(const fnd::Value& text, ui::Label& lab);

    void headImageClick(const ui::View& head);
    void fatherViewClick(const ui::View& card);

    std::shared_ptr<PostViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<PostViewCellDelegate>& d) { delegate_ = d; }
    const Post& dict1() const { return dict1_; }
    const Post& dict2() const { return dict2_; }

    struct Card {
        std::shared_ptr<ui::View> fatherView;
        std::shared_ptr<ui::ImageView> imageView, playImage, headImage;
        std::shared_ptr<ui::Label> imageNum, lookNum, commentNum, zanNum, contentLab, nameLab;
    };
    const Card& card1() const { return card1_; }
    const Card& card2() const { return card2_; }
    std::shared_ptr<ui::View> fatherView1() const { return card1_.fatherView; }
    std::shared_ptr<ui::View> fatherView2() const { return card2_.fatherView; }

private:
    Card makeCard();
    void fillCard(Card& card, const Post& record);
    void layoutCards();
    double textWidth() const;

    Card card1_, card2_;
    Post dict1_, dict2_;
    int32_t margin_ = kStandardMargin;
    std::weak_ptr<PostViewCellDelegate> delegate_;
};

}  // namespace zarv
