/*
 * Advises the kernel to back a buffer's whole pages with huge pages, ignoring a refusal.
 */
#include "platform/core/LargePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

void preferLargePages(const void* data, qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Start rounds up, end down: with 4096-byte pages, 10000 bytes at 5000 give 8192 to 12288.
    const std::uintptr_t from = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(data) + std::uintptr_t(bytes)) & ~(page - 1);
    if (bytes > 0 && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace plat
