#pragma once

namespace zarv {

// A child page of the paged container that wants to hear each time it becomes the current page
// (through a tap on its title or at the end of a swipe).
class ViewWillShow {
public:
    virtual ~ViewWillShow() = default;
    virtual void viewWillShow() = 0;
};

}  // namespace zarv
