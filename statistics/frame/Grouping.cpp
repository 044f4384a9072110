/*
 * Adds up values per code while rows are streamed. A code's ASCII letters are lowered to make the
 * hash key, and the group found takes the row's values into running sums that shown() turns into a
 * figure at the end. at() and find() share one key buffer, so even the const look-up writes to the
 * object and must not run on two threads at once.
 */
#include "statistics/frame/Grouping.h"

#include "platform/work/LongWork.h"

#include <charconv>

namespace BRT2Statistiche {

void EngineSum::add(const Datovia::RowStream::Value& v)
{
    using V = Datovia::RowStream::Value;
    switch (v.type) {
    case V::Null: return;
    case V::Integer:
        ++values;
        real += double(v.integer);
        // The double sum above also takes integers, so it is already complete when exactness ends;
        // the wrapped integer is never read again.
        if (exact && __builtin_add_overflow(integer, v.integer, &integer))
            exact = false;
        return;
    case V::Real:
        ++values;
        real += v.real;
        exact = false;
        return;
    case V::Text: {
        // A text reads as the number it is, else as the one it begins with.
        const char* begin = v.bytes.data();
        const char* end = begin + v.bytes.size();
        qint64 whole = 0;
        // "12" stays an integer; "12.5" stops at the point and is added as a real, and "abc" as 0,
        // still counted as a value.
        if (const auto r = std::from_chars(begin, end, whole); r.ec == std::errc() && r.ptr == end)
            return add({V::Integer, whole, double(whole), {}});
        double number = 0;
        std::from_chars(begin, end, number);
        return add({V::Real, 0, number, {}});
    }
    }
}

std::optional<double> EngineSum::shown() const
{
    if (values == 0)
        return std::nullopt;
    return exact ? double(integer) : Datovia::shownNumber(real);
}

namespace {

void fold(std::string& key, std::string_view bytes)
{
    key.assign(bytes);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
}

} // namespace

std::string nocaseKey(std::string_view bytes)
{
    std::string key;
    fold(key, bytes);
    return key;
}

CodeGroups::Sums& CodeGroups::at(std::string_view code)
{
    fold(m_key, code);
    if (auto it = m_groups.find(std::string_view(m_key)); it != m_groups.end())
        return it->second;
    // The reference outlives later rehashing, but not the group's release.
    return m_groups.emplace(m_key, Sums{}).first->second;
}

const CodeGroups::Sums* CodeGroups::find(std::string_view code) const
{
    fold(m_key, code);
    const auto it = m_groups.find(std::string_view(m_key));
    return it == m_groups.end() ? nullptr : &it->second;
}

CodeGroups::~CodeGroups()
{
    if (!m_groups.empty())
        plat::freeLater(std::move(m_groups));
}

void CodeGroups::reserve(qint64 codes)
{
    if (codes > 0)
        m_groups.reserve(size_t(codes));
}

bool CodeGroups::release(qint64 count)
{
    // With 2500 groups and a count of 1000, the third call returns true.
    for (; count > 0 && !m_groups.empty(); --count)
        m_groups.erase(m_groups.begin());
    if (!m_groups.empty())
        return false;
    // The bucket table too.
    decltype(m_groups)().swap(m_groups);
    return true;
}

} // namespace BRT2Statistiche
