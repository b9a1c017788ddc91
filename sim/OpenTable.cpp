#include "Core/AppEnvironment.h"
#include "OpenTable.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "ControlsPage.h"
#include "KitPage.h"

#include "Category/AppSettings.h"
#include "App/InterestSelectViewController.h"
#include "Core/QAVLoginUtil.h"
#include "BannerHeaderPage.h"
#include "Circle/TestPhoneController.h"
#include "Circle/ComTabBarController.h"
#include "Circle/ComTabBarController.h"
#include "Circle/NewComSearchController.h"
#include "Circle/TestPhoneController.h"
#include "Item/NewZarvController.h"
#include "Item/ZoomRankViewController.h"
#include "Item/ZarvScreeningViewController.h"
#include "Item/JieguoController.h"
#include "Item/LeibieController.h"
#include "Item/MainScreeningViewController.h"
#include "Item/MainSonTagsViewController.h"
#include "Item/ShangpinLiebiaoController.h"
#include "Mall/BusinessGoodsSelectView.h"
#include "Mall/NewProductController.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShoppingCartViewController.h"
#include "Order/AllOrderViewController.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/DingdanXiangqingController.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "Profile/ZarvbiViewController.h"
#include "Order/MyOrderFatherController.h"
#include "Order/WaitEvaluaOrderController.h"
#include "Order/WaitPayOrderController.h"
#include "Order/WaitSignOrderController.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "Profile/ShoucangController.h"
#include "Profile/ZantieController.h"
#include "Profile/ZarvbiViewController.h"
#include "Publish/PhosterMainViewController.h"
#include "Widgets/PhotoCutViewController.h"
#include "Publish/PhotoEditViewController.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Publish/VideoCoverChangeViewController.h"
#include "Publish/VideoSelectViewController.h"
#include "Publish/VideoShotMainViewController.h"
#include "Widgets/PhotokitController.h"
#include "Publish/DraftViewController.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendTopicViewController.h"
#include "Core/Goods.h"
#include "Core/Order.h"
#include "Core/OrderLine.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Publish/TabListSelectViewController.h"
#include "Publish/TagScreeningViewController.h"
#include "Share/ShareTieZiViewController.h"
#include "Widgets/QAVPickerView.h"
#include "Widgets/TextInputViewController.h"
#include "Widgets/XYPickerView.h"
#include "Widgets/ContainerViewController.h"
#include "Widgets/CustomAlertView.h"
#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/SecondPageTbar.h"
#include "Widgets/ZCTradeView.h"
#include "foundation/Log.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "foundation/Value.h"
#include "Message/ChatLinkViewController.h"
#include "Message/XiaoxiViewController.h"
#include "services/PhotoLibrary.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

using Page = std::shared_ptr<ui::ViewController>;

// The openers drive the app from outside any page of it: the environment the app runs in is the
// current one.
zarv::AppEnvironment& appEnvironment() { return zarv::currentEnvironment(); }

Page windowRoot(std::string* error) {
    auto window = ui::Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root && error) *error = "the app shows no window";
    return root;
}

// Pushes the page on the app's one navigation stack (the window's root).
bool push(const Page& page, std::string* error) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(windowRoot(error));
    if (!nav) {
        if (error && error->empty()) *error = "the app has no navigation stack";
        return false;
    }
    nav->pushViewController(page, true);
    return true;
}

// Presents the page over whatever is presented already, as the home page presents the picker.
bool present(const Page& page, bool animated, std::string* error) {
    auto root = windowRoot(error);
    if (!root) return false;
    root->topPresentedViewController()->presentViewController(page, animated);
    return true;
}

// The page on top of the app's navigation stack, for views laid over it.
Page topPage(std::string* error) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(windowRoot(error));
    Page top = nav ? nav->topViewController() : nullptr;
    if (!top && error && error->empty()) *error = "the app has no navigation stack";
    return top;
}

// A kit piece's choices end up in the log, as the app's pages would act on them.
void note(const std::string& what) { fnd::Log::info("kit: " + what); }

// Pops the navigation stack of the page back to what was under it.
void popBelow(const std::weak_ptr<ui::ViewController>& weakPage) {
    auto page = weakPage.lock();
    auto nav = page ? page->navigationController() : nullptr;
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i] == page) {
            nav->popToViewController(stack[i - 1], true);
            return;
        }
}

