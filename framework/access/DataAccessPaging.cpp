/*
 * Runs a query, keeps a window of its rows in memory and serves pages of them to list views,
 * record tables and callers. materialise fills the Result first; page then decides whether the
 * rows held are enough, and readPage replaces them with another window when they are not. Cells
 * carry numbers in place and text as an offset into a shared pool, so the two must be replaced
 * together. The database stamp kept with the rows decides whether a neighbouring page may continue
 * from their sort key. The total stays -1 until a read reaches the end or a count is made.
 */
#include "framework/access/DataAccessPrivate.h"

#include "framework/access/DbRecordset.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Seam.h"

#include <QPointer>
#include <bit>
#include <cctype>
#include <cmath>
#include <limits>

namespace Datovia {

using namespace detail;

namespace detail {

// Holds the hook that readPage calls before it takes the stamp, so a change the hook makes to the
// database is still seen by the comparison with the rows held.
struct PageSeamSlot {
    DataAccess::PageSeam seam;
};

// Appends rows to cells and pool until the statement ends or got reaches limit. The caller makes
// the first step and passes its result as rc. A return of SQLITE_ROW means the limit stopped the
// reading: it does not prove that another row exists. SQLITE_DONE means the end was seen, and any
// other code is an error left to the caller.
int stepInto(sqlite3_stmt* st, int rc, qint64 limit, std::vector<Cell>& cells, std::string& pool, qint64& got)
{
    const int n = sqlite3_column_count(st);
    while (rc == SQLITE_ROW && got < limit) {
        for (int c = 0; c < n; ++c) {
            Cell cell{0, 0, quint8(sqlite3_column_type(st, c))};
            switch (cell.type) {
            case SQLITE_INTEGER: cell.value = sqlite3_column_int64(st, c); break;
            // A real number keeps its exact bits in the integer field; cell.type tells a reader
            // how to turn them back.
            case SQLITE_FLOAT: cell.value = std::bit_cast<qint64>(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: break;
            default: {
                // The text is asked for before its length, because the conversion to UTF-8 can
                // change the number of bytes. A blob takes this path too and is stored as text.
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cell.length = quint32(sqlite3_column_bytes(st, c));
                cell.type = SQLITE_TEXT;
                // The offset is taken before the append, so it points at the first byte of this
                // cell. An offset stays valid when the pool grows and moves, which a pointer would
                // not.
                cell.value = qint64(pool.size());
                pool.append(p, cell.length);
            }
            }
            cells.push_back(cell);
        }
        // The row after the last one wanted is never read.
        if (++got < limit)
            rc = sqlite3_step(st);
    }
    return rc;
}

// Nothing but blanks and semicolons after the statement.
bool onlyStatement(const char* tail, const char* end)
{
    // A comment after the statement counts as more text here, so without a keyset plan such a
    // query is read whole.
    for (; tail < end; ++tail)
        if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail)))
            return false;
    return true;
}

