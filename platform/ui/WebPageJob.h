#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/WebDocument.h"
#include "ui/WebPageLimits.h"
#include "ui/WebPageViews.h"

namespace ui {

// One page's document on the web pages' worker: a thread of its own, below the main thread's
// priority, where pages are read, laid out and destroyed one task at a time. The main thread only
// hands it work and gets the answers posted back to the main run loop; it never waits for it.
//
// Destroying the job (the web view loads another page, or goes) stops it: a reading stops at the
// parser's next step, work not begun is skipped, answers not delivered are dropped, and the
// document and the memory it held go on the worker.
class WebPageJob {
public:
    // What reading the page found: why it fails, or its title, the stylesheets it wants and its
    // pictures (absolute addresses).
    struct Reading {
        std::string failure;
        std::string title;
        std::vector<std::string> stylesheets;
        std::set<std::string> pictures;
    };
    // A layout (its pieces worked out for the views), or why the page fails, or (while the last
    // stylesheets are not in) the stylesheets the ones given import. A long page's first layout
    // comes twice: its first screens alone, then the whole.
    struct Laying {
        std::string failure;
        std::vector<std::string> stylesheets;
        WebPageViews::Pieces layout;
        std::set<std::string> picturesOfUnknownSize;
        bool firstScreen = false;
    };
    // What a layout is asked with: the stylesheets fetched since the last step, the sizes of the
    // pictures that came in since (each is kept), and whether these are all the stylesheets there
    // will be (the page is laid out without the ones still missing).
    struct Step {
        WebDocument::Stylesheets stylesheets;
        WebDocument::PictureSizes pictureSizes;
        bool lastStylesheets = false;
        Size viewport;
    };

    explicit WebPageJob(const WebPageLimits& limits);
    ~WebPageJob();
    WebPageJob(const WebPageJob&) = delete;
    WebPageJob& operator=(const WebPageJob&) = delete;

    // Reads html (its address url) within the limits.
    void read(std::shared_ptr<const std::string> html, std::string url, std::function<void(Reading&)> done);
    // Gives the step's stylesheets and picture sizes, then lays the page out in the step's viewport
    // unless some stylesheet is still missing and more may come.
    void layout(Step step, std::function<void(Laying&)> done);

    // Frees what was held on the worker (a long page's layout takes the main thread milliseconds
    // to free).
    static void discard(std::shared_ptr<const void> held);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ui
