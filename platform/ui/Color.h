/*
 * A plain value of four doubles that its factories fill without clamping, so out-of-range
 * components are kept. Equality compares the stored doubles exactly.
 */
#pragma once

#include <cstdint>

namespace ui {

// RGBA, each component 0…1.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // 0xRRGGBB
    static Color hex(uint32_t rgb, double a = 1) {
        // Bits above the low 24 are masked off; hex(0xff8000) gives r = 255 / 255 = 1, g = 128 /
        // 255 ≈ 0.502, b = 0.
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
    }
    static Color white(double w = 1, double a = 1) { return {w, w, w, a}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Looks at alpha alone, so a negative alpha counts as clear too.
    bool isClear() const { return a <= 0; }
    bool operator==(const Color&) const = default;
};

}  // namespace ui
