#pragma once
// The upper halves of the x86 vector registers.
//
// Code that uses 256- or 512-bit instructions (the C library's string
// routines, a graphics library) can leave the upper halves of the vector
// registers in use. On many CPUs with AVX, every legacy-SSE instruction
// executed in that state is charged extra cycles or a false dependency; the
// program's own arithmetic is legacy SSE, so a whole computation can run
// several times slower until something clears the state. The computations
// clear it at their entry, whatever ran before them.

namespace sarvelo::core {

/// Clears the upper halves of the vector registers (vzeroupper) on a CPU
/// that has AVX; does nothing on other CPUs and other architectures. Costs
/// a few cycles; never changes a register the caller relies on (the compiler
/// treats the call as clobbering the vector registers, as any call does).
void CleanVectorState();

} // namespace sarvelo::core
