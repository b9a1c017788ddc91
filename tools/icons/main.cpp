// Draws the app's icons from the glyphs of an icon font, in the app's colours, with their captions
// in the app's text font, as PNG pictures:
//   zarv-icons ICON_FONT BUNDLE_DIR            the bundle's pictures (the build runs this)
//   zarv-icons ICON_FONT --demo-data DATA_DIR  the demo server's pictures of records (circle icons,
//                                              level badges) under DATA_DIR/pic, kept with the data
// Every picture is one row of kIcons below, the splash pictures included. A glyph the font does
// not hold stops the run (no picture is made from a missing glyph), and every picture is written
// under a temporary name and renamed.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>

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
constexpr char32_t kCircleONotch = 0xf1ce;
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

enum class Kind {
    Glyph,   // the glyph alone (over its caption when it has one) on a clear picture
    Disc,    // the glyph on a filled circle as large as the picture
    Square,  // the glyph on a picture filled with the colour (views round it as they need)
    Pill,    // a level badge: the glyph and the caption in a pill as wide as they need
    Splash,  // a launch picture: the glyph in a white tile over the caption, on the house gradient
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
    return {file, Place::Bundle, Kind::Splash, w, h, kShoppingBag, 54, kHouseRed, kWhite, "Zarv", scale};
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

    // The weekly ranking's mark on the pictures of its first three items.
    disc("排行榜前三", 16, kTrophy, 10, kHouseRed),

    // Share targets and the login sheet's rows, in the services' colours.
    disc("share_微信", 43, kWeixin, 24, kWeChatGreen),
    disc("share_朋友圈", 43, kCircleONotch, 24, kWeChatGreen),
    disc("share_QQ", 43, kQQ, 24, kQQBlue),
    disc("share_新浪微博", 43, kWeibo, 24, kWeiboRed),
    disc("登录微信", 40, kWeixin, 22, kWeChatGreen),
    disc("登录新浪", 40, kWeibo, 22, kWeiboRed),
    disc("登录QQ", 40, kQQ, 22, kQQBlue),
    disc("登录手机", 40, kMobile, 24, kPhoneGrey),

    splash("default@2x.png", 320, 568, 2),
    splash("default-736h@3x.png", 414, 736, 3),

    circleIcon("circle/c1.png", kLaptop, {70, 120, 200}),      // 数码控
    circleIcon("circle/c2.png", kCoffee, {150, 100, 70}),      // 咖啡研究所
    circleIcon("circle/c3.png", kHome, {90, 160, 110}),        // 家居生活
    circleIcon("circle/c4.png", kCameraRetro, {220, 120, 150}),  // 胶片相机
    circleIcon("circle/c5.png", kMagic, {240, 170, 60}),       // 美妆护肤
    circleIcon("circle/c6.png", kTag, {120, 90, 180}),         // 穿搭日记
    circleIcon("circle/c7.png", kTree, {60, 170, 170}),        // 露营俱乐部

    levelBadge("level/lv1_15.png", 15, "Lv1"),
    levelBadge("level/lv2_15.png", 15, "Lv2"),
    levelBadge("level/lv3_15.png", 15, "Lv3"),
    levelBadge("level/lv4_20.png", 20, "Lv4"),
    levelBadge("level/lv5_20.png", 20, "Lv5"),
    levelBadge("level/lv6_20.png", 20, "Lv6"),
    levelBadge("level/lv6_30.png", 30, "Lv6"),
    // The plain badges of the lists keep the proportion the rows expect: twice as wide as high.
    levelBadge("level/lv_16.png", 16, "LV", 32),
    levelBadge("level/lv_18.png", 18, "LV", 36),
    levelBadge("level/lv_20.png", 20, "LV", 40),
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

void paint(cairo_t* cr, const IconFont& font, const Icon& icon, unsigned glyph, double width) {
    const double s = icon.scale, w = width * s, h = icon.height * s;
    switch (icon.kind) {
    case Kind::Glyph:
        if (icon.caption) {
            // The glyph in the upper part, the 10-point caption under it.
            font.draw(cr, glyph, icon.glyphSize * s, w / 2, (icon.height - 29) * s, icon.color);
            drawCaption(cr, icon.caption, 10 * s, false, w / 2, (icon.height - 9.5) * s, icon.color);
        } else {
            font.draw(cr, glyph, icon.glyphSize * s, w / 2, h / 2, icon.color);
        }
        break;
    case Kind::Disc:
        setColor(cr, icon.fill);
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
        cairo_fill(cr);
        font.draw(cr, glyph, icon.glyphSize * s, w / 2, h / 2, icon.color);
        break;
    case Kind::Square:
        setColor(cr, icon.fill);
        cairo_paint(cr);
        font.draw(cr, glyph, icon.glyphSize * s, w / 2, h / 2, icon.color);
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
        font.draw(cr, glyph, icon.glyphSize * s, cx, cy, icon.color);
        drawCaption(cr, icon.caption, 30 * s, true, cx, cy + tile / 2 + 34 * s, kWhite);
        break;
    }
    }
}

std::string fileName(const Icon& icon) {
    if (icon.place == Place::DemoData || icon.kind == Kind::Splash) return icon.name;
    return std::string(icon.name) + "@2x.png";
}

bool write(const IconFont& font, const Icon& icon, const fs::path& dir) {
    const unsigned glyph = font.glyphIndex(icon.glyph);
    if (glyph == 0) {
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
    const fs::path target = dir / fileName(icon);
    const fs::path temporary = target.string() + ".tmp";
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    const bool written = cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (written) fs::rename(temporary, target, ec);
    if (!written || ec) {
        std::fprintf(stderr, "zarv-icons: cannot write %s\n", target.c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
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
    return 0;
}
