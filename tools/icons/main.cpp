// Draws the app's icons from the glyphs of an icon font, in the app's colours, with their captions
// in the app's text font, as PNG pictures:
//   zarv-icons ICON_FONT BUNDLE_DIR            the bundle's pictures (the build runs this)
//   zarv-icons ICON_FONT --demo-data DATA_DIR  the demo server's pictures of records (circle icons,
//                                              level badges, store logos, category and grading tiles,
//                                              the users' faces) under DATA_DIR/pic, kept with the data
// Every picture is one row of kIcons below, the splash pictures included. A glyph the font does
// not hold stops the run (no picture is made from a missing glyph), and every picture is written
// under a temporary name and renamed.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Rgba {
    int r, g, b;
    double a = 1;
};

// The app's colours.
constexpr Rgba kHouseRed{237, 78, 23};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kTabGrey{178, 178, 178};   // unselected tab on the black bar
constexpr Rgba kCounterGrey{153, 153, 153};
constexpr Rgba kDarkText{70, 70, 70};
constexpr Rgba kWeChatGreen{26, 173, 25};
constexpr Rgba kQQBlue{18, 150, 219};
constexpr Rgba kWeiboRed{230, 22, 45};
constexpr Rgba kPhoneGrey{120, 120, 128};
constexpr Rgba kNoticeOrange{255, 149, 0};
constexpr Rgba kChatBlue{62, 141, 230};
constexpr Rgba kOverlayShade{0, 0, 0, 0.43};  // round buttons over pictures, as the back button "返回"

// Glyphs of the icon font (Fork Awesome), by their names there.
constexpr char32_t kHome = 0xf015;
constexpr char32_t kCameraRetro = 0xf083;
constexpr char32_t kShoppingBag = 0xf290;
constexpr char32_t kUserO = 0xf2c0;
constexpr char32_t kCommentO = 0xf0e5;
constexpr char32_t kCommentingO = 0xf27b;
constexpr char32_t kHeartO = 0xf08a;
constexpr char32_t kHeart = 0xf004;
constexpr char32_t kWeixin = 0xf1d7;
constexpr char32_t kQQ = 0xf1d6;
constexpr char32_t kWeibo = 0xf18a;
constexpr char32_t kMobile = 0xf10b;
constexpr char32_t kChevronLeft = 0xf053;
constexpr char32_t kBullhorn = 0xf0a1;
constexpr char32_t kUserPlus = 0xf234;
constexpr char32_t kUsers = 0xf0c0;
constexpr char32_t kCommentsO = 0xf0e6;
constexpr char32_t kTrophy = 0xf091;

constexpr char32_t kCoffee = 0xf0f4;
constexpr char32_t kLaptop = 0xf109;
constexpr char32_t kTree = 0xf1bb;
constexpr char32_t kStar = 0xf005;
constexpr char32_t kTag = 0xf02b;
constexpr char32_t kMagic = 0xf0d0;
constexpr char32_t kCog = 0xf013;
constexpr char32_t kStarO = 0xf006;
constexpr char32_t kPlus = 0xf067;
constexpr char32_t kCheck = 0xf00c;
constexpr char32_t kHeadphones = 0xf025;
constexpr char32_t kLeaf = 0xf06c;
constexpr char32_t kLightbulbO = 0xf0eb;
constexpr char32_t kBed = 0xf236;
constexpr char32_t kBath = 0xf2cd;
constexpr char32_t kCutlery = 0xf0f5;
constexpr char32_t kFemale = 0xf182;
constexpr char32_t kPlane = 0xf072;
constexpr char32_t kBicycle = 0xf206;
constexpr char32_t kLock = 0xf023;
constexpr char32_t kUnlock = 0xf09c;
constexpr char32_t kCertificate = 0xf0a3;
constexpr char32_t kShoppingCart = 0xf07a;
constexpr char32_t kEllipsisH = 0xf141;

enum class Kind {
    Glyph,   // the glyph alone (over its caption when it has one) on a clear picture
    Disc,    // the glyph on a filled circle as large as the picture
    Square,  // the glyph (if any) on a picture filled with the colour (views round it as they need)
    Pill,    // a level badge: the glyph and the caption in a pill as wide as they need
    Label,   // a button's face: the glyph and the caption side by side, centred, at the glyph's size
    Splash,  // a launch picture: the app's mark in a white tile over the caption, on the house gradient
    Logo,    // the app's mark: a white Z on a house red rounded square, centred, as high as the picture
    Loading, // a frame of the loading picture: the app's mark at rest (step 0), or with its Z being
             // traced by a pen (steps 1 to 5: a sixth more of the stroke each, the rest faint)
    Tile,    // a picture tile: a gradient of the colour with a large pale glyph in the middle (a
             // category), or a banner (a goods theme) with its caption (else the glyph) on the left
    Grade,   // a grading tile: a gradient of the colour with `level` of three stars filled, under the middle
};

// A picture drawn by hand instead of a glyph of the font.
enum class Mark {
    None,
    Aperture,  // the six blades of a camera's aperture in a ring (the moments timeline of the share targets)
    Checked,   // the glyph with a white tick on its middle (a seal that reads as verified)
};

