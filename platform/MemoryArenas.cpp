#include "platform/MemoryArenas.h"

#include <cstdlib> // defines __GLIBC__ with the C library's other macros

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvio {

bool MemoryArenas::limit()
{
#if defined(__GLIBC__)
    return mallopt(M_ARENA_MAX, kMaxArenas) == 1;
#else
    return false;
#endif
}

} // namespace orvio
