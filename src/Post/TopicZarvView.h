#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/HookedItemEntry.h"
#include "Core/RecordView.h"
#include "Core/ZoomSummary.h"
#include "Widgets/OptimisticToggle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// The related-items layer over a post page: a 57-point bar naming the post's featured items that
// unfolds into one row per item, each with a hook toggle. A hook brings up an overlay with the
// user's hooked count for two seconds. Every live layer follows hook changes made anywhere in the
// app (kAttentionArticleidNotification).
class TopicZarvView : public ui::View, public Environmental {
public:
    using ZarvViewAction = std::function<void(const fnd::Value& jump)>;
    static constexpr double kRowHeight = 57;

    // Frame (0, top, width, 57), observing hook changes.
    // The panel of a page, acting in the page's environment.
    static std::shared_ptr<TopicZarvView> initWithTop(std::shared_ptr<AppEnvironment> environment, int32_t top,
                                                      double width);
    explicit TopicZarvView(std::shared_ptr<AppEnvironment> environment);

    // Rebuilds the rows from the post's related items.
    void setupCommunity(const ZoomSummary& community, const RecordList<HookedItemEntry>& zarv, int64_t topicId,
                        ZarvViewAction zarvViewAction);
    // Ends the layer: no more observing, no callback, no rows, out of its host.
    void removeTopicZarv();
    void attentionChangeNotification(const fnd::Notification& notification);

    void selectMainView();
    void selectOtherView(ui::GestureRecognizer& recognizer);
    // Hooks or unhooks the row's item behind the login gate. The row changes at once; taps on the
    // row while its request is out are ignored; a failure puts the record and the look back.
    void attentionBtnAction(ui::Button& button);
    void showSonViews();
    void hiddenSonViews();
    void updataZhongZarvViewMessage(const fnd::Value& reply);
    void hiddenZhongZarvView();
    static void updataAttentionBtn(ui::Button& button, bool state);

    const std::vector<std::shared_ptr<ui::View>>& sonViews() const { return sonViews_; }
    const std::vector<HookedItemEntry>& sonMessage() const { return sonMessage_; }
    std::shared_ptr<ui::Button> sonBtn(int64_t itemId) const;
    bool showZhongZarvView() const { return showZhongZarvView_; }

private:
    void build(int32_t top, double W);
    std::shared_ptr<ui::View> addNewZarvView(const HookedItemEntry& entry);
    void showHook(size_t index, const std::weak_ptr<ui::Button>& button, bool hooked, OptimisticToggle::Change why);
    void hookTaken(const std::weak_ptr<ui::Button>& button, bool hooked, const fnd::Value& reply);
    void clearRows();
    void showGuide();

    ZarvViewAction otherZarvViewAction_;
    std::vector<std::shared_ptr<ui::View>> sonViews_;
    // The rows' records, each its own copy once its hook changed.
    std::vector<HookedItemEntry> sonMessage_;
    std::map<std::string, std::weak_ptr<ui::Button>> sonBtns_;
    std::shared_ptr<ui::View> selfBackgroundView_, mainView_;
    std::shared_ptr<ui::ImageView> zhongZarvView_;
    std::shared_ptr<ui::Label> zhongzarvViewLab1_;
    std::shared_ptr<ui::View> zhongzarvViewLine_, zhongzarvViewImgs_;
    std::shared_ptr<ui::Label> zhongzarvViewLab2_;
    bool showZhongZarvView_ = false;
    int64_t topicid_ = 0;
    std::shared_ptr<ui::View> onlyOneView_;
    ZoomSummary community_;
    std::shared_ptr<ui::ImageView> guideView_;

    fnd::ObserverToken attentionObserver_;
    fnd::TimerHandle overlayHideTimer_;
    // One hook toggle per row; a fill drops them, and with them the answers still out.
    struct HookRow {
        OptimisticToggle toggle;
        HookedItemEntry before;  // the row's record before the tap, put back on a refusal
    };
    std::vector<std::unique_ptr<HookRow>> hooks_;
};

}  // namespace zarv
