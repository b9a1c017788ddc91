#include "Request.h"

#include <algorithm>
#include <cctype>

namespace demo {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string Request::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

bool Request::hasHeader(const std::string& name) const {
    return headers.count(lower(name)) > 0;
}

std::string Request::param(const std::string& key) const {
    if (auto it = query.find(key); it != query.end()) return it->second;
    if (auto it = form.find(key); it != form.end()) return it->second;
    return {};
}

bool Request::hasParam(const std::string& key) const {
    return query.count(key) > 0 || form.count(key) > 0;
}

}  // namespace demo
