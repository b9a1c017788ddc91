#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// Shared by the fuzz targets of this folder.
namespace zarv::fuzz {

// Makes the process fit for fuzzing, once: the console log off (a line per input would drown the
// fuzzer's own report), and any HTTP request that some code path might start sent to a closed
// port on loopback instead of a host named by the input.
void quietProcess();

// A fresh app for one input: the sandbox and keychain in an empty folder of this process, a new
// main run loop on the virtual clock, and the process state (singletons, user defaults) dropped.
// The folder is emptied again on the next call and when the process ends.
void freshApp();
// Simulates a new launch within one input: singletons dropped, files kept.
void relaunch();

// The input as text.
inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property that every input must keep; otherwise the input is reported as a finding.
void require(bool holds, const char* what);

}  // namespace zarv::fuzz
