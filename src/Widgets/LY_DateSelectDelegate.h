#pragma once

#include <cstdint>
#include <string>

namespace zarv {

// What a page learns from the picker sheet's date and area modes.
class LY_DateSelectDelegate {
public:
    virtual ~LY_DateSelectDelegate() = default;
    // Age in whole years, constellation name and the date as "yyyy-MM-dd".
    virtual void dateSelectDoneWhitAge(int32_t age, const std::string& constellation, const std::string& date) = 0;
    // Place text (province and city names, or "其它") and the city number.
    virtual void AreaSelectDoneWhitCityStr(const std::string& cityStr, int64_t cityNumber) = 0;
};

}  // namespace zarv
