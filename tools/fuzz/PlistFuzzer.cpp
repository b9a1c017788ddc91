// Property lists as the bundle reads them (binary ones are refused), and what our writer makes of the result.
#include <string>

#include "FuzzSupport.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"

using zarv::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::quietProcess();
    zarv::fuzz::freshApp();
    fnd::Files::ensureDirectory(fnd::Sandbox::tmp());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const fnd::Value value = fnd::Bundle::parsePlist(zarv::fuzz::text(data, size), &error);
    if (value.isNil()) {
        require(!error.empty(), "an unreadable property list is refused with a reason");
        return 0;
    }
    (void)value.toJSON();

    const auto path = fnd::Sandbox::tmp() / "fuzz.plist";
    if (fnd::Bundle::writePlist(path, value, &error))
        require(!fnd::Bundle::readPlist(path, &error).isNil(), "a property list we wrote reads back");
    return 0;
}