// Runs the statement from its start and refills r with up to limit rows, or with all of them when
// limit is negative or the statement cannot be paged. Since r is discarded before sql and binds
// are used, callers that repeat a result's own query pass copies.
void materialise(sqlite3* db, Result& r, const QByteArray& sql, const QStringList& binds, qint64 limit)
{
    readForWork(db);
    r.discard();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // A list query reads its sort key too, to continue from it.
    std::shared_ptr<const KeysetPlan> plan = binds.isEmpty() ? keysetPlan(sql) : nullptr;
    // If the text with the added sort keys does not compile, the plan is dropped and the plain
    // statement is tried, so an error reported is about the caller's own SQL.
    if (plan && sqlite3_prepare_v2(db, plan->keyed.constData(), int(plan->keyed.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        plan.reset();
    }
    if (!plan && sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK)
        raiseDb(db);
    // The engine accepts a text holding only blanks or comments and gives back no statement, so
    // success alone does not mean there is something to step.
    if (!st)
        plat::raise(plat::ErrDatabase + SQLITE_MISUSE, QStringLiteral("Nessuna istruzione da eseguire."));
    // Later pages wrap the text in a subquery and bind no values. A statement with binds, or with
    // more text behind it, therefore cannot be paged and is read to its end now.
    const bool pageable = binds.isEmpty() && (plan || onlyStatement(tail, sql.constData() + sql.size()));
    for (int i = 0; i < binds.size(); ++i) {
        const QByteArray b = binds[i].toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since b is gone at the end of each
        // turn. Parameters are numbered from 1.
        sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // The columns are read after the first step: a schema changed by
    // another connection re-prepares the statement there.
    int rc = sqlite3_step(st);
    // The plan's sort keys are the last columns of the row. They are left out of r.columns, but
    // stepInto still stores them, so a row in r.cells is wider than the columns shown.
    const int n = sqlite3_column_count(st) - (plan ? int(plan->terms.size()) : 0);
    r.columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c)
        r.columns.push_back({QString::fromUtf8(sqlite3_column_name(st, c)), kindOf(sqlite3_column_decltype(st, c))});
    qint64 got = 0;
    const qint64 all = std::numeric_limits<qint64>::max();
    rc = stepInto(st, rc, limit < 0 || !pageable ? all : limit, r.cells, r.pool, got);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // raiseDb does not return, so the statement is released and the half-read rows are dropped
        // first.
        sqlite3_finalize(st);
        r.discard();
        raiseDb(db);
    }
    sqlite3_finalize(st);
    r.stamp = stampOf(db);
    r.first = 0;
    r.held = got;
    // With a limit of 101, a result of 40 rows ends early and gives a total of 40. One of 500 rows
    // stops at 101 held with the total unknown, and so does one of exactly 101.
    r.rows = rc == SQLITE_DONE ? got : -1;
    r.sql = sql;
    r.binds = binds;
    r.plan = plan;
    r.open = true;
}

// Strips final blanks and semicolons so that the text can stand inside brackets as a subquery:
// "SELECT 1 ; " becomes "SELECT 1".
QByteArray bareStatement(const QByteArray& sql)
{
    qsizetype end = sql.size();
    while (end > 0 && (sql[end - 1] == ';' || std::isspace(static_cast<unsigned char>(sql[end - 1]))))
        --end;
    return sql.left(end);
}

// Replaces the rows held with count rows from the zero-based row from, plus one more where it
// exists. The new rows go into local buffers, so r keeps its old ones until the read has
// succeeded.
void readPage(sqlite3* db, Result& r, qint64 from, qint64 count)
{
    // A page next to the rows held continues from their sort key, as long
    // as nothing changed since they were read: the page after continues
    // from the row before it, a page before (or overlapping the start of)
    // the rows held goes back from the first of them. Either way one row
    // past the page tells whether another page follows.
    if (const auto& seam = plat::detail::seam<PageSeamSlot>().seam)
        seam();
    readForWork(db);
    const Stamp now = stampOf(db);
    // Compared before noteChanges receives the new stamp: the keyed branches below may only
    // continue from rows read under the same stamp.
    const bool unchanged = now == r.stamp;
    noteChanges(r, now);
    std::vector<Cell> cells;
    std::string pool;
    qint64 got = 0;
    bool read = false;
    if (r.plan && unchanged && from > 0 && r.first <= from - 1 && from - 1 < r.first + r.held) {
        // Reading starts after row from - 1, which must be held because its sort key is the
        // starting point.
        read = keyedRows(db, r, from - 1, count + 1, false, cells, pool, got);
    } else if (r.plan && unchanged && r.held > 0 && from < r.first && r.first <= from + count &&
               (r.first + r.held > from + count || (r.rows >= 0 && r.first + r.held >= r.rows))) {
        // With rows 100 to 150 held and a page of 50 from row 50, the 50 rows before row 100 are
        // read backwards. Row 100 is then copied from memory as the one past the page. Fewer than
        // 50 rows read makes the whole attempt void.
        const qint64 before = r.first - from;
        read = keyedRows(db, r, r.first, before, true, cells, pool, got) && got == before;
        // Then the rows held, up to one past the page.
        const size_t width = r.columns.size() + size_t(r.keys());
        for (qint64 row = r.first; read && row < std::min(r.first + r.held, from + count + 1); ++row, ++got)
            for (size_t c = 0; c < width; ++c) {
                Cell cell = r.cell(row, int(c));
                if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
                    // The offset of a copied text refers to the old pool, so the bytes are moved
                    // over and the offset is set anew.
                    const qint64 at = qint64(pool.size());
                    pool.append(r.pool.data() + cell.value, cell.length);
                    cell.value = at;
                }
                cells.push_back(cell);
            }
    }
    if (!read) {
        // A keyed read that failed may have left some rows behind; they must not mix with those
        // read by OFFSET.
        cells.clear();
        pool.clear();
        got = 0;
        const QByteArray page = "SELECT * FROM (" + bareStatement(r.plan ? r.plan->keyed : r.sql) + ") LIMIT " +
                                QByteArray::number(count + 1) + " OFFSET " + QByteArray::number(from);
        sqlite3_stmt* st = nullptr;
        // The wrapped query must give the same columns and sort keys as the rows held, or the
        // cells would be read at the wrong width.
        if (sqlite3_prepare_v2(db, page.constData(), int(page.size()), &st, nullptr) != SQLITE_OK || !st ||
            sqlite3_column_count(st) != int(r.columns.size() + r.keys())) {
            sqlite3_finalize(st);
            // A copy, because materialise takes the text by reference and discards r before using
            // it.
            const QByteArray sql = r.sql;
            materialise(db, r, sql, {}); // not a plain query: read whole
            return;
        }
        const int rc = stepInto(st, sqlite3_step(st), count + 1, cells, pool, got);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            raiseDb(db);
    }
    r.cells = std::move(cells);
    r.pool = std::move(pool);
    r.first = from;
    r.held = got;
    // Without the extra row the end was reached: 30 rows from row 100 give a total of 130. An
    // empty page past the start only shows that the result is no longer than from, so the total is
    // left as it was.
    if (got <= count && (got > 0 || from == 0))
        r.rows = from + got;
}

