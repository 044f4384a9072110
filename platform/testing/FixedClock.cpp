/*
 * The installed source reads m_at at each call, so set() and advance() show at once.
 */
#include "platform/testing/FixedClock.h"

namespace plat::testing {

FixedClock::FixedClock(const QDateTime& at)
    : m_at(at)
{
    m_previous = setClock([this] { return m_at; });
}

FixedClock::~FixedClock() { setClock(std::move(m_previous)); }

} // namespace plat::testing