// Where a picture goes: the app's bundle (at build time), or the demo server's data (pictures of
// records the server sends, drawn by hand with --demo-data and kept with the data).
enum class Place { Bundle, DemoData };

struct Icon {
    const char* name;      // bundle: the picture's name, written as name@2x.png (splash rows carry
                           // their own file name); demo data: the path under pic/
    Place place;
    Kind kind;
    double width, height;  // points; a pill's width 0 fits its content
    char32_t glyph;
    double glyphSize;      // points
    Rgba color;            // the glyph's (and caption's) colour
    Rgba fill;             // the disc's, square's or pill's colour
    const char* caption;
    double scale;          // pixels per point
    Mark mark = Mark::None;
    int level = 0;         // a grading tile's filled stars
    int step = 0;          // a loading frame's step of the animation (0: at rest)
};

Icon glyph(const char* name, double w, double h, char32_t g, double size, Rgba color) {
    return {name, Place::Bundle, Kind::Glyph, w, h, g, size, color, kWhite, nullptr, 2};
}
// A tab item: 33 x 49 points, the glyph over its caption.
Icon tab(const char* name, char32_t g, Rgba color, const char* caption) {
    return {name, Place::Bundle, Kind::Glyph, 33, 49, g, 21, color, kWhite, caption, 2};
}
Icon disc(const char* name, double size, char32_t g, double glyphSize, Rgba fill) {
    return {name, Place::Bundle, Kind::Disc, size, size, g, glyphSize, kWhite, fill, nullptr, 2};
}
// A circle's icon of the demo data, 100 pixels square.
Icon circleIcon(const char* path, char32_t g, Rgba fill) {
    return {path, Place::DemoData, Kind::Square, 100, 100, g, 56, kWhite, fill, nullptr, 1};
}
// A level badge of the demo data: its name ends in its height in points, drawn at 2x; width 0 fits
// its content.
Icon levelBadge(const char* path, double height, const char* caption, double width = 0) {
    return {path, Place::DemoData, Kind::Pill, width, height, kStar, height * 0.55, kWhite, kHouseRed, caption, 2};
}
Icon splash(const char* file, double w, double h, double scale) {
    return {file, Place::Bundle, Kind::Splash, w, h, 0, 0, kHouseRed, kWhite, "Zarv", scale};
}
// The moments timeline's mark, alone or on a disc.
Icon aperture(Icon icon) {
    icon.mark = Mark::Aperture;
    icon.glyph = 0;
    return icon;
}
// The glyph with a white tick on it.
Icon checked(Icon icon) {
    icon.mark = Mark::Checked;
    return icon;
}
// A store's logo of the demo data, 120 pixels square: its emblem on its colour.
Icon storeLogo(const char* path, char32_t g, Rgba fill) {
    return {path, Place::DemoData, Kind::Square, 120, 120, g, 64, kWhite, fill, nullptr, 1};
}
// A home category's tile of the demo data, 134 pixels square (the app writes the name over it).
Icon categoryTile(const char* path, char32_t g, Rgba fill) {
    return {path, Place::DemoData, Kind::Tile, 134, 134, g, 104, kWhite, fill, nullptr, 1};
}
// A grading tile of the demo data, 375 x 110 pixels (the app writes the level's name over it).
Icon gradeTile(const char* path, int level, Rgba fill) {
    return {path, Place::DemoData, Kind::Grade, 375, 110, kStar, 20, kWhite, fill, nullptr, 1, Mark::None, level};
}

// A frame of the loading picture, 30 points square (it is shown from 22 to 30 points): "缓冲" on
// the house red, "缓冲黑" in the dark of the app's text.
constexpr int kLoadingSteps = 6;
Icon loadingFrame(const char* name, int step, Rgba fill) {
    Icon icon{name, Place::Bundle, Kind::Loading, 30, 30, 0, 0, kWhite, fill, nullptr, 2};
    icon.step = step;
    return icon;
}

