#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace demo::test {

// A picture's name without its folder and its size suffix: pic/goods/kettle-1-750x640.png is kettle-1.
inline std::string pictureName(const nlohmann::json& pic) {
    std::string address;
    if (pic.is_object() && pic.contains("img") && pic["img"].is_string()) address = pic["img"].get<std::string>();
    else if (pic.is_string()) address = pic.get<std::string>();
    if (address.empty()) return {};
    std::string name = address.substr(address.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    const auto dash = name.find_last_of('-');
    if (dash != std::string::npos && name.find('x', dash) != std::string::npos) name = name.substr(0, dash);
    return name;
}

// A price in fen. Goods sold in the app (type 1, and the seed's own rows) carry fen; the other
// goods blocks carry yuan, as a number or as a text such as "268元".
inline std::optional<int64_t> priceFen(const nlohmann::json& record) {
    const nlohmann::json& price = record["price"];
    if (price.is_string()) {
        const std::string text = price.get<std::string>();
        char* end = nullptr;
        const double yuan = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return std::nullopt;
        return static_cast<int64_t>(yuan * 100 + 0.5);
    }
    if (!price.is_number()) return std::nullopt;
    const bool fen = !record.contains("type") || !record["type"].is_number_integer() || record["type"].get<int>() == 1;
    return fen ? price.get<int64_t>() : price.get<int64_t>() * 100;
}

}  // namespace demo::test