// Gives the exact total, from r when it is known and otherwise by a count query, whose answer is
// kept in r.rows. The sort is removed first because it cannot change the count. If the count does
// not compile, the query is read whole and its rows are counted that way.
qint64 countRows(sqlite3* db, Result& r)
{
    if (r.complete())
        return r.rows;
    readForWork(db);
    noteChanges(db, r);
    if (r.rows >= 0)
        return r.rows;
    const QByteArray count =
        "SELECT count(*) FROM (" + DataAccess::WithoutOrder(QString::fromUtf8(bareStatement(r.sql))).toUtf8() + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, count.constData(), int(count.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        const QByteArray sql = r.sql;
        materialise(db, r, sql, {});
        return r.rows;
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(st);
        raiseDb(db);
    }
    r.rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r.rows;
}

// Converts both values and writes them back to the caller's variables. Start is written before
// Length is converted, so it stays converted even when Length fails and the answer is false.
bool pageArguments(QVariant& Start, QVariant& Length, double& start, double& length)
{
    return plat::ignoreErrors([&] {
        start = plat::CDbl(Start);
        Start = start;
        length = plat::CDbl(Length);
        Length = length;
    });
}

// Turns a start counted from 1 and a length into a zero-based page within total. For 100 rows,
// start 91 and length 20, n is 9, the first row is 90 and the count is 10.
Page pageOf(qint64 total, double start, double length)
{
    const double n = (double(total) - start > length - 1) ? length - 1 : double(total) - start;
    // Written as a negation so that a NaN also gives an empty page, as do a length of 0 and a
    // start past the end.
    if (!(n >= 0))
        return {};
    // A start below the first row stays on the first row.
    qint64 position = DataAccess::rowCount(plat::roundHalfEven(start));
    if (position < 1 || position > total)
        position = 1;
    Page p;
    p.first = position - 1;
    p.count = std::min<qint64>(DataAccess::rowCount(std::floor(n)) + 1, total - p.first);
    return p;
}

} // namespace detail

