#pragma once

#include <memory>
#include <string>

namespace zarv {

class QAVBaseViewController;

// The empty-content view of a page that shows a list: what it says while the first rows are on
// their way, what it says once a load came back with none, and when it shows. The page's list
// (or its Pager) tells it when a load ended or failed and when rows were taken out; the page
// configures it once.
class EmptyState {
public:
    struct Texts {
        std::string title;
        std::string content;
    };
    // How the waiting texts show: with the loading animation until a load ends, at once in the
    // view's settled (bold) title, or in the title as the view first made it.
    enum class Look { Spinner, Settled, Plain };
    struct Options {
        // Shown from the start while nothing has come; no view before a load when the title is empty.
        Texts waiting{};
        Look look = Look::Spinner;
        // The texts once a load came back with no rows; empty title: the texts shown stay.
        Texts empty{};
        // The texts after a failed load; empty title: the view stays as it is.
        Texts failed{};
    };

    EmptyState() = default;
    EmptyState(std::weak_ptr<QAVBaseViewController> page, Options options);

    // Shows the waiting texts (from the page's load, before its first request).
    void begin();
    // A load ended with `empty` rows: the animation stops and the view shows while there are none.
    void loaded(bool empty);
    // A load failed: the animation stops where failed texts are given.
    void failed();
    // Rows were taken out or put back: a view already made follows.
    void changed(bool empty);

    Options& options() { return options_; }

private:
    std::weak_ptr<QAVBaseViewController> page_;
    Options options_;
    bool waited_ = false;
};

}  // namespace zarv
