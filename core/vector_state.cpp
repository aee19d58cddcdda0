#include "core/vector_state.h"

namespace sarvelo::core {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// vzeroupper, compiled for AVX in this one function only: the rest of the
// program keeps running on any x86-64 CPU.
__attribute__((target("avx"))) void ZeroUpperHalves() { __builtin_ia32_vzeroupper(); }

// The CPU has AVX and the system saves its registers (libgcc checks both).
bool HasAvx()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

} // namespace

void CleanVectorState()
{
    if (HasAvx())
        ZeroUpperHalves();
}

#else

void CleanVectorState() {}

#endif

} // namespace sarvelo::core
