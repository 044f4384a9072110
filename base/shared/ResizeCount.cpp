#include "base/shared/ResizeCount.h"

namespace BRT2Base {

void ResizeCount::reset()
{
    m_count = 0;
    m_laidOut = QSize();
}

bool ResizeCount::admit(const QSize& size)
{
    // The count stops at 255, so the second resize stays the only one
    // ever considered for skipping.
    if (m_count < 255)
        ++m_count;
    if (m_count == 2 && size == m_laidOut)
        return false;
    m_laidOut = size;
    return true;
}

} // namespace BRT2Base
