#pragma once

#include <string>
#include <vector>

namespace sim {

// The pages and sheets that no built page opens yet, by name, for the `open NAME` command. Each
// row opens its page the way its future opener will (pushed on the app's navigation stack,
// presented, or shown by the code that owns it). Later features add rows here.
class OpenTable {
public:
    // Opens the named entry; false with the reason for an unknown name or an app without a
    // window.
    static bool open(const std::string& name, std::string* error);
    static std::vector<std::string> names();
};

}  // namespace sim
