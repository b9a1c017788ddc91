#pragma once

namespace zarv {

// What a page may answer for its navigation bar. Each operation is optional: a page that does not
// override one leaves the bar's own behaviour (the back button pops the page; the others are
// logged). An override that wants the bar's behaviour too calls the base.
class HeadNavigationDelegate {
public:
    virtual ~HeadNavigationDelegate() = default;

    virtual void btnLeft() { missing_ = true; }
    virtual void btnRight() { missing_ = true; }
    virtual void btnHead() { missing_ = true; }

    enum class Operation { Left, Right, Head };
    // Runs the page's operation; false when the page has none.
    bool perform(Operation op) {
        missing_ = false;
        switch (op) {
            case Operation::Left: btnLeft(); break;
            case Operation::Right: btnRight(); break;
            case Operation::Head: btnHead(); break;
        }
        bool answered = !missing_;
        missing_ = false;
        return answered;
    }

private:
    bool missing_ = false;
};

}  // namespace zarv