// Every picture the tool draws.
const Icon kIcons[] = {
    tab("首页icon", kHome, kTabGrey, "首页"),
    tab("首页选中icon", kHome, kHouseRed, "首页"),
    tab("晒物icon", kCameraRetro, kTabGrey, "晒物"),
    tab("晒物选中icon", kCameraRetro, kHouseRed, "晒物"),
    tab("商城icon", kShoppingBag, kTabGrey, "商城"),
    tab("商城选中icon", kShoppingBag, kHouseRed, "商城"),
    tab("我的icon", kUserO, kTabGrey, "我的"),
    tab("我的选中icon", kUserO, kHouseRed, "我的"),

    // The navigation bar draws it dark on its light style.
    glyph("导航返回icon", 22, 22, kChevronLeft, 16, kWhite),
    // The Me page's invitation button on its dark bar.
    glyph("邀请朋友", 24, 24, kUserPlus, 18, kWhite),

    // Counters: the post pages' reply and like buttons, the feed's and the circles' counts, the
    // counts over a campaign entry's photo.
    glyph("帖子_评论", 40, 35, kCommentO, 20, kDarkText),
    glyph("帖子_赞", 40, 35, kHeartO, 19, kDarkText),
    glyph("帖子_赞按下效果", 40, 35, kHeartO, 19, kHouseRed),
    glyph("赞已点击", 40, 35, kHeart, 19, kHouseRed),
    glyph("首页评论icon", 14, 14, kCommentO, 12, kCounterGrey),
    glyph("首页点赞icon", 14, 14, kHeartO, 12, kCounterGrey),
    glyph("圈子评论icon", 12, 11, kCommentO, 11, kCounterGrey),
    glyph("圈子点赞icon", 12, 11, kHeart, 10, kHouseRed),
    glyph("晒物_评论", 14, 12, kCommentO, 12, kWhite),
    glyph("晒物_赞", 14, 12, kHeart, 11, kWhite),

    // The message centre's rows and the group rows of the conversation list.
    disc("我的跟帖", 35, kCommentingO, 17, kHouseRed),
    disc("我的赞", 35, kHeart, 16, {250, 110, 120}),
    disc("我的聊天", 35, kCommentsO, 17, kChatBlue),
    disc("小组通知", 50, kBullhorn, 22, kNoticeOrange),
    disc("小组申请通知", 50, kUserPlus, 22, kChatBlue),
    disc("创建群组", 50, kUsers, 22, kWeChatGreen),

    // The video player's lock button over the picture: the open and the closed padlock on a dark
    // disc, so that it reads as a button on any frame.
    disc("player_unlock", 32, kUnlock, 16, kOverlayShade),
    disc("player_lock", 32, kLock, 16, kOverlayShade),
    // The store page's cart and options buttons over its banner.
    disc("店铺_购物车", 30, kShoppingCart, 15, kOverlayShade),
    disc("店铺_更多", 30, kEllipsisH, 15, kOverlayShade),

    // The weekly ranking's mark on the pictures of its first three items.
    disc("排行榜前三", 16, kTrophy, 10, kHouseRed),

    // The post pages' share strip on the light navigation bar, in grey.
    aperture(glyph("朋友圈ShareIcon", 30, 20, 0, 16, kPhoneGrey)),
    glyph("微信ShareIcon", 30, 20, kWeixin, 16, kPhoneGrey),
    glyph("QQShareIcon", 30, 20, kQQ, 15, kPhoneGrey),

    // Share targets and the login sheet's rows, in the services' colours.
    disc("share_微信", 43, kWeixin, 24, kWeChatGreen),
    aperture(disc("share_朋友圈", 43, 0, 24, kWeChatGreen)),
    disc("share_QQ", 43, kQQ, 24, kQQBlue),
    disc("share_新浪微博", 43, kWeibo, 24, kWeiboRed),
    disc("登录微信", 40, kWeixin, 22, kWeChatGreen),
    disc("登录新浪", 40, kWeibo, 22, kWeiboRed),
    disc("登录QQ", 40, kQQ, 22, kQQBlue),
    disc("登录手机", 40, kMobile, 24, kPhoneGrey),

    // The Me page's settings button and row.
    glyph("设置Icon", 20, 20, kCog, 18, {51, 51, 51}),
    // The tag mark leading the goods list's tag chips.
    glyph("标签", 12, 12, kTag, 11, {94, 94, 94}),
    // The community search's kind drop-down: its dark panel (stretched over it) and its two rows'
    // marks, white on the panel.
    {"搜索晒物_达人下拉浮层", Place::Bundle, Kind::Square, 98, 85, 0, 0, kWhite, {26, 26, 26, 0.85}, nullptr, 2},
    glyph("晒物", 14, 14, kCameraRetro, 12, kWhite),
    glyph("达人", 14, 14, kUserO, 12, kWhite),
    // The pop-up menu's and sheet's mark over their buttons: the app's mark.
    {"弹窗三角", Place::Bundle, Kind::Logo, 28, 24, 0, 0, kWhite, kHouseRed, nullptr, 2},
    // The store header's follow button over the store's banner: to follow, and followed.
    {"商家关注", Place::Bundle, Kind::Pill, 75, 28, kPlus, 12, kWhite, kHouseRed, "关注", 2},
    {"商家已关注", Place::Bundle, Kind::Pill, 75, 28, kCheck, 12, kWhite, {255, 255, 255, 0.35}, "已关注", 2},
    // The followed-store row's follow button, in its thin frame: to follow, and followed (as the
    // people rows' "关注" and "已关注").
    {"未关注", Place::Bundle, Kind::Label, 70, 28, kPlus, 13, {23, 23, 23}, kWhite, "关注", 2},
    {"已关注", Place::Bundle, Kind::Label, 70, 28, kCheck, 13, {153, 153, 153}, kWhite, "已关注", 2},
    // The mark of a certified seller's goods on the corner of its picture: a seal with a tick.
    checked(glyph("exceed_certified", 16, 16, kCertificate, 16, kHouseRed)),
    // The goods page's store logo before (and without) the store's own.
    disc("商家默认标志", 30, kShoppingBag, 15, kHouseRed),

    // The one loading picture of the app, frames 1 to 6: frame 1 is the mark at rest (a page's still
    // picture where nothing loads), frames 2 to 6 trace its Z, so that cycling them reads as work
    // going on and a frame left standing reads as the mark.
    loadingFrame("缓冲1", 0, kHouseRed),
    loadingFrame("缓冲2", 1, kHouseRed),
    loadingFrame("缓冲3", 2, kHouseRed),
    loadingFrame("缓冲4", 3, kHouseRed),
    loadingFrame("缓冲5", 4, kHouseRed),
    loadingFrame("缓冲6", 5, kHouseRed),
    loadingFrame("缓冲黑1", 0, {51, 51, 51}),
    loadingFrame("缓冲黑2", 1, {51, 51, 51}),
    loadingFrame("缓冲黑3", 2, {51, 51, 51}),
    loadingFrame("缓冲黑4", 3, {51, 51, 51}),
    loadingFrame("缓冲黑5", 4, {51, 51, 51}),
    loadingFrame("缓冲黑6", 5, {51, 51, 51}),

    splash("default@2x.png", 320, 568, 2),
    splash("default-736h@3x.png", 414, 736, 3),

    circleIcon("circle/c1.png", kLaptop, {70, 120, 200}),      // 数码控
    circleIcon("circle/c2.png", kCoffee, {150, 100, 70}),      // 咖啡研究所
    circleIcon("circle/c3.png", kHome, {90, 160, 110}),        // 家居生活
    circleIcon("circle/c4.png", kCameraRetro, {220, 120, 150}),  // 胶片相机
    circleIcon("circle/c5.png", kMagic, {240, 170, 60}),       // 美妆护肤
    circleIcon("circle/c6.png", kTag, {120, 90, 180}),         // 穿搭日记
    circleIcon("circle/c7.png", kTree, {60, 170, 170}),        // 露营俱乐部

    storeLogo("store/s11.png", kHeadphones, {52, 64, 84}),   // 声学实验室旗舰店
    storeLogo("store/s12.png", kLeaf, {118, 150, 96}),       // 慢生活家居馆
    {"store/logo.png", Place::DemoData, Kind::Logo, 120, 120, 0, 0, kWhite, kHouseRed, nullptr, 1},  // Zarv自营旗舰店
    storeLogo("store/s22.png", kTree, {46, 110, 78}),        // 山野户外装备店
    storeLogo("store/s23.png", kCameraRetro, {70, 70, 76}),  // 光影相机馆

    categoryTile("card/c1.png", kLaptop, {246, 190, 70}),    // 数码
    categoryTile("card/c2.png", kMagic, {100, 180, 240}),    // 美妆
    categoryTile("card/c3.png", kHome, {240, 130, 150}),     // 家居
    categoryTile("card/c4.png", kCutlery, {140, 210, 130}),  // 美食
    categoryTile("card/c5.png", kFemale, {186, 160, 240}),   // 穿搭
    categoryTile("card/c6.png", kPlane, {236, 160, 100}),    // 出行
    categoryTile("card/c7.png", kBicycle, {70, 150, 100}),   // 运动

    gradeTile("level/g1.png", 1, {52, 84, 110}),   // 入门级
    gradeTile("level/g2.png", 2, {110, 76, 52}),   // 进阶款
    gradeTile("level/g3.png", 3, {88, 44, 96}),    // 发烧级

    // The home goods theme: its banner and the round pictures of its goods.
    {"ptheme/head.png", Place::DemoData, Kind::Tile, 375, 75, kHome, 13, kWhite, {238, 150, 96}, "好物主题 ›", 2},
    circleIcon("ptheme/p1.png", kLightbulbO, {150, 110, 200}),
    circleIcon("ptheme/p2.png", kCoffee, {236, 176, 60}),
    circleIcon("ptheme/p3.png", kLeaf, {96, 176, 120}),
    circleIcon("ptheme/p4.png", kBed, {80, 150, 210}),
    circleIcon("ptheme/p5.png", kBath, {230, 100, 84}),

    // The demo users' level badges, all of one height (a list or the level ladder shows several
    // side by side), twice as wide as high as the rows expect.
    levelBadge("level/lv1_18.png", 18, "Lv1", 36),
    levelBadge("level/lv2_18.png", 18, "Lv2", 36),
    levelBadge("level/lv3_18.png", 18, "Lv3", 36),
    levelBadge("level/lv4_18.png", 18, "Lv4", 36),
    levelBadge("level/lv5_18.png", 18, "Lv5", 36),
    levelBadge("level/lv6_18.png", 18, "Lv6", 36),
    levelBadge("level/lv9_18.png", 18, "Lv9", 36),
    // A badge whose height its name gives as 30 points (the level page takes the height from it).
    levelBadge("level/lv6_30.png", 30, "Lv6"),
    // Plain badges that carry no level.
    levelBadge("level/lv_16.png", 16, "LV", 32),
    levelBadge("level/lv_18.png", 18, "LV", 36),
    levelBadge("level/lv_20.png", 20, "LV", 40),
};

