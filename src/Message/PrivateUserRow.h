/*
 * Reads a stored peer row by column name: the id as a 64-bit integer, the three texts as optionals
 * so that an absent text can be told from an empty one, and the remaining numbers as 32-bit
 * integers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Core/ModelRow.h"

namespace zarv {

// One row of the chat peers' table as PrivateUserMessageModel::modelWithDic takes it.
class PrivateUserRow : public ModelRow {
public:
    using ModelRow::ModelRow;

    int64_t uid() const { return integer("UID"); }
    std::optional<std::string> nick() const { return optionalText("nick"); }
    std::optional<std::string> head() const { return optionalText("head"); }
    std::optional<std::string> lableIcon() const { return optionalText("lableIcon"); }
    int32_t vipType() const { return int32("vipType"); }
    int32_t gender() const { return int32("gender"); }
    int32_t isProve() const { return int32("isProve"); }
};

}  // namespace zarv
