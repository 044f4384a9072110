#pragma once
// Rows grouped by code as they are read, a slice at a time, the way the
// engine's GROUP BY on a code column would group and sum them, so that no
// single step of the engine sorts a whole table.
#include "framework/access/RowStream.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace BRT2Statistiche {

// A sum kept as the engine's sum() keeps it: exact while every value is an
// integer, else the plain double sum in reading order; Nulls are passed
// over, and a sum of no value is Null. An integer sum past 64 bits goes on
// as the double sum rather than failing the report.
struct EngineSum {
    qint64 values = 0;
    qint64 integer = 0;
    double real = 0;
    bool exact = true;

    void add(const Datovia::RowStream::Value& v);
    // The sum as a report shows it (as RowStream::number reads it).
    std::optional<double> shown() const;
};

// A text as the engine's NOCASE collation compares it: ASCII letters
// without regard to case, every other byte (UTF-8) as it is; compared as
// bytes, the keys sort as the collation does.
std::string nocaseKey(std::string_view bytes);

// Codes compared as the NOCASE collation compares them.
class CodeGroups {
public:
    struct Sums {
        EngineSum figure, amount;
    };
    CodeGroups() = default;
    // What a stopped run left goes on a worker thread.
    ~CodeGroups();
    CodeGroups(const CodeGroups&) = delete;
    CodeGroups& operator=(const CodeGroups&) = delete;
    // The group of code (its UTF-8 bytes), made on first sight.
    Sums& at(std::string_view code);
    // The group of code, when any row had it.
    const Sums* find(std::string_view code) const;
    bool empty() const { return m_groups.empty(); }
    size_t size() const { return m_groups.size(); }
    // Room for about codes groups at once: a table of a million codes
    // grown by doubling moves every group at each growth, in one step.
    void reserve(qint64 codes);
    size_t buckets() const { return m_groups.bucket_count(); }
    // Frees up to count groups (and the table once none is left), so that
    // a million of them go a slice at a time; true once none is left.
    bool release(qint64 count);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };
    std::unordered_map<std::string, Sums, Hash, Equal> m_groups;
    // The last code's key, kept to spare a string a row.
    mutable std::string m_key;
};

} // namespace BRT2Statistiche
