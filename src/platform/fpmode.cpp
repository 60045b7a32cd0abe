/*
 * Switches two bits of the SSE control register together by read, change and write; without that
 * register, empty functions report no support.
 */
#include "platform/fpmode.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define KV_HAVE_MXCSR 1
#endif

namespace kv {

#ifdef KV_HAVE_MXCSR
namespace {
constexpr unsigned FTZ_BIT = 0x8000;  // flush results that underflow to zero
constexpr unsigned DAZ_BIT = 0x0040;  // read denormal operands as zero
}  // namespace

void set_flush_to_zero(bool on) {
    unsigned csr = _mm_getcsr();
    // Only these two bits change; the register's rounding mode and exception masks stay as they
    // were.
    csr = on ? (csr | FTZ_BIT | DAZ_BIT) : (csr & ~(FTZ_BIT | DAZ_BIT));
    _mm_setcsr(csr);
}
bool flush_to_zero_is_on() { return (_mm_getcsr() & (FTZ_BIT | DAZ_BIT)) == (FTZ_BIT | DAZ_BIT); }
bool flush_to_zero_supported() { return true; }
#else
void set_flush_to_zero(bool) {}
bool flush_to_zero_is_on() { return false; }
bool flush_to_zero_supported() { return false; }
#endif

}  // namespace kv
