#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "foundation/ProcessMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZARV_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARV_OWN_ALLOCATOR 1
#endif
#endif

namespace {

constexpr uint64_t kMB = 1024 * 1024;

uint64_t residentNow() {
    auto usage = fnd::ProcessMemory::usage();
    return usage ? usage->residentBytes : 0;
}

// A block of size bytes, every page written, then freed.
void touchAndFree(size_t size) {
    auto* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    asm volatile("" : : "g"(block) : "memory");  // the writes happen
    std::free(block);
}

TEST(ProcessMemoryTest, ReportsTheResidentMemoryAndItsPeak) {
    auto before = fnd::ProcessMemory::usage();
    ASSERT_TRUE(before);
    EXPECT_GT(before->residentBytes, 0u);
    EXPECT_GE(before->peakResidentBytes, before->residentBytes);

    // 32 MB written and still held: both figures grow by about that much.
    const size_t size = 32 * kMB;
    auto* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    asm volatile("" : : "g"(block) : "memory");
    auto during = fnd::ProcessMemory::usage();
    ASSERT_TRUE(during);
    EXPECT_GE(during->residentBytes, before->residentBytes + 30 * kMB);
    EXPECT_GE(during->peakResidentBytes, before->residentBytes + 30 * kMB);
    std::free(block);
}

// Left to itself, the allocator takes the size of a large block freed as the size below which it
// serves blocks from its heap: the second 4 MB block would stay resident after its free.
TEST(ProcessMemoryTest, LargeBlocksGoBackToTheSystemWhenFreed) {
#ifdef ZARV_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
    fnd::ProcessMemory::limitRetainedMemory();
    touchAndFree(4 * kMB);
    const uint64_t before = residentNow();
    for (int i = 0; i < 3; ++i) touchAndFree(4 * kMB);
    EXPECT_LT(residentNow(), before + 2 * kMB);
}

}  // namespace
