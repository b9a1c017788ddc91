#pragma once

#include <string>
#include <vector>

namespace zarv {

// One companion of a tour sign-up as the traveller form holds it.
struct TourCompanion {
    std::string name;
    std::string cardNumber;
    bool isChild = false;
};

// The companions text the sign-up sends as `peerFriend`: "[{r:0,name:"…",cardNumber:"…",isAdult:0},…]"
// with bare keys, no spaces, r the companion's position and isAdult 0 for an adult, 1 for a child
// (the server reads it that way round). Names and numbers are escaped the JSON way, so that a quote
// or a backslash typed in a name cannot end its text early. No companions give "[]".
class TourCompanionsText {
public:
    static std::string textFor(const std::vector<TourCompanion>& companions);
};

}  // namespace zarv