// The cover picker of a new post: single mode; the picked photo goes to the crop page, whose
// confirm opens the composer with the cover in place of the picker and the crop.
bool openCoverPick(std::string* error) {
    auto picker = std::make_shared<zarv::PhotoSelectViewController>();
    picker->setMaxSelectCount(1);
    picker->setTitleString("选择封面图");
    std::weak_ptr<ui::ViewController> weakPicker = picker;
    picker->setPhotoSelectViewControllerSuccess(
        [weakPicker](ui::ImagePtr image) {
            auto page = weakPicker.lock();
            auto nav = page ? page->navigationController() : nullptr;
            if (!nav || !image) return;
            auto crop = std::make_shared<zarv::PhotoCutViewController>();
            crop->setSourceImage(image);
            crop->setPhotoCutViewControllerSuccess(
                [weakPicker](ui::ImagePtr, ui::ImagePtr cut) {
                    note("cover " + std::to_string(cut ? cut->pixelWidth() : 0) + "x" + std::to_string(cut ? cut->pixelHeight() : 0));
                    // The composer in create mode with the cut cover, in place of the picker
                    // and the crop.
                    auto page = weakPicker.lock();
                    auto nav = page ? page->navigationController() : nullptr;
                    popBelow(weakPicker);
                    if (!nav) return;
                    auto composer = std::make_shared<zarv::SendTopicViewController>();
                    composer->setSendType(1);
                    composer->setTid(0);
                    composer->setHeadImage(cut);
                    nav->pushViewController(composer, true);
                },
                [weakPicker] {
                    auto p = weakPicker.lock();
                    if (auto n = p ? p->navigationController() : nullptr) n->popViewController(true);
                });
            nav->pushViewController(crop, true);
        },
        [weakPicker] { popBelow(weakPicker); });
    return push(picker, error);
}

// The store goods sheet over a goods page, with both buttons, as the goods router shows it.
bool openSkuSheet(std::string* error) {
    auto page = std::make_shared<zarv::ProductDetailController>();
    page->setProductId(3002);
    if (!push(page, error)) return false;
    auto option = [](int64_t id, const char* name) { return fnd::Value::dict({{"id", id}, {"name", name}}); };
    auto goods = fnd::Value::dict(
        {{"id", 3002}, {"storeId", 21}, {"type", 3}, {"title", "轻薄全面屏智能手机 双卡双待"}, {"price", "5999元起"},
         {"pic", fnd::Value::dict({{"img", zarv::AppSettings::interfaceServerPath() + "pic/goods/phone-0.png"}})},
         {"standards", fnd::Value::array({fnd::Value::dict({{"name", "颜色"},
                                                           {"info", fnd::Value::array({option(12, "深空灰"), option(13, "银色"),
                                                                                       option(14, "湖光蓝")})}}),
                                          fnd::Value::dict({{"name", "容量"},
                                                           {"info", fnd::Value::array({option(40, "256G"), option(41, "512G")})}})})},
         {"skus", fnd::Value::array({fnd::Value::dict({{"id", 305}, {"propertis", "12:40"}, {"price", 599900}}),
                                     fnd::Value::dict({{"id", 306}, {"propertis", "12:41"}, {"price", 699900}})})}});
    auto sheet = zarv::BusinessGoodsSelectView::initZarvBuySelectViewDelegate(page);
    sheet->setupBuyMessage(zarv::Goods(goods), zarv::BusinessGoodsSelectView::kBothButtons);
    sheet->showSelfInView(page->view(), 9);
    return true;
}

// The newest photo of the camera roll, for the viewer.
zarv::PHAsset newestPhoto() {
    using svc::PhotoLibrary;
    for (const auto& album : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeSmartAlbum, PhotoLibrary::kSubtypeAlbumRegular))
        for (const auto& asset : PhotoLibrary::fetchAssets(*album, true))
            if (asset->mediaType == PhotoLibrary::kMediaImage) return asset;
    return nullptr;
}

