#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

// Modes of the sheet.
using SheetEnum = uint64_t;
inline constexpr SheetEnum kSheetList = 0;
inline constexpr SheetEnum kSheetShare = 1;

// The dark bottom sheet from which the user picks a share target or one of a short list of
// actions: a panel of full-width rows (list mode) or a grid of share icons, three to a row (share
// mode), above a separate "取消" bar. It only reports the entry tapped, after it started closing;
// it removes itself when closed, and takes no taps once closing has begun.
class QAVSheetView : public ui::View {
public:
    // The entry's index (its position and its view's tag).
    using EntryAction = std::function<void(int64_t index)>;
    // The share target picked: 6 WeChat chat, 7 Moments, 1 QQ, 3 Weibo.
    using ShareAction = std::function<void(int64_t snsType)>;

    // Builds the sheet, invisible, for a frame (usually the whole screen). A list sheet always has
    // its title label; a share sheet only with a non-empty title.
    static std::shared_ptr<QAVSheetView> initWithFrame(const ui::Rect& frame, const std::string& titleStr,
                                                       SheetEnum sheetEnum);
    QAVSheetView(const ui::Rect& frame, SheetEnum sheetEnum);
    // The screen-size "分享到" sheet of every installed service, shown in the application window
    // (null when there is no window); env's social glue says which are installed.
    static std::shared_ptr<QAVSheetView> showShareSheet(AppEnvironment& env, ShareAction action);

    // Adds a row or an icon; false (and nothing added) without an action.
    bool addActionBtnTitle(const std::string& title, const ui::ImagePtr& image, EntryAction action);
    // The icons of the services installed (as env's social glue says): 微信 and 朋友圈 (WeChat),
    // QQ, then always 新浪微博.
    void addAllShareBtnAction(AppEnvironment& env, ShareAction action);
    void showSelfInView(const std::shared_ptr<ui::View>& view);
    void closeSelf();
    // The tap on an entry's view.
    void actionSelectBtn(ui::GestureRecognizer& recognizer);
    void updataMainView();

    bool isClosing() const { return closing_; }
    const std::shared_ptr<ui::View>& mainView() const { return mainView_; }
    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
    // The entries' views in order.
    const std::vector<std::shared_ptr<ui::View>>& entryViews() const { return entryViews_; }

private:
    void build(const std::string& titleStr);

    std::vector<EntryAction> btnActionArray_;
    std::vector<std::shared_ptr<ui::View>> entryViews_;
    SheetEnum mySheetEnum_;
    std::shared_ptr<ui::View> mainView_;
    std::shared_ptr<ui::View> mainBackGroundView_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::View> lastLine_;
    std::shared_ptr<ui::View> closeView_;
    bool closing_ = false;
    bool built_ = false;
};

}  // namespace zarv
