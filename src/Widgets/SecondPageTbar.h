#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/SecondPageTBarDelegate.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace zarv {

// The top tab bar of the goods page: equally wide title buttons with a coloured underline that
// slides under the chosen title, and a delegate told of each choice. The underline is the bar's
// first subview and the buttons follow in title order, each tagged with its index. The first
// title is chosen the moment it is added (before anyone can be its delegate); choosing the chosen
// title again moves the underline and tells the delegate again. Every layout pass keeps the
// underline under the chosen title; a bar without titles is not laid out.
class SecondPageTbar : public ui::View {
public:
    // A bar without titles.
    static std::shared_ptr<SecondPageTbar> tabbar();
    static std::shared_ptr<SecondPageTbar> initWithArray(const std::vector<std::string>& titles);
    explicit SecondPageTbar(ui::Rect frame = {});

    void AddTarBarBtn(const std::string& title);
    void layoutSubviews() override;
    // A title's touch down.
    void TabBtnClick(ui::Button& button);

    std::shared_ptr<ui::Button> lastBtn() const { return lastBtn_.lock(); }
    std::shared_ptr<SecondPageTBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<SecondPageTBarDelegate>& d) { delegate_ = d; }
    std::shared_ptr<ui::View> bottomView() const { return bottomView_.lock(); }
    double btnW() const { return btnW_; }

protected:
    // What differs between the bars of this design.
    struct Look {
        ui::Color selectedColor;  // underline and chosen title
        ui::Color normalColor;
        ui::Font font;
        double underlineHeight;
        double animationSeconds;
    };
    virtual Look look() const;
    virtual std::shared_ptr<ui::Button> makeButton() const;
    virtual bool isBarButton(const ui::View& view) const;
    virtual void tellDelegate(int64_t index);
    // Adds the underline; the makers call it once the bar is held by a shared_ptr.
    void build();
    // A bar of the class Bar, built, with these titles: what each class's makers give.
    template <class Bar>
    static std::shared_ptr<Bar> makeBar(const std::vector<std::string>& titles) {
        auto bar = std::make_shared<Bar>();
        static_cast<SecondPageTbar&>(*bar).build();
        for (const auto& title : titles) bar->AddTarBarBtn(title);
        return bar;
    }

private:
    ui::Rect underlineFrame(int64_t index) const;

    std::weak_ptr<ui::Button> lastBtn_;
    std::weak_ptr<SecondPageTBarDelegate> delegate_;
    std::weak_ptr<ui::View> bottomView_;
    double btnW_ = 0;
    double btnH_ = 0;
};

}  // namespace zarv
