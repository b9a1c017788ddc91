/*
 * Checks that fnd::typeName drops the namespaces and enclosing types in front of a type's own
 * name, the anonymous namespace included.
 */
#include <string>
#include <typeinfo>
#include <vector>

#include "ZarvTest.h"
#include "foundation/TypeName.h"

namespace outer::inner {
struct Leaf {};
struct Holder {
    struct Nested {};
};
// A template argument keeps its qualification: cutting Box<outer::inner::Leaf> at its last "::"
// would leave "Leaf>".
template <class T>
struct Box {};
}  // namespace outer::inner

namespace {
struct Local {};
}  // namespace

struct Global {};

namespace zarv::test {
namespace {

TEST(TypeNameTest, NamesTheTypeWithoutItsQualification) {
    struct Case {
        // A reference is enough, as the object typeid gives lives until the program ends.
        const std::type_info& type;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {typeid(Global), "Global"},
        {typeid(outer::inner::Leaf), "Leaf"},
        {typeid(outer::inner::Holder::Nested), "Nested"},
        {typeid(Local), "Local"},
        {typeid(outer::inner::Box<outer::inner::Leaf>), "Box<outer::inner::Leaf>"},
        {typeid(int), "int"},
    };
    for (const auto& c : cases) EXPECT_EQ(fnd::typeName(c.type), c.expected);
}

}  // namespace
}  // namespace zarv::test