// The demo users' head pictures, 120 pixels square: a face of their own on a colour of their own.
enum class Hair { Short, Long, Bun, Cap, Parted };

struct Face {
    const char* path;  // under pic/
    Rgba background;
    Rgba skin;
    Rgba hair;         // the cap's colour for Hair::Cap
    Rgba shirt;
    Hair style;
    bool glasses;
};

constexpr Rgba kSkinLight{248, 218, 196};
constexpr Rgba kSkinWarm{236, 196, 160};
constexpr Rgba kSkinTan{206, 156, 118};
constexpr Rgba kHairBlack{40, 36, 38};
constexpr Rgba kHairBrown{110, 70, 46};
constexpr Rgba kHairGrey{150, 150, 156};

const Face kFaces[] = {
    {"head/u1.png", {120, 180, 230}, kSkinLight, kHairBlack, {250, 250, 250}, Hair::Long, false},        // 小鹿爱数码
    {"head/u2.png", {250, 170, 80}, kSkinWarm, kHairBrown, {70, 90, 120}, Hair::Short, false},           // 阿橙
    {"head/u3.png", {200, 150, 110}, kSkinLight, kHairBrown, {250, 236, 220}, Hair::Bun, false},         // 咖啡因少女
    {"head/u4.png", {110, 160, 110}, kSkinTan, {190, 90, 50}, {60, 80, 60}, Hair::Cap, false},           // 露营老周
    {"head/u5.png", {180, 150, 210}, kSkinLight, kHairBlack, {240, 200, 120}, Hair::Parted, true},       // 木木的小屋
    {"head/u6.png", {237, 78, 23}, kSkinLight, kHairBlack, {255, 255, 255}, Hair::Bun, true},            // Zarv小秘书
    {"head/u7.png", {90, 110, 140}, kSkinWarm, kHairBlack, {237, 78, 23}, Hair::Short, false},           // Zarv用户
    {"head/u8.png", {240, 200, 120}, kSkinLight, kHairBrown, {120, 160, 200}, Hair::Long, false},        // 旅行的猫
    {"head/u9.png", {60, 70, 90}, kSkinWarm, kHairBlack, {200, 60, 60}, Hair::Parted, false},            // 耳机发烧友
    {"head/u10.png", {170, 120, 90}, kSkinWarm, kHairBlack, {240, 240, 240}, Hair::Short, true},         // 手冲练习生
    {"head/u11.png", {150, 200, 180}, kSkinLight, kHairBrown, {250, 220, 120}, Hair::Bun, false},        // 小禾收纳记
    {"head/u12.png", {250, 150, 60}, kSkinLight, kHairBrown, {120, 170, 110}, Hair::Short, true},        // 橙子不酸
    {"head/u13.png", {210, 120, 170}, kSkinWarm, kHairBlack, {90, 70, 120}, Hair::Parted, false},        // 木子
    {"head/u14.png", {80, 130, 110}, kSkinTan, kHairGrey, {220, 200, 160}, Hair::Short, true},           // 山间小屋
    {"head/u15.png", {240, 170, 170}, kSkinLight, kHairBrown, {140, 180, 220}, Hair::Long, true},        // 豆豆妈
    {"head/u16.png", {70, 80, 110}, kSkinWarm, {60, 60, 64}, {200, 170, 110}, Hair::Cap, true},          // 爱摄影的小林
    {"head/u17.png", {230, 140, 120}, kSkinLight, kHairBlack, {250, 246, 236}, Hair::Bun, false},        // 王小曼
    {"head/visitor.png", {196, 200, 206}, {236, 236, 238}, {150, 154, 160}, {170, 174, 180}, Hair::Short, false},  // a visitor
};

void setColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a); }

class IconFont {
public:
    explicit IconFont(const std::string& path) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    }
    ~IconFont() {
        if (cairoFace_) cairo_font_face_destroy(cairoFace_);
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool ok() const { return cairoFace_ != nullptr; }
    unsigned glyphIndex(char32_t codepoint) const { return face_ ? FT_Get_Char_Index(face_, codepoint) : 0; }

    // Draws the glyph with its ink box centred on (cx, cy), size in device pixels.
    void draw(cairo_t* cr, unsigned index, double size, double cx, double cy, Rgba color) const {
        cairo_save(cr);
        cairo_set_font_face(cr, cairoFace_);
        cairo_set_font_size(cr, size);
        cairo_glyph_t glyph{index, 0, 0};
        cairo_text_extents_t ink;
        cairo_glyph_extents(cr, &glyph, 1, &ink);
        glyph.x = cx - (ink.x_bearing + ink.width / 2);
        glyph.y = cy - (ink.y_bearing + ink.height / 2);
        setColor(cr, color);
        cairo_show_glyphs(cr, &glyph, 1);
        cairo_restore(cr);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
};

// A caption in the app's CJK font: its layout, to measure and to draw.
PangoLayout* captionLayout(cairo_t* cr, const char* text, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "WenQuanYi Micro Hei");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

double captionWidth(const char* text, double size, bool bold) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = captionLayout(cr, text, size, bold);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return logical.width;
}

