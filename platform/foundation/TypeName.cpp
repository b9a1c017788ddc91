/*
 * Turns a std::type_info into a short class name by demangling it and cutting the qualifiers off.
 */
#include "foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace fnd {

namespace {

// Drops everything up to the last "::" outside template arguments and parentheses
// ("(anonymous namespace)::Page" → "Page", "ns::Box<ns::Item>" → "Box<ns::Item>").
std::string unqualified(const std::string& name) {
    int depth = 0;
    size_t start = 0;
    // In "ns::Box<ns::Item>" the first "::" sets start to 4; the second sits at depth 1 and is
    // skipped.
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') ++depth;
        else if ((c == '>' || c == ')') && depth > 0) --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

}  // namespace

std::string typeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    // When demangling fails, the mangled name is used instead.
    return unqualified(status == 0 && demangled ? demangled.get() : type.name());
}

}  // namespace fnd
