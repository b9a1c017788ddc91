#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

namespace ui {

// What one page may ask of the web view, counted as the HTML parser builds the page: past any of
// these the page is not shown (the web view shows its failure page instead). Each bounds the
// engine's time and memory; together they keep any page within a couple of hundred megabytes and
// a few seconds of a worker's time, and no page a person reads comes near them.
struct WebPageLimits {
    // The page's own bytes.
    size_t pageBytes = size_t{2} << 20;
    // Its stylesheets' bytes, those it links and those in its style elements together.
    size_t stylesheetBytes = size_t{512} << 10;
    // Stylesheets it links or imports (the ones past this are left out, as a missing one is).
    size_t stylesheets = 8;
    // How deep its elements nest: the engine's parser, styles and layout take stack and time in
    // proportion to it.
    size_t nesting = 256;
    // Its elements, those the parser makes of itself (html, body, a table's body, ...) included.
    size_t elements = 40'000;
    // The pieces its text is set in: a word of Latin letters, a CJK character, a space. The
    // engine keeps each as an element of its own.
    size_t textPieces = 400'000;
    // Its pictures (img elements), and the width and height one may claim in its attributes
    // (pixels).
    size_t pictures = 3'000;
    int pictureSide = 10'000;
    // What the engine's layout takes time for beyond the elements: floats (in one flow they take
    // time as the square of their number or more), and elements inside table cells (a cell is laid
    // out three times over for each cell around it: an element counts 3 to the power of the cells
    // around it).
    size_t floats = 3'000;
    size_t tableWork = 1'000'000;
    // The places of its tables' grids, each table's rows times its columns, a cell's colspan and
    // rowspan taking as many places as they say: the engine holds and lays out every place.
    size_t tableCells = 100'000;
    // The fonts its styles ask for (a size, weight and style each): each is looked up and measured
    // where the page is read and again where it is drawn.
    size_t fonts = 64;
    // The memory the parser may hold while it reads the page.
    size_t parserBytes = size_t{96} << 20;
    // The time the engine may take to read and lay out the page, counted on the thread that does
    // it (its processor time: a busy machine does not make a page fail).
    std::chrono::milliseconds engineTime{3000};
    // Unlike those above, not a limit the page fails on: the pixels that the pictures shown near
    // what is visible hold together, a picture counted once however many of its views show it. A
    // page can place thousands of pictures there (a pixel each, or on top of one another), each as
    // large as the image cache keeps one; past this, a view asking for one more shows none until
    // others have gone.
    size_t pictureBytes = size_t{96} << 20;
};

// The engine's time one page has, spent on the thread that reads and lays it out, and a stop that
// any thread may ask for (the page is no longer wanted). Copies share the stop.
class WebPageBudget {
public:
    explicit WebPageBudget(std::chrono::nanoseconds time = std::chrono::milliseconds(3000));

    // Any thread: the work ends at its next look.
    void stop() { stop_->store(true, std::memory_order_relaxed); }
    bool stopped() const { return stop_->load(std::memory_order_relaxed); }

    // The working thread: from start() to finish() its processor time is spent; spent() answers
    // whether the time is over (counting the stretch begun) or a stop was asked.
    void start();
    void finish();
    // Gives the time back for another piece of work on the same page.
    void renew() { used_ = std::chrono::nanoseconds(0); }
    bool spent() const;
    std::chrono::nanoseconds used() const;

private:
    std::shared_ptr<std::atomic<bool>> stop_;
    std::chrono::nanoseconds time_, used_{0};
    std::chrono::nanoseconds startedAt_{-1};
};

}  // namespace ui