// A line of the caption centred on (cx, cy), pixels.
void drawCaption(cairo_t* cr, const char* text, double size, bool bold, double cx, double cy, Rgba color) {
    PangoLayout* layout = captionLayout(cr, text, size, bold);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    cairo_save(cr);
    setColor(cr, color);
    cairo_move_to(cr, cx - logical.width / 2.0, cy - logical.height / 2.0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A pill's caption size, and its width in points for its height.
double pillCaptionSize(const Icon& icon) { return icon.height * 0.62; }
double pillWidth(const Icon& icon) {
    const double pad = icon.height * 0.4, gap = icon.height * 0.15;
    const double caption = captionWidth(icon.caption, pillCaptionSize(icon) * icon.scale, true) / icon.scale;
    return std::ceil(pad + icon.glyphSize + gap + caption + pad);
}

// The app's mark: a Z drawn as one rounded stroke, for a tile of the given side centred on (cx, cy);
// `share` below 1 draws only that share of the stroke's length, from its start (as a pen would).
void drawZ(cairo_t* cr, double cx, double cy, double side, Rgba color, double share = 1) {
    const double h = side * 0.28;
    const double xs[] = {cx - h, cx + h, cx - h, cx + h}, ys[] = {cy - h, cy - h, cy + h, cy + h};
    double lengths[3], total = 0;
    for (int k = 0; k < 3; ++k) total += lengths[k] = std::hypot(xs[k + 1] - xs[k], ys[k + 1] - ys[k]);
    double left = total * std::clamp(share, 0.0, 1.0);
    if (left <= 0) return;
    cairo_save(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, side * 0.13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, xs[0], ys[0]);
    for (int k = 0; k < 3 && left > 0; ++k) {
        const double t = std::min(1.0, left / lengths[k]);
        cairo_line_to(cr, xs[k] + (xs[k + 1] - xs[k]) * t, ys[k] + (ys[k + 1] - ys[k]) * t);
        left -= lengths[k];
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A camera's aperture as large as `size`: a ring and six blades. Each blade's edge runs from a
// corner of the hexagon left open in the middle along the next side out to the ring, so that the
// blades turn like a shutter's.
void drawAperture(cairo_t* cr, double cx, double cy, double size, Rgba color) {
    const double r = size / 2, line = size * 0.09, open = r * 0.42;
    cairo_save(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, line);
    cairo_arc(cr, cx, cy, r - line / 2, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - line / 2, 0, 2 * M_PI);
    cairo_clip(cr);
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3 - M_PI / 2, b = a + M_PI / 3;
        const double x0 = cx + open * std::cos(a), y0 = cy + open * std::sin(a);
        const double x1 = cx + open * std::cos(b), y1 = cy + open * std::sin(b);
        const double dx = (x1 - x0) / open, dy = (y1 - y0) / open;  // the sides are as long as `open`
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + dx * size, y0 + dy * size);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The icon's symbol (its glyph, or the mark drawn instead) centred on (cx, cy), size in pixels.
void drawSymbol(cairo_t* cr, const IconFont& font, const Icon& icon, unsigned glyph, double size, double cx, double cy, Rgba color) {
    if (icon.mark == Mark::Aperture) {
        drawAperture(cr, cx, cy, size, color);
        return;
    }
    font.draw(cr, glyph, size, cx, cy, color);
    if (icon.mark == Mark::Checked) font.draw(cr, font.glyphIndex(kCheck), size * 0.5, cx, cy, kWhite);
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)), static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t)), a.a};
}

