#pragma once

#include <string>
#include <vector>

namespace ui {

// The system pasteboard (strings and URLs).
class Pasteboard {
public:
    static Pasteboard& general();
    const std::string& string() const { return string_; }
    void setString(const std::string& s) {
        string_ = s;
        url_.clear();
        ++changeCount_;
    }
    const std::string& url() const { return url_; }
    void setURL(const std::string& u) {
        url_ = u;
        string_ = u;
        ++changeCount_;
    }
    bool hasStrings() const { return !string_.empty(); }
    // How many times the app wrote to it.
    int changeCount() const { return changeCount_; }

private:
    std::string string_;
    std::string url_;
    int changeCount_ = 0;
};

}  // namespace ui
