#pragma once

#include <string>

namespace demo {

// Text made safe to stand in XML or HTML, between tags or inside a quoted attribute: & < > " and '
// become their entities.
std::string escapeMarkup(const std::string& text);

}  // namespace demo