// The file of the album's clip whose length is about that many seconds.
std::filesystem::path albumClip(double seconds, std::string* error) {
    using svc::PhotoLibrary;
    for (const auto& album : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeSmartAlbum, PhotoLibrary::kSubtypeAlbumRegular))
        for (const auto& asset : PhotoLibrary::fetchAssets(*album))
            if (asset->mediaType == PhotoLibrary::kMediaVideo && std::abs(asset->duration - seconds) < 1)
                return PhotoLibrary::folder() / asset->fileName;
    if (error) *error = "the photo library holds no clip of " + std::to_string(static_cast<int>(seconds)) + " s";
    return {};
}

// The album video picker, presented as the recording page presents it; a trimmed clip is noted
// and the picker closed.
bool openVideoSelect(std::string* error) {
    auto picker = std::make_shared<zarv::VideoSelectViewController>();
    std::weak_ptr<ui::ViewController> weakPicker = picker;
    auto close = [weakPicker] {
        if (auto page = weakPicker.lock()) page->dismissViewController(true);
    };
    picker->setVideoSelectViewControllerSuccess(
        [close](const std::filesystem::path& url) {
            note("video " + url.filename().string());
            close();
        },
        close);
    return present(picker, true, error);
}

// The cover choice on the album's 12-second clip; "完成" notes the cover's size.
bool openVideoCoverChange(std::string* error) {
    const auto clip = albumClip(12, error);
    if (clip.empty()) return false;
    return push(zarv::VideoCoverChangeViewController::initWithVideoURL(clip,
                                                                       [](ui::ImagePtr cover) {
                                                                           note("cover " + std::to_string(cover->pixelWidth()) + "x" +
                                                                                std::to_string(cover->pixelHeight()));
                                                                       }),
                error);
}

// The newest photo of the camera roll at its own size.
ui::ImagePtr newestPhotoImage(std::string* error) {
    auto photo = newestPhoto();
    auto image = photo ? svc::PhotoLibrary::imageNow(*photo, {4096, 4096}) : nullptr;
    if (!image && error) *error = "the photo library holds no photo";
    return image;
}

// A list of the order pager, as the order list makes it: its title on the pager's bar.
template <typename List>
Page orderListPage(const std::string& title) {
    auto page = std::make_shared<List>();
    page->setTitle(title);
    return page;
}

// The view of the page on top of the app's navigation stack, where pages add their sheets.
std::shared_ptr<ui::View> topPageView(std::string* error) {
    auto top = topPage(error);
    return top ? top->view() : nullptr;
}

// Shows a picker sheet over the top page, as the profile editor and the return shipping do.
bool showSheet(const std::shared_ptr<zarv::QAVPickerView>& sheet, std::string* error) {
    auto host = topPageView(error);
    if (!host) return false;
    host->addSubview(sheet);
    sheet->selfShowView();
    return true;
}

