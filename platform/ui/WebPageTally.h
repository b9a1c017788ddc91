#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/WebPageLimits.h"

namespace ui {

// What a page is made of, counted on the tree the HTML parser builds of it (the parser the engine
// reads pages with, so the counts are the engine's), and what it asks for before it can be laid
// out: its stylesheets and the sizes of its pictures.
//
// The parser holds its memory in a pool that the tally bounds: it stops, and the pool goes, once
// the page takes more memory than the limits give it, once the budget's time is spent or its stop
// is asked.
struct WebPageTally {
    size_t depth = 0;       // the deepest element (html is 1)
    size_t elements = 0;
    size_t textPieces = 0;  // as splitText() cuts the text (scripts' and styles' text left out)
    size_t pictures = 0;    // img elements
    int largestPictureSide = 0;  // the largest width or height an img's attributes claim
    double tableCells = 0;       // its tables' grids' places (rows times columns), summed
    size_t styleBytes = 0;       // the text of its style elements
    // Where its first screens end: the first element that starts kFirstScreenBytes or more into its
    // body (0: the page is shorter).
    size_t firstScreenBytes = 0;
    std::string title;           // its first title, whitespace collapsed
    std::string base;            // the address its links and pictures are resolved against
    // The absolute addresses of the stylesheets it links and those its style elements import, in
    // their order, each once (at most limits.stylesheets).
    std::vector<std::string> stylesheets;
    // The absolute addresses of its img elements' pictures, each once.
    std::vector<std::string> pictureAddresses;
    // Why the page is not shown (English, for the delegate); empty when it is within the limits.
    std::string failure;

    // A page longer than this is first glanced at: its first bytes are parsed alone.
    static constexpr size_t kGlanceBytes = 16 << 10;
    // The part of a body that fills a phone's first screens many times over.
    static constexpr size_t kFirstScreenBytes = 16 << 10;

    // Reads html (its address url) and counts it against limits, spending budget's time (the
    // budget's stretch is started and finished here).
    static WebPageTally of(const std::string& html, const std::string& url, const WebPageLimits& limits, WebPageBudget& budget);

    // The addresses a stylesheet's @import rules name, as written.
    static std::vector<std::string> importsOf(const std::string& css);

    // Cuts text into the pieces a line may break between: a word of Latin letters whole, a CJK
    // character alone, punctuation kept with the character it belongs to (a closing mark with the
    // one before it, an opening mark with the one after it); each whitespace character is a
    // piece of its own, given to onSpace. A word longer than kLongestWord bytes is cut after each
    // kLongestWord (at a character's end): no word a person reads is that long, and the engine
    // measures and sets a word whole.
    static constexpr size_t kLongestWord = 256;
    static void splitText(const std::string& text, const std::function<void(const std::string&)>& onWord,
                          const std::function<void(const std::string&)>& onSpace);

    // Text as a person reads it: each run of whitespace one space, none at its ends.
    static std::string collapsed(std::string_view text);
};

}  // namespace ui