// The rows of a page of the current result, read from the database
// when not held.
Page DataAccess::Private::page(double start, double length)
{
    Result& r = openResult();
    // Only whole bounds from row 1 on can be served without the total. Others need pageOf's
    // rounding and clamping, and so a count of the rows.
    const bool plain = start >= 1 && length >= 0 && start == std::floor(start) && length == std::floor(length);
    if (r.complete() || !plain) {
        const Page p = pageOf(countRows(db, r), start, length);
        if (p.count > 0 && !r.holds(p.first, p.count))
            readPage(db, r, p.first, p.count);
        return p;
    }
    const qint64 from = rowCount(start) - 1;
    qint64 want = rowCount(length);
    // With 70 rows known, a page of 50 from row 50 shrinks to 20, so rows known not to exist do
    // not cause a read.
    if (r.rows >= 0)
        want = std::min(want, r.rows - from);
    if (want <= 0)
        return {};
    if (!r.holds(from, want))
        readPage(db, r, from, want);
    // readPage may have found fewer rows than wanted, or read the query whole again with its end
    // before from. The difference can then be negative and counts as an empty page.
    const qint64 end = std::min(r.first + r.held, from + want);
    return {from, std::max<qint64>(0, end - from)};
}

DataAccess::PageSeam DataAccess::setPageSeam(PageSeam seam)
{
    return plat::detail::replaceSeam(PageSeamSlot{std::move(seam)}).seam;
}

void DataAccess::RetriveData(QObject* ListView, QVariant& Start, QVariant& Length)
{
    retrive(ListView, Start, Length, false);
}

void DataAccess::RetriveKeyedData(QObject* ListView, QVariant& Start, QVariant& Length)
{
    retrive(ListView, Start, Length, true);
}

// Fills the list with one page. With keyLast the last column is not shown: its value becomes the
// row's numeric key, and a text that is no number gives 0. The bounds are converted even when the
// object is not a list, so the caller's variables change either way.
void DataAccess::retrive(QObject* ListView, QVariant& Start, QVariant& Length, bool keyLast)
{
    auto* lv = qobject_cast<plat::ListView*>(ListView);
    double start = 0, length = 0;
    const bool bounds = pageArguments(Start, Length, start, length);
    if (!lv)
        return;
    // The same page of unchanged data already shown is shown again as a
    // fill would show it, without reading it again.
    QString name;
    // The name is built from the statement and the bounds alone, so a result with bound values
    // gets none: two sets of values would share it.
    if (d->isOpen() && bounds && d->result->binds.isEmpty())
        name = PageName(QString::fromUtf8(d->result->sql), rowCount(start), rowCount(length));
    if (!name.isEmpty() && lv->shownPage() == name) {
        lv->showPageAgain();
        return;
    }
    QStringList headers;
    QList<QStringList> rows;
    QList<QVariant> keys;
    if (d->isOpen()) {
        const Result& r = *d->result;
        const int shown = int(r.columns.size()) - (keyLast && !r.columns.empty() ? 1 : 0);
        for (int c = 0; c < shown; ++c)
            headers << r.columns[size_t(c)].name;
        Page page;
        if (bounds)
            plat::ignoreErrors([&] { page = d->page(start, length); });
        rows.reserve(page.count);
        for (qint64 row = page.first; row < page.first + page.count; ++row) {
            rows.append(r.rowTexts(row));
            if (shown < int(r.columns.size()))
                keys.append(rows.last().takeLast().toLongLong());
        }
    }
    lv->beginRefill();
    lv->showPage(headers, std::move(rows), std::move(keys));
    lv->endRefill();
    lv->setShownPage(name);
}