// The colour, lighter at the top and darker at the bottom, over the whole picture.
void paintGradient(cairo_t* cr, double h, Rgba fill) {
    const Rgba top = mix(fill, kWhite, 0.22), bottom = mix(fill, {0, 0, 0}, 0.22);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

void paint(cairo_t* cr, const IconFont& font, const Icon& icon, unsigned glyph, double width) {
    const double s = icon.scale, w = width * s, h = icon.height * s;
    switch (icon.kind) {
    case Kind::Glyph:
        if (icon.caption) {
            // The glyph in the upper part, the 10-point caption under it.
            drawSymbol(cr, font, icon, glyph, icon.glyphSize * s, w / 2, (icon.height - 29) * s, icon.color);
            drawCaption(cr, icon.caption, 10 * s, false, w / 2, (icon.height - 9.5) * s, icon.color);
        } else {
            drawSymbol(cr, font, icon, glyph, icon.glyphSize * s, w / 2, h / 2, icon.color);
        }
        break;
    case Kind::Disc:
        setColor(cr, icon.fill);
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
        cairo_fill(cr);
        drawSymbol(cr, font, icon, glyph, icon.glyphSize * s, w / 2, h / 2, icon.color);
        break;
    case Kind::Logo: {
        // A picture of the demo data fills its square (the views round it as they need).
        const double side = std::min(w, h);
        roundedRect(cr, (w - side) / 2, (h - side) / 2, side, side, icon.place == Place::DemoData ? 0 : side * 0.23);
        setColor(cr, icon.fill);
        cairo_fill(cr);
        drawZ(cr, w / 2, h / 2, side, icon.color);
        break;
    }
    case Kind::Loading: {
        const double side = std::min(w, h);
        roundedRect(cr, (w - side) / 2, (h - side) / 2, side, side, side * 0.23);
        setColor(cr, icon.fill);
        cairo_fill(cr);
        if (icon.step == 0) {
            drawZ(cr, w / 2, h / 2, side, icon.color);
        } else {
            // The whole Z faint, and the pen's share of it at full strength.
            drawZ(cr, w / 2, h / 2, side, {icon.color.r, icon.color.g, icon.color.b, 0.35});
            drawZ(cr, w / 2, h / 2, side, icon.color, static_cast<double>(icon.step) / kLoadingSteps);
        }
        break;
    }
    case Kind::Tile: {
        paintGradient(cr, h, icon.fill);
        const Rgba pale{icon.color.r, icon.color.g, icon.color.b, 0.3};
        if (w > 2 * h && icon.caption) {
            // A banner with a caption: the caption in white on its left, where it reads as the way
            // in (the app lays the theme's pictures over the rest); no pale glyph, which would read
            // as a switched-off icon beside the pictures.
            const double size = icon.glyphSize * s, left = 14 * s;
            drawCaption(cr, icon.caption, size, true, left + captionWidth(icon.caption, size, true) / 2, h / 2, icon.color);
        } else if (w > 2 * h) {
            // A banner: the glyph on its left (the app lays the theme's pictures over the rest).
            font.draw(cr, glyph, icon.glyphSize * s, h * 0.75, h / 2, pale);
        } else {
            font.draw(cr, glyph, icon.glyphSize * s, w / 2, h / 2, pale);
        }
        break;
    }
    case Kind::Grade: {
        paintGradient(cr, h, icon.fill);
        // Three stars under the middle, as many filled as the level.
        const double size = icon.glyphSize * s, step = size * 1.5;
        for (int k = 0; k < 3; ++k) {
            const bool filled = k < icon.level;
            font.draw(cr, filled ? glyph : font.glyphIndex(kStarO), size, w / 2 + (k - 1) * step, h * 0.8,
                      {255, 255, 255, filled ? 0.9 : 0.55});
        }
        break;
    }
    case Kind::Square:
        setColor(cr, icon.fill);
        cairo_paint(cr);
        if (glyph) font.draw(cr, glyph, icon.glyphSize * s, w / 2, h / 2, icon.color);
        break;
    case Kind::Pill: {
        setColor(cr, icon.fill);
        roundedRect(cr, 0, 0, w, h, h / 2);
        cairo_fill(cr);
        const double gap = icon.height * 0.15 * s, g = icon.glyphSize * s;
        const double captionSize = pillCaptionSize(icon) * s;
        const double cw = captionWidth(icon.caption, captionSize, true);
        // The glyph and the caption centred in the pill.
        const double pad = (w - g - gap - cw) / 2;
        font.draw(cr, glyph, g, pad + g / 2, h / 2, icon.color);
        drawCaption(cr, icon.caption, captionSize, true, pad + g + gap + cw / 2, h / 2, icon.color);
        break;
    }
    case Kind::Label: {
        const double g = icon.glyphSize * s, gap = g * 0.4;
        const double cw = captionWidth(icon.caption, g, false);
        const double pad = (w - g - gap - cw) / 2;
        font.draw(cr, glyph, g * 0.85, pad + g / 2, h / 2, icon.color);
        drawCaption(cr, icon.caption, g, false, pad + g + gap + cw / 2, h / 2, icon.color);
        break;
    }
    case Kind::Splash: {
        // The house red fading into a dark brown, a white tile with the glyph a little above the
        // middle, the name under it.
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 237 / 255.0, 78 / 255.0, 23 / 255.0);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 40 / 255.0, 20 / 255.0, 18 / 255.0);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        const double tile = 96 * s, cx = w / 2, cy = h * 0.42;
        roundedRect(cr, cx - tile / 2, cy - tile / 2, tile, tile, 22 * s);
        setColor(cr, kWhite);
        cairo_fill(cr);
        drawZ(cr, cx, cy, tile, icon.color);
        drawCaption(cr, icon.caption, 30 * s, true, cx, cy + tile / 2 + 34 * s, kWhite);
        break;
    }
    }
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// A face of the demo data: shoulders in the shirt's colour, the head with its hair, eyes, a smile
// and, for some, glasses, on the background's gradient.
void paintFace(cairo_t* cr, const Face& face, double size) {
    paintGradient(cr, size, face.background);
    cairo_scale(cr, size / 120, size / 120);
    const double cx = 60, cy = 56;
    if (face.style == Hair::Long) {
        // The hair falling behind the head to the shoulders.
        setColor(cr, face.hair);
        roundedRect(cr, cx - 30, cy - 28, 60, 62, 24);
        cairo_fill(cr);
    }
    setColor(cr, face.shirt);
    ellipse(cr, cx, 124, 42, 34);
    cairo_fill(cr);
    setColor(cr, mix(face.skin, {0, 0, 0}, 0.1));
    cairo_rectangle(cr, cx - 9, cy + 18, 18, 16);
    cairo_fill(cr);
    setColor(cr, face.skin);
    ellipse(cr, cx, cy, 24, 27);
    cairo_fill(cr);
    ellipse(cr, cx - 24, cy + 2, 4, 6);
    ellipse(cr, cx + 24, cy + 2, 4, 6);
    cairo_fill(cr);

    setColor(cr, face.hair);
    switch (face.style) {
    case Hair::Short:
    case Hair::Long:
    case Hair::Bun:
        // A cap of hair over the forehead.
        cairo_arc(cr, cx, cy - 4, 25, M_PI, 2 * M_PI);
        cairo_curve_to(cr, cx + 20, cy - 14, cx - 20, cy - 14, cx - 25, cy - 4);
        cairo_fill(cr);
        if (face.style == Hair::Bun) {
            cairo_arc(cr, cx, cy - 32, 11, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    case Hair::Parted:
        // A fringe swept to one side.
        cairo_arc(cr, cx, cy - 4, 25, M_PI, 2 * M_PI);
        cairo_curve_to(cr, cx + 12, cy - 18, cx - 8, cy - 6, cx - 25, cy);
        cairo_fill(cr);
        break;
    case Hair::Cap:
        // A cap with its peak to the left.
        cairo_arc(cr, cx, cy - 8, 26, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
        roundedRect(cr, cx - 40, cy - 11, 44, 7, 3.5);
        cairo_fill(cr);
        break;
    }

    const Rgba ink{50, 40, 40};
    setColor(cr, ink);
    cairo_arc(cr, cx - 9, cy + 2, 2.8, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 9, cy + 2, 2.8, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, cx, cy + 8, 8, M_PI * 0.2, M_PI * 0.8);
    cairo_stroke(cr);
    setColor(cr, {240, 120, 120, 0.35});
    cairo_arc(cr, cx - 15, cy + 10, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 15, cy + 10, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    if (face.glasses) {
        setColor(cr, ink);
        cairo_set_line_width(cr, 1.8);
        cairo_arc(cr, cx - 9, cy + 2, 7, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, cx + 9, cy + 2, 7, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 2, cy + 1);
        cairo_line_to(cr, cx + 2, cy + 1);
        cairo_stroke(cr);
    }
}

// Writes the surface as the PNG at `target`, under a temporary name first.
bool writePng(cairo_surface_t* surface, const fs::path& target) {
    const fs::path temporary = target.string() + ".tmp";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const bool written = cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    if (written) fs::rename(temporary, target, ec);
    if (!written || ec) {
        std::fprintf(stderr, "zarv-icons: cannot write %s\n", target.c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool writeFace(const Face& face, const fs::path& target, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    paintFace(cr, face, size);
    cairo_destroy(cr);
    const bool written = writePng(surface, target);
    cairo_surface_destroy(surface);
    return written;
}

// The bundle's face of the notice account, for the notices that carry no sender of their own: the
// same person as the account's head picture in the demo data, 25 points at 2x.
constexpr const char* kNoticeAccountFace = "head/u6.png";
constexpr const char* kNoticeAccountPicture = "小秘书头像@2x.png";

std::string fileName(const Icon& icon) {
    if (icon.place == Place::DemoData || icon.kind == Kind::Splash) return icon.name;
    return std::string(icon.name) + "@2x.png";
}

bool write(const IconFont& font, const Icon& icon, const fs::path& dir) {
    // Marks drawn by hand (the app's mark, the aperture) and plain squares use no glyph.
    const bool usesGlyph = icon.mark != Mark::Aperture && icon.kind != Kind::Logo && icon.kind != Kind::Loading &&
                           icon.kind != Kind::Splash &&
                           !(icon.kind == Kind::Square && icon.glyph == 0);
    const unsigned glyph = usesGlyph ? font.glyphIndex(icon.glyph) : 0;
    if (usesGlyph && (glyph == 0 || (icon.kind == Kind::Grade && font.glyphIndex(kStarO) == 0) ||
                      (icon.mark == Mark::Checked && font.glyphIndex(kCheck) == 0))) {
        std::fprintf(stderr, "zarv-icons: the icon font has no glyph U+%04X for %s\n", static_cast<unsigned>(icon.glyph), icon.name);
        return false;
    }
    const double width = icon.kind == Kind::Pill && icon.width <= 0 ? pillWidth(icon) : icon.width;
    const int w = static_cast<int>(std::lround(width * icon.scale));
    const int h = static_cast<int>(std::lround(icon.height * icon.scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    paint(cr, font, icon, glyph, width);
    cairo_destroy(cr);
    const bool written = writePng(surface, dir / fileName(icon));
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    // zarv-icons ICON_FONT BUNDLE_DIR, or zarv-icons ICON_FONT --demo-data DATA_DIR
    const bool demo = argc == 4 && std::string(argv[2]) == "--demo-data";
    if (argc != 3 && !demo) {
        std::fprintf(stderr, "usage: zarv-icons ICON_FONT BUNDLE_DIR\n       zarv-icons ICON_FONT --demo-data DATA_DIR\n");
        return 2;
    }
    IconFont font(argv[1]);
    if (!font.ok()) {
        std::fprintf(stderr, "zarv-icons: cannot read the icon font %s\n", argv[1]);
        return 1;
    }
    const fs::path dir = demo ? fs::path(argv[3]) / "pic" : fs::path(argv[2]);
    for (const Icon& icon : kIcons) {
        if ((icon.place == Place::DemoData) != demo) continue;
        if (!write(font, icon, dir)) return 1;
    }
    for (const Face& face : kFaces) {
        if (demo && !writeFace(face, dir / face.path, 120)) return 1;
        if (!demo && std::string(face.path) == kNoticeAccountFace && !writeFace(face, dir / kNoticeAccountPicture, 50)) return 1;
    }
    return 0;
}
