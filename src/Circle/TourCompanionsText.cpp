/*
 * Builds the companions text in one pass over the list, escaping both typed strings and using the
 * list index as r.
 */
#include "Circle/TourCompanionsText.h"

#include "Category/StringExtension.h"

namespace zarv {

std::string TourCompanionsText::textFor(const std::vector<TourCompanion>& companions) {
    std::string text = "[";
    for (size_t i = 0; i < companions.size(); ++i) {
        const auto& c = companions[i];
        text += "{r:" + std::to_string(i) + ",name:\"" + escapeJSONString(c.name) + "\",cardNumber:\"" +
                escapeJSONString(c.cardNumber) + "\",isAdult:" + (c.isChild ? "1" : "0") + "}";
        // Two companions get one comma, after r:0; the last gets none.
        if (i + 1 < companions.size()) text += ",";
    }
    return text + "]";
}

}  // namespace zarv
