#pragma once

#include "ui/Color.h"

namespace zarv {

namespace palette_detail {
constexpr double channel(int v) { return v / 255.0; }
constexpr ui::Color rgb(int r, int g, int b) { return {channel(r), channel(g), channel(b), 1}; }
constexpr ui::Color grey(int v) { return rgb(v, v, v); }
}  // namespace palette_detail

// The app's colours by name. Each is the exact value the pages wrote out before as rgb(…) or
// rgba(x / 255.0, …), so a page that switches to a name draws the same pixels.
struct Palette {
    // Text, darkest first.
    static constexpr ui::Color ink = palette_detail::grey(23);          // titles and most text
    static constexpr ui::Color nearBlack = palette_detail::grey(32);
    static constexpr ui::Color body = palette_detail::grey(51);         // 0x333333
    static constexpr ui::Color dark = palette_detail::grey(54);
    static constexpr ui::Color charcoal = palette_detail::grey(71);
    static constexpr ui::Color slate = palette_detail::grey(94);
    static constexpr ui::Color muted = palette_detail::grey(102);       // 0x666666
    static constexpr ui::Color secondary = palette_detail::grey(153);   // 0x999999: hints, dates, counts
    // Lines and backgrounds, darkest first.
    static constexpr ui::Color divider = palette_detail::grey(218);
    static constexpr ui::Color rule = palette_detail::grey(220);
    static constexpr ui::Color hairline = palette_detail::grey(226);    // borders and separators
    static constexpr ui::Color pale = palette_detail::grey(238);
    static constexpr ui::Color groupBackground = palette_detail::rgb(240, 239, 239);
    static constexpr ui::Color pageBackground = palette_detail::grey(242);  // 0xf2f2f2: bars between sections
    static constexpr ui::Color lightBackground = palette_detail::grey(246);
    // Accents.
    static constexpr ui::Color brand = palette_detail::rgb(237, 78, 23);  // the app's orange red
    static constexpr ui::Color alert = palette_detail::rgb(255, 51, 0);   // buttons that go on (next, pay)
    static constexpr ui::Color plum = palette_detail::rgb(74, 69, 89);
};

}  // namespace zarv
