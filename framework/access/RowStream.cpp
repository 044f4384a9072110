/*
 * Steps a prepared SQLite statement forward and keeps just the latest batch of rows, as typed
 * cells plus a byte pool that holds their texts. The constructor prepares the translated SQL,
 * read() replaces the batch, and the accessors look into it, so row numbers start again at 0 with
 * each batch. Columns are known from the first read() on. The statement belongs to the connection
 * of the DataAccess passed in, which has to stay open as long as the stream exists.
 */
#include "framework/access/RowStream.h"

#include "framework/access/DataAccessPrivate.h"
#include "framework/access/JetSql.h"
#include "platform/text/Italian.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"

#include <bit>
#include <charconv>
#include <algorithm>
#include <limits>
#include <utility>

namespace Datovia {

using namespace detail;

struct RowStream::Private {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    Result slice;
    int rc = -1; // the last step's code; -1 before the first
    qint64 read = 0;
    bool interrupted = false;
};

namespace {
qint64 s_sliceRows = 500;
}

qint64 RowStream::sliceRows()
{
    return s_sliceRows;
}

qint64 RowStream::setSliceRows(qint64 rows)
{
    // At least 1, since read() with 0 rows returns false, which a caller would take for the end.
    return std::exchange(s_sliceRows, std::max<qint64>(1, rows));
}

RowStream::RowStream(DataAccess& db, const QString& SQL)
    : d(std::make_unique<Private>())
{
    d->db = db.d->connection();
    const QByteArray sql = jet::translate(SQL).toUtf8();
    if (sqlite3_prepare_v2(d->db, sql.constData(), int(sql.size()), &d->st, nullptr) != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the statement is released here
        // first.
        sqlite3_finalize(d->st);
        raiseDb(d->db);
    }
    // SQL that is empty or just a comment prepares without error but yields no statement.
    if (!d->st)
        plat::raise(plat::ErrDatabase + SQLITE_MISUSE, QStringLiteral("Nessuna istruzione da eseguire."));
}

RowStream::~RowStream()
{
    sqlite3_finalize(d->st);
}

bool RowStream::read(qint64 rows)
{
    Result& r = d->slice;
    r.cells.clear();
    r.pool.clear();
    r.held = 0;
    // Stepping a finished statement again would restart it from its first row. The slice is
    // already emptied, so count() is 0 after the end.
    if (d->rc == SQLITE_DONE || rows <= 0)
        return false;
    // stepInto leaves the last row it took as the statement's current one.
    int rc = sqlite3_step(d->st);
    if (d->rc < 0) {
        // The columns are read after the first step: a schema changed by
        // another connection re-prepares the statement there.
        const int n = sqlite3_column_count(d->st);
        r.columns.reserve(size_t(n));
        for (int c = 0; c < n; ++c)
            r.columns.push_back(
                {QString::fromUtf8(sqlite3_column_name(d->st, c)), kindOf(sqlite3_column_decltype(d->st, c))});
    }
    qint64 got = 0;
    d->rc = rc = stepInto(d->st, rc, rows, r.cells, r.pool, got);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        r.cells.clear();
        r.pool.clear();
        // A failed statement counts as finished: a later read() returns false instead of running
        // it again.
        d->rc = SQLITE_DONE;
        // Ended by the engine because the user stopped the work.
        d->interrupted = (rc & 0xff) == SQLITE_INTERRUPT && plat::LongWork::current() &&
                         plat::LongWork::current()->stopped();
        if (d->interrupted)
            return false;
        raiseDb(d->db);
    }
    r.held = got;
    d->read += got;
    return got > 0;
}

bool RowStream::interrupted() const
{
    return d->interrupted;
}

qint64 RowStream::count() const
{
    return d->slice.held;
}

qint64 RowStream::readSoFar() const
{
    return d->read;
}

int RowStream::columns() const
{
    return int(d->slice.columns.size());
}

QStringList RowStream::columnNames() const
{
    QStringList names;
    for (const Column& c : d->slice.columns)
        names << c.name;
    return names;
}

QString RowStream::text(qint64 row, int column) const
{
    return d->slice.text(row, column);
}

bool RowStream::isNull(qint64 row, int column) const
{
    return d->slice.cell(row, column).type == SQLITE_NULL;
}

// What the value's text reads as, without writing the text for a number
// stored as one: fifteen significant digits, as the text has.
double RowStream::number(qint64 row, int column) const
{
    const Cell& c = d->slice.cell(row, column);
    const Kind kind = d->slice.columns[size_t(column)].kind;
    const bool plain = kind == Kind::Plain || kind == Kind::Computed || column == 0;
    if (c.type == SQLITE_NULL)
        return 0;
    // Below 2^53 a double holds every integer exactly; larger ones go through their text.
    if (plain && c.type == SQLITE_INTEGER && std::abs(c.value) < (qint64(1) << 53))
        return double(c.value);
    if (plain && c.type == SQLITE_FLOAT)
        return shownNumber(std::bit_cast<double>(c.value));
    return plat::parseNumber(text(row, column)).value_or(0.0);
}

double shownNumber(double value)
{
    char buf[64];
    // 0.1 + 0.2 is stored as 0.30000000000000004, is written as 0.3 and reads back as 0.3. The
    // largest double rounds up past the range at fifteen digits, so reading it back fails and the
    // value is returned as it was.
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double shown = 0;
    if (written.ec == std::errc() && std::from_chars(buf, written.ptr, shown).ec == std::errc())
        return shown;
    return value;
}

RowStream::Value RowStream::value(qint64 row, int column) const
{
    const Cell& c = d->slice.cell(row, column);
    Value v{Value::Null, 0, 0, {}};
    switch (c.type) {
    case SQLITE_INTEGER:
        v = {Value::Integer, c.value, double(c.value), {}};
        break;
    case SQLITE_FLOAT: v = {Value::Real, 0, std::bit_cast<double>(c.value), {}}; break;
    case SQLITE_NULL: break;
    // For a text, the cell's value is its offset in the pool; the view points there, and the next
    // read() invalidates it.
    default: v = {Value::Text, 0, 0, std::string_view(d->slice.pool.data() + c.value, c.length)};
    }
    return v;
}

QStringList RowStream::rowTexts(qint64 row) const
{
    return d->slice.rowTexts(row);
}

} // namespace Datovia
