#pragma once

#include <functional>
#include <memory>

#include "foundation/ObserverToken.h"
#include "Core/Video.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A video row of the composer: the video area W − 20 wide (its cover's proportions, else
// square), the cover and the play icon over it. A tap on the icon hands the record to the play
// block and hides both; any player's end shows them again.
class SendTopicVideoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SendTopicVideoCell";
    using WillPlay = std::function<void(const Video& video)>;

    static std::shared_ptr<SendTopicVideoCell> create();
    SendTopicVideoCell();

    void setupSendTopicVideoMessage(const Video& video, bool lastIsText);
    void setupWillPlayVideo(WillPlay block) { selfWillPlay_ = std::move(block); }
    void willPlayVideo();
    void playbackFinished();

    // The picture file of a cover name: Documents/UpLoadFile/<name>, else Documents/DraftFile/<name>.
    static ui::ImagePtr coverFromFiles(const std::string& name);

    const std::shared_ptr<ui::View>& showVideoView() const { return showVideoView_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const Video& messageDic() const { return messageDic_; }

    void layoutSubviews() override;

private:
    void startObserving();

    std::shared_ptr<ui::View> showVideoView_;
    std::shared_ptr<ui::ImageView> coverImageView_;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::View> lineView_;
    Video messageDic_;
    WillPlay selfWillPlay_;
    double showVideoViewTop_ = 10;
    double contentViewHeight_ = 0;
    fnd::ObserverToken endObserver_;
};

}  // namespace zarv
