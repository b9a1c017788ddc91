#pragma once

#include <cstdint>
#include <memory>

#include "Widgets/TabStrip.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class XuanzeView;

// The owner of the posts/replies tabs of another user's page.
class XuanzeViewDelegate {
public:
    virtual ~XuanzeViewDelegate() = default;
    virtual void xuanzeViewfatieButtonDidClick(XuanzeView& view) = 0;
    virtual void xuanzeViewhuitieButtonDidClick(XuanzeView& view) = 0;
};

// Two tab titles, "晒物 · n" and "回帖 · n", with a marker under the chosen one.
class XuanzeView : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XuanzeView";

    static std::shared_ptr<XuanzeView> create();
    XuanzeView();

    void setUpXuanzeCellWithNum1(int64_t posts, int64_t replies);
    static double xuanzeViewCellHeight() { return 68; }
    void fatieClick();
    void huitieBtn();

    std::shared_ptr<XuanzeViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<XuanzeViewDelegate>& d) { delegate_ = d; }

private:
    TabStrip tabs_;
    std::weak_ptr<XuanzeViewDelegate> delegate_;
};

}  // namespace zarv