void DataAccess::RetriveData(QObject* ListView, const QVariant& Start, const QVariant& Length)
{
    QVariant s = Start, l = Length;
    RetriveData(ListView, s, l);
}

// Runs the same query again. One with binds cannot be paged and is asked for whole; the others
// read one row past the window, so a result that just fills it is known to be complete.
void DataAccess::Refresh()
{
    Result& r = d->openResult();
    const QByteArray sql = r.sql;
    const QStringList binds = r.binds;
    materialise(d->connection(), r, sql, binds, binds.isEmpty() ? kWindowRows + 1 : -1);
}

// Empties the table and its fields before checking for an open result, so a closed one leaves an
// empty table and not the former rows.
void DataAccess::GetData(DbRecordset& db, QVariant& Start, QVariant& Length)
{
    double start = 0, length = 0;
    const bool bounds = pageArguments(Start, Length, start, length);
    db.ClearRecords();
    db.ClearFields();
    if (!d->isOpen())
        return;
    const Result& r = *d->result;
    for (const Column& c : r.columns)
        db.AddFieldName(c.name);
    Page page;
    if (bounds)
        plat::ignoreErrors([&] { page = d->page(start, length); });
    for (qint64 row = page.first; row < page.first + page.count; ++row) {
        // Rows past the table's capacity are not stored.
        if (!plat::ignoreErrors([&] { db.appendRecord(r.rowTexts(row)); }))
            break;
    }
}

void DataAccess::GetData(DbRecordset& db, const QVariant& Start, const QVariant& Length)
{
    QVariant s = Start, l = Length;
    GetData(db, s, l);
}

// The answer is a 16-bit number, so a result of more than 32767 rows raises an overflow;
// ResultRows gives the count without that limit.
qint16 DataAccess::RecordsCount() const
{
    const qint64 rows = countRows(d->db, d->openResult());
    if (rows > 32767)
        plat::raise(plat::ErrOverflow);
    return qint16(rows);
}

qint64 DataAccess::ResultRows() const
{
    return countRows(d->db, d->openResult());
}

qint64 DataAccess::rowCount(double value)
{
    // Far past any table's rows, and far from a qint64's end: a start and
    // a length added stay what they are.
    constexpr qint64 kMostRows = 1'000'000'000'000'000;
    return plat::clampedWhole(value, kMostRows);
}

// Gives the smaller of the total and Limit without counting further than Limit, so asking whether
// a huge result has 1000 rows stays cheap.
qint64 DataAccess::RowsUpTo(qint64 Limit) const
{
    Result& r = d->openResult();
    if (Limit <= 0)
        return 0;
    if (r.complete())
        return std::min(r.rows, Limit);
    const Stamp read = r.stamp;
    noteChanges(d->db, r);
    if (r.rows >= 0)
        return std::min(r.rows, Limit);
    // Rows are numbered without gaps: holding row Limit means there are
    // at least Limit of them.
    if (r.stamp == read && r.first < Limit && Limit <= r.first + r.held)
        return Limit;
    const QByteArray bounded = "SELECT count(*) FROM (SELECT 1 FROM (" + bareStatement(r.sql) + ") LIMIT " +
                               QByteArray::number(Limit) + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d->db, bounded.constData(), int(bounded.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return std::min(countRows(d->db, r), Limit);
    }
    const int rc = sqlite3_step(st);
    const qint64 rows = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    if (rows < 0)
        raiseDb(d->db);
    // Fewer rows than Limit means the subquery ran to its end, so this is the real total and is
    // kept. A count equal to Limit proves only a minimum.
    if (rows < Limit)
        r.rows = rows;
    return rows;
}