struct Row {
    const char* name;
    std::function<bool(std::string*)> open;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // The login gate of every action that needs a user: the sheet when nobody is signed in.
        {"login",
         [](std::string* error) {
             if (zarv::QAVLoginUtil::getLoginState()) {
                 if (error) *error = "a user is signed in: the gate shows nothing";
                 return false;
             }
             return true;
         }},
        {"InterestSelectViewController",
         [](std::string* error) { return present(std::make_shared<zarv::InterestSelectViewController>(), false, error); }},
        {"ShareTieZiViewController",
         [](std::string* error) { return push(std::make_shared<zarv::ShareTieZiViewController>(), error); }},
        // The order confirmation of one demo goods record, two of them.
        {"ConfirmationOrderViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::ConfirmationOrderViewController>();
             page->setProductMessage(zarv::Goods(fnd::Value::dict(
                 {{"id", 30021},
                  {"title", "北欧风陶瓷手冲咖啡壶 600ml 带滤网"},
                  {"pic", fnd::Value::dict({{"img", zarv::AppSettings::interfaceServerPath() + "pic/goods/kettle-4.png"}})}})));
             page->setColorDic(zarv::GoodsOption(fnd::Value::dict({{"id", 6}, {"c", "雾白"}})));
             page->setBuyCount(2);
             return push(page, error);
         }},
        // The multi-store checkout of two demo stores.
        {"MultipleOrderConfirmationViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::MultipleOrderConfirmationViewController>();
             page->setBuyMessageArray({{11, {{301, 1}, {307, 2}}}, {12, {{321, 1}}}});
             return push(page, error);
         }},
        // The order pager (the Me page's order entry is not built yet).
        {"MyOrderFatherController",
         [](std::string* error) { return push(std::make_shared<zarv::MyOrderFatherController>(), error); }},
        // The order detail of the first goods line of the first order awaiting receipt: the order
        // the order list shows first on "待收货", as the server has it.
        {"DingdanXiangqingController",
         [](std::string* error) {
             if (!windowRoot(error)) return false;
             appEnvironment().network()->myNewOrderType(
                 2, 10, 0,
                 [](int64_t code, const std::string&, const fnd::Value& data) {
                     if (code == 1000) return;  // the cached page: the server's follows
                     const zarv::RecordList<zarv::Order> orders(zarv::safeObjectForKey(data, "orders"));
                     if (orders.empty()) {
                         fnd::Log::info("open: no order awaits receipt");
                         return;
                     }
                     auto page = std::make_shared<zarv::DingdanXiangqingController>();
                     page->setDict(zarv::OrderedItem(orderedItemOf(orders.at(0))));
                     std::string ignored;
                     push(page, &ignored);
                 },
                 {});
             return true;
         }},
        // The picker sheet's three modes: the birthday and the city of the profile editor, the
        // courier of the return shipping.
        {"picker-date",
         [](std::string* error) { return showSheet(zarv::QAVPickerView::initWithFrame(ui::Screen::main().bounds(), zarv::kPickerDate), error); }},
        {"picker-area",
         [](std::string* error) { return showSheet(zarv::QAVPickerView::initWithFrame(ui::Screen::main().bounds(), zarv::kPickerArea), error); }},
        {"picker-list",
         [](std::string* error) {
             fnd::Value couriers = fnd::Value::array();
             int64_t id = 1;
             for (const char* name : {"云驰速运", "青鸾快递", "驿路速递", "飞梭快递", "星辰快运"})
                 couriers.append(fnd::Value::dict({{"id", id++}, {"name", name}}));
             return showSheet(zarv::QAVPickerView::initWithFrame(ui::Screen::main().bounds(), "选择快递公司", couriers, "name",
                                                                 [](const std::string&, const fnd::Value&) {}),
                              error);
         }},
        // The tour sign-up's address wheel, kept in its page below the screen and moved up.
        {"XYPickerView",
         [](std::string* error) {
             auto host = topPageView(error);
             if (!host) return false;
             const ui::Rect screen = ui::Screen::main().bounds();
             auto picker = zarv::XYPickerView::initWithFrame({0, screen.height(), screen.width(), screen.height()});
             picker->setArrPickerData({"上海市徐汇区青棠路126号", "北京市朝阳区枫渡路93号", "广州市天河区云榕路191号"});
             host->addSubview(picker);
             picker->popPickerView();
             return true;
         }},
        // A comment, with the question before throwing typed text away.
        {"TextInputViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::TextInputViewController>();
             page->setupTextInputComplete([](const std::string&) {}, "评论", "发送");
             page->setPlaceholder("写下你的评论…");
             page->setNeedRepeatConfirmation(true);
             return push(page, error);
         }},
        // A list page whose header is the banner carousel of the home feed.
        {"LoopSlideView", [](std::string* error) { return push(std::make_shared<BannerHeaderPage>(), error); }},
        // The goods page's top tab bar under its navigation bar, its tabs showing the parts of the
        // data's first goods (the headphones with their reviews).
        {"SecondPageTbar", [](std::string* error) { return push(std::make_shared<GoodsTabsPage>(1), error); }},
        {"CustomAlertView-menu",
         [](std::string* error) {
             auto top = topPage(error);
             if (!top) return false;
             zarv::CustomAlertView::initWithBtnMessage(
                 {"分享", "举报", "删除"}, [](int64_t index, const std::string& title) { note("menu " + title); }, nullptr)
                 ->showViewInView(top->view());
             return true;
         }},
        {"CustomAlertView-card",
         [](std::string* error) {
             if (!windowRoot(error)) return false;
             zarv::CustomAlertView::popViewWithBool(
                 true, true, "举报", "分享", "删除", [] { note("card 举报"); }, [] { note("card 分享"); }, [] { note("card 删除"); },
                 nullptr);
             return true;
         }},
        // The Me page's choices on a hooked item's picture.
        {"QAVSheetAlertView",
         [](std::string* error) {
             auto top = topPage(error);
             if (!top) return false;
             zarv::QAVSheetAlertView::initBtnMessage({"查看原文", "去解Zarv", "取消中Zarv"},
                                                     [](int64_t, const std::string& title) { note("sheet " + title); }, nullptr)
                 ->showInView(top->view());
             return true;
         }},
        // The order list's pager with its four lists of the signed-in user's orders.
        {"ContainerViewController",
         [](std::string* error) {
             auto container = std::make_shared<zarv::ContainerViewController>();
             container->view();
             container->headNavigationView()->setTitle("我的订单");
             if (!push(container, error)) return false;
             // Pushed on its own (not inside the order list), its pages start under its bar and the
             // titles' bar below it.
             const ui::Rect bounds = container->view()->bounds();
             const double top = zarv::ContainerViewController::kTopbarY;
             container->scrollView()->setFrame({0, top, bounds.width(), bounds.height() - top});
             container->setViewControllers({orderListPage<zarv::AllOrderViewController>("全部"),
                                            orderListPage<zarv::WaitPayOrderController>("待付款"),
                                            orderListPage<zarv::WaitSignOrderController>("待收货"),
                                            orderListPage<zarv::WaitEvaluaOrderController>("待评价")});
             container->view()->bringSubviewToFront(container->headNavigationView());
             return true;
         }},
        {"ZCTradeView",
         [](std::string* error) {
             if (!windowRoot(error)) return false;
             auto widget = zarv::ZCTradeView::tradeView();
             widget->setFinish([](const std::string&) { note("trade password entered"); });
             widget->show();
             return true;
         }},
        {"controls", [](std::string* error) { return push(std::make_shared<ControlsPage>(), error); }},
        // The hooked-items page with its sample items (no tab opens it yet).
        {"NewZarvController", [](std::string* error) { return push(std::make_shared<zarv::NewZarvController>(), error); }},
        // The composer's image picker: multi mode, 64, its choices noted.
        {"PhotoSelectViewController",
         [](std::string* error) {
             auto picker = std::make_shared<zarv::PhotoSelectViewController>();
             picker->setMaxSelectCount(64);
             picker->setTitleString("选择图片");
             std::weak_ptr<ui::ViewController> weakPicker = picker;
             picker->setPhotoSelectViewControllerSuccess([](ui::ImagePtr) { note("camera photo"); },
                                                         [weakPicker] { popBelow(weakPicker); },
                                                         [](const std::vector<zarv::PHAsset>& picked) {
                                                             note(std::to_string(picked.size()) + " photos picked");
                                                         });
             return push(picker, error);
         }},
        {"cover-pick", openCoverPick},
        // One photo of the album full screen, as the post pages show their pictures.
        {"PhotoOneShowViewController",
         [](std::string* error) {
             auto photo = newestPhoto();
             if (!photo) {
                 if (error) *error = "the photo library holds no photo";
                 return false;
             }
             auto viewer = std::make_shared<zarv::PhotoOneShowViewController>();
             viewer->setImageMessage(photo);
             viewer->setOnlyShow(true);
             return push(viewer, error);
         }},
        // The tag editor on the newest photo; "下一步" reports the tags it hands back.
        {"PhotoEditViewController",
         [](std::string* error) {
             auto image = newestPhotoImage(error);
             if (!image) return false;
             auto editor = std::make_shared<zarv::PhotoEditViewController>();
             editor->setSourceImage(image);
             editor->setPhotoEditViewControllerCommid(
                 0, [](ui::ImagePtr, const std::string& tags, const fnd::Value&) { note("tags " + tags); }, {});
             return push(editor, error);
         }},
        // The poster maker on the newest photo.
        {"PhosterMainViewController",
         [](std::string* error) {
             auto image = newestPhotoImage(error);
             if (!image) return false;
             auto poster = std::make_shared<zarv::PhosterMainViewController>();
             poster->setShowImage(image);
             poster->setPictureRatio(static_cast<float>(image->size().height / image->size().width));
             return push(poster, error);
         }},
        // The composer's hand-off starts the send queue, which sends the signed-in user's batches.
        {"SendTopicManager", [](std::string*) {
             appEnvironment().topicSender()->loadWaitUpLoadFileModel();
             return true;
         }},
        // The weekly item ranking over all circles, as the screening and category pages open it.
        {"ZoomRankViewController",
         [](std::string* error) { return push(std::make_shared<zarv::ZoomRankViewController>(), error); }},
        // The screening pages that no page of the app opens yet, or opens from a tab.
        {"MainScreeningViewController",
         [](std::string* error) { return push(std::make_shared<zarv::MainScreeningViewController>(), error); }},
        {"LeibieController", [](std::string* error) { return push(std::make_shared<zarv::LeibieController>(), error); }},
        {"MainSonTagsViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::MainSonTagsViewController>();
             page->setTagId(301);
             page->setTagName("手冲咖啡");
             return push(page, error);
         }},
        {"ShangpinLiebiaoController",
         [](std::string* error) { return push(std::make_shared<zarv::ShangpinLiebiaoController>("手冲咖啡", 301), error); }},
        {"JieguoController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::JieguoController>();
             page->setScreeningStr("耳机");
             return push(page, error);
         }},
        {"ShoppingCartViewController",
         [](std::string* error) { return push(std::make_shared<zarv::ShoppingCartViewController>(), error); }},
        {"BusinessGoodsSelectView", openSkuSheet},
        {"VideoSelectViewController", openVideoSelect},
        {"VideoCoverChangeViewController", openVideoCoverChange},
        // The recording page, with a return block that logs what the preview page hands back.
        {"VideoShotMainViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::VideoShotMainViewController>();
             page->setReturnMessage([](const std::string& fileName, ui::ImagePtr cover) {
                 note("video " + fileName + " with a cover of " + std::to_string(cover ? cover->pixelWidth() : 0) + "x" +
                      std::to_string(cover ? cover->pixelHeight() : 0));
             });
             return push(page, error);
         }},
        // The publishing pages' category list and item search, with blocks that log what they get
        // (the search's block pops it, as its openers do).
        {"TabListSelectViewController",
         [](std::string* error) {
             return push(zarv::TabListSelectViewController::initWithReturnTabMessage([](const fnd::Value& tab) {
                             fnd::Log::info("category chosen: " + tab.toJSON());
                         }),
                         error);
         }},
        {"TagScreeningViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::TagScreeningViewController>();
             std::weak_ptr<zarv::TagScreeningViewController> weak = page;
             page->setupScreeningType(1, [weak](bool done, int64_t id, const std::string& name, const std::string&) {
                 fnd::Log::info("item search: done " + std::to_string(done) + ", id " + std::to_string(id) + ", " + name);
                 if (auto p = weak.lock(); p && p->navigationController())
                     p->navigationController()->popViewController(true);
             });
             return push(page, error);
         }},
        // The composer editing the demo user's own post (its record as the post page has it).
        {"composer-edit",
         [](std::string* error) {
             if (!windowRoot(error)) return false;
             appEnvironment().network()->topicInfoTid(
                 20901, 0, [](int64_t code, const std::string&, const fnd::Value& data) {
                     if (code == 1000) return;  // the cached page: the server's follows
                     const fnd::Value post = zarv::safeObjectForKey(data, "topic");
                     auto composer = std::make_shared<zarv::SendTopicViewController>();
                     composer->setTid(zarv::longlongForKey(post, "id"));
                     composer->setSendType(1);
                     composer->setEditTopicMessage(zarv::Post(post));
                     std::string ignored;
                     push(composer, &ignored);
                 },
                 {});
             return true;
         }},
        {"DraftViewController", [](std::string* error) { return push(std::make_shared<zarv::DraftViewController>(), error); }},
        // The featured items' screening list, given a few entries.
        {"ZarvScreeningViewController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::ZarvScreeningViewController>();
             page->setSetMessageArray({"复古旁轴相机", "青柚 QY24 微单相机", "拾光 SG35 胶片相机", "声屿 SY90 头戴降噪耳机",
                                       "山岚 便携手冲咖啡壶"});
             return push(page, error);
         }},
        // The demo goods (id 1), as a store page or the cart opens it.
        {"ProductDetailController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::ProductDetailController>();
             page->setProductId(1);
             return push(page, error);
         }},
        // The tour sign-up of the demo tour goods, as the goods router opens it from the post that
        // offers it.
        {"TestPhoneController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::TestPhoneController>();
             page->setProductId(303);
             page->setTopicId(20001);
             return push(page, error);
         }},
        // The coin page, which no page opens, with the signed-in user's coin count: their balance
        // as the server has it now, the sum of their history (`coin` of user/coinDetail.json).
        {"ZarvbiViewController",
         [](std::string* error) {
             if (!windowRoot(error)) return false;
             appEnvironment().network()->zarvMyZarvbiStart(
                 0, 1,
                 [](int64_t code, const std::string&, const fnd::Value& data) {
                     if (code == 1000) return;  // the cached page: the server's follows
                     auto page = std::make_shared<zarv::ZarvbiViewController>();
                     page->setCoinNum(zarv::longlongForKey(data, "coin"));
                     std::string ignored;
                     push(page, &ignored);
                 },
                 {});
             return true;
         }},
        {"XiaoxiViewController",
         [](std::string* error) { return push(std::make_shared<zarv::XiaoxiViewController>(), error); }},
        {"ChatLinkViewController",
         [](std::string* error) { return push(std::make_shared<zarv::ChatLinkViewController>(), error); }},
        // The circle tab: its directory shows first (nothing in the app opens it).
        {"ComTabBarController",
         [](std::string* error) { return push(std::make_shared<zarv::ComTabBarController>(), error); }},
        // The favourites and likes pages, which no page opens.
        {"ShoucangController", [](std::string* error) { return push(std::make_shared<zarv::ShoucangController>(), error); }},
        {"ZantieController", [](std::string* error) { return push(std::make_shared<zarv::ZantieController>(), error); }},
        // The demo store, as a goods page or the cart opens it, and the two-page goods frame.
        {"ShopHomeController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::ShopHomeController>();
             page->setStoreId(21);
             return push(page, error);
         }},
        {"NewProductController", [](std::string* error) { return push(std::make_shared<zarv::NewProductController>(), error); }},
        // The circle tab: its directory shows first (nothing in the app opens it).
        {"ComTabBarController",
         [](std::string* error) { return push(std::make_shared<zarv::ComTabBarController>(), error); }},
        // The community's own post search for "耳机" (nothing in the app opens it).
        {"NewComSearchController",
         [](std::string* error) {
             auto page = std::make_shared<zarv::NewComSearchController>();
             page->setSearchStr("耳机");
             return push(page, error);
         }},
    };
    return table;
}

}  // namespace

