// The vector-state cleaner: after 256-bit code has left the upper halves of
// the vector registers in use, CleanVectorState() leaves them clear. The CPU
// reports which register states are in use through XGETBV with ECX = 1,
// where it has that instruction form.

#include "core/vector_state.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__)

constexpr unsigned kAvxStateBit = 1u << 2; // upper halves of the YMM registers

// XGETBV with ECX = 1 (the state components in use) exists, and AVX too.
bool CanReadStateInUse()
{
    if (!__builtin_cpu_supports("avx"))
        return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, nullptr) < 0xD)
        return false;
    __cpuid_count(0xD, 1, a, b, c, d);
    return (a & (1u << 2)) != 0;
}

unsigned long long StateInUse()
{
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (static_cast<unsigned long long>(hi) << 32) | lo;
}

// Loads a non-zero value into all of ymm15, as 256-bit library code does.
// Not compiled for AVX: the compiler would clear the state on return.
__attribute__((noinline)) void DirtyUpperHalves()
{
    static const float one = 1.0f;
    asm volatile("vbroadcastss %0, %%ymm15" : : "m"(one) : "xmm15");
}

TEST(VectorState, CleanClearsTheUpperHalves)
{
    if (!CanReadStateInUse())
        GTEST_SKIP() << "this CPU does not report the register states in use";
    DirtyUpperHalves();
    ASSERT_NE(StateInUse() & kAvxStateBit, 0u) << "the 256-bit load did not leave the upper halves in use";
    sarvelo::core::CleanVectorState();
    EXPECT_EQ(StateInUse() & kAvxStateBit, 0u);
}

#endif

TEST(VectorState, CleanIsHarmlessWhenAlreadyClean)
{
    // Twice in a row, and values in registers across the call survive.
    volatile double x = 1.25;
    sarvelo::core::CleanVectorState();
    sarvelo::core::CleanVectorState();
    EXPECT_EQ(x * 2.0, 2.5);
}

} // namespace
