/*
 * Lays out a light bar, a caption and three tappable tiles, and leaves by popping back to a circle
 * page. The bar's right button arrives at btnRight and goes on to sendTopicOver, while a tap on a
 * tile calls shareTieZi with that tile's index.
 */
#include "Share/ShareTieZiViewController.h"

#include "Core/Routes.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

void ShareTieZiViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar("分享")) {
        bar->hideLeftBtn(true);
        bar->setupRightImage(ui::Image::named("分享关闭"));
    }
    view()->setBackgroundColor(ui::Color::white());
    const double W = view()->bounds().width();
    kitLabel(*view(), {.frame = {0, 120, W, 20}, .size = 15, .color = ui::Color::gray(), .alignment = ui::TextAlignment::Center,
                       .text = "分享给好友"});

    struct Target {
        const char* title;
        const char* image;
        int64_t index;  // what shareTieZi is given
        // Address of the member that receives the finished view, so one loop can fill all three.
        std::shared_ptr<ui::View>* slot;
    };
    const Target targets[] = {
        {"微信", "share_微信", 0, &shareView1_},
        {"朋友圈", "share_朋友圈", 1, &shareView2_},
        {"QQ", "share_QQ", 2, &shareView3_},
    };
    // Three tiles of 60 leave four equal gaps: a width of 375 gives 48.75, with tiles at 48.75,
    // 157.5 and 266.25.
    const double gap = (W - 3 * 60) / 4;
    double x = gap;
    for (const auto& t : targets) {
        auto v = kitView(*view(), {.frame = {x, 165, 60, 85}});
        kitImageView(*v, {.frame = {0, 0, 60, 60}, .image = ui::Image::named(t.image)});
        kitLabel(*v, {.frame = {-10, 68, 80, 16}, .size = 13, .alignment = ui::TextAlignment::Center, .text = t.title});
        // The index is copied because the array ends with this method while the recognizer lives
        // on.
        v->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [index = t.index](ShareTieZiViewController& self, ui::GestureRecognizer&) { self.shareTieZi(index); })));
        *t.slot = v;
        x += 60 + gap;
    }
}

void ShareTieZiViewController::shareTieZi(int64_t) {}

void ShareTieZiViewController::btnRight() { sendTopicOver(); }

void ShareTieZiViewController::sendTopicOver() {
    auto nav = navigationController();
    if (!nav) return;
    for (const auto& page : nav->viewControllers()) {
        if (Routes::isPage(page, Routes::PageKind::Circle)) {
            nav->popToViewController(page, true);
            return;
        }
    }
}

}  // namespace zarv