fnd::Value orderedItemOf(const zarv::Order& order) {
    const fnd::Value line = order.products().at(0).value();
    const zarv::OrderLine goods(line);
    const auto standards = goods.standards();
    auto option = [&](size_t at) {
        return fnd::Value::dict({{"name", standards.at(at).name()}, {"c", standards.at(at).choice()}});
    };
    const fnd::Value store = zarv::safeObjectForKey(order.value(), "store");
    fnd::Value item = order.value().mutableCopy();
    item.set("id", goods.id());
    item.set("title", goods.title());
    item.set("pic", zarv::safeObjectForKey(line, "pic"));
    item.set("color", option(0));
    item.set("standard", option(1));
    item.set("num", static_cast<int64_t>(goods.pnum()));
    item.set("totalfee", static_cast<int64_t>(goods.price() * goods.pnum()));
    item.set("user", fnd::Value::dict({{"head", zarv::stringValueForKey(zarv::safeObjectForKey(store, "head"), "img")},
                                       {"nick", zarv::stringValueForKey(store, "name")}}));
    return item;
}

bool OpenTable::open(const std::string& name, std::string* error) {
    for (const auto& row : rows())
        if (name == row.name) return row.open(error);
    if (error) {
        std::string known;
        for (const auto& n : names()) known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
        *error = "nothing is called \"" + name + "\" (known: " + known + ")";
    }
    return false;
}

std::vector<std::string> OpenTable::names() {
    std::vector<std::string> out;
    for (const auto& row : rows()) out.push_back(row.name);
    return out;
}

}  // namespace sim