QStringList DataAccess::ResultColumns() const
{
    QStringList names;
    for (const Column& c : d->openResult().columns)
        names << c.name;
    return names;
}

QList<QStringList> DataAccess::ReadRows(qint64 Start, qint64 Length)
{
    Result& r = d->openResult();
    const Page page = d->page(double(Start), double(Length));
    QList<QStringList> rows;
    rows.reserve(page.count);
    for (qint64 row = page.first; row < page.first + page.count; ++row)
        rows.append(r.rowTexts(row));
    return rows;
}

QString DataAccess::WithoutOrder(const QString& SQL)
{
    // The last ORDER BY outside brackets, quotes and subqueries, unless a
    // LIMIT follows it (then the order chooses the rows).
    const QString lower = SQL.toLower();
    qsizetype orderAt = -1;
    bool limitAfter = false;
    // Matches whole words only, so "border" and "order_id" are not taken for the keyword.
    const auto wordAt = [&](qsizetype i, QLatin1String word) {
        if (!lower.mid(i).startsWith(word))
            return false;
        const bool before = i == 0 || !(lower[i - 1].isLetterOrNumber() || lower[i - 1] == QLatin1Char('_'));
        const qsizetype e = i + word.size();
        const bool after = e >= lower.size() || !(lower[e].isLetterOrNumber() || lower[e] == QLatin1Char('_'));
        return before && after;
    };
    detail::forEachTopLevel(lower, [&](qsizetype i) {
        if (wordAt(i, QLatin1String("order"))) {
            qsizetype j = i + 5;
            while (j < lower.size() && lower[j].isSpace())
                ++j;
            if (wordAt(j, QLatin1String("by"))) {
                // A later ORDER BY replaces the one found before, and a LIMIT that stood between
                // them no longer matters.
                orderAt = i;
                limitAfter = false;
            }
        } else if (orderAt >= 0 && wordAt(i, QLatin1String("limit")))
            limitAfter = true;
    });
    if (orderAt < 0 || limitAfter)
        return SQL;
    return SQL.left(orderAt);
}

// Shows the first page and gives the list a callback that fetches the next when asked. Each call
// runs the query again and continues after the rows the list already has, so the list must hold
// only this query's rows. With pages of 100 and 250 rows, the list grows to 100, 200 and then 250,
// where the short page ends it.
void DataAccess::ListByPages(QObject* ListView, const QString& SQL, const std::function<void(QStringList&)>& shape,
                             int PageRows)
{
    auto* lv = qobject_cast<plat::ListView*>(ListView);
    if (!lv)
        return;
    // The callback can outlive both objects, so it holds guarded pointers and ends the paging when
    // either is gone.
    QPointer<DataAccess> self(this);
    QPointer<plat::ListView> view(lv);
    auto next = std::make_shared<std::function<bool()>>();
    *next = [self, view, SQL, shape, PageRows]() -> bool {
        if (!self || !view)
            return false;
        const int before = view->itemCount();
        QList<QStringList> rows;
        // Another query may have run since: the list's own is found again.
        if (!plat::ignoreErrors([&] {
                self->Execute(SQL, true);
                rows = self->ReadRows(before + 1, PageRows);
            }))
            return false;
        if (rows.isEmpty())
            return false;
        if (shape)
            for (QStringList& row : rows)
                shape(row);
        view->addRows(rows);
        // A full page may be the last one; the next call then finds no rows and returns false.
        return rows.size() == PageRows;
    };
    // The first page's errors reach the caller, as a query's do, before
    // the list is touched: a page that cannot be read leaves it as it was.
    const int pageRows = PageRows;
    Execute(SQL, true);
    QList<QStringList> rows = ReadRows(1, pageRows);
    if (shape)
        for (QStringList& row : rows)
            shape(row);
    lv->clearItems();
    lv->addRows(rows);
    if (rows.size() == pageRows)
        lv->setMoreRows([next] { return (*next)(); });
}

} // namespace Datovia
