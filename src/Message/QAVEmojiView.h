#pragma once

#include <memory>
#include <vector>

#include "Message/KeyboardPages.h"
#include "Message/QAVEmojiBtn.h"
#include "Message/QAVEmojiDelegate.h"
#include "ui/Color.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

// The emoji keyboard: two pages of emoticon keys (four rows of eight places each, the last place
// of each page a delete key) on a paging scroll view, with a page control that stays put. A key
// tells the delegate what it types. The panel keeps no state besides its page.
class QAVEmojiView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kKeySide = 30;
    static constexpr double kRowStep = 40;
    static constexpr int kDeleteTag = -1;

    // Frame (0, screen height - height, screen width, height) in that colour. On white the page
    // dots are grey with a pink current dot and the page control sits 20 above the bottom.
    static std::shared_ptr<QAVEmojiView> initForHeight(int height, ui::Color color);
    // initForHeight(216, black), whatever frame is asked.
    static std::shared_ptr<QAVEmojiView> init();

    // The 61 emoticon keys in code order.
    const std::vector<std::shared_ptr<QAVEmojiBtn>>& keys() const { return keys_; }
    const std::vector<std::shared_ptr<QAVEmojiBtn>>& deleteKeys() const { return deleteKeys_; }

    std::shared_ptr<QAVEmojiDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<QAVEmojiDelegate>& d) { delegate_ = d; }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void getSTRByBtn(QAVEmojiBtn& key);

private:
    void build(int height, ui::Color color);
    std::shared_ptr<QAVEmojiBtn> addKey(double x, double y, const std::string& text, const std::string& picture);

    KeyboardPages pages_;
    std::vector<std::shared_ptr<QAVEmojiBtn>> keys_;
    std::vector<std::shared_ptr<QAVEmojiBtn>> deleteKeys_;
    std::weak_ptr<QAVEmojiDelegate> delegate_;
};

}  // namespace zarv
