/*
 * Turns the raw values of a query result into the text that screens show, and decides whether rows
 * read earlier may be used again. Display goes from a row's cell through its column's kind to
 * yes/no words, a date or plain text. Reuse rests on a stamp of the database's state: the kept
 * results, the page names and the row counts hold only while that stamp is unchanged.
 */
#include "framework/access/DataAccessPrivate.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QRegularExpression>
#include <bit>

namespace Datovia {

using namespace detail;

namespace detail {

Kind kindOf(const char* declared)
{
    if (!declared)
        return Kind::Computed;
    // Case, size and affinity word are stripped before comparing: "DateTime(8)" becomes "DATETIME"
    // and reads as a date, while "Varchar(50)" becomes "VARCHAR" and stays plain.
    QByteArray t = QByteArray(declared).trimmed().toUpper();
    const int paren = int(t.indexOf('('));
    if (paren >= 0)
        t = t.left(paren).trimmed();
    // "MEMO TEXT": the Jet type, then the word that gives text affinity.
    if (t.endsWith(" TEXT"))
        t.chop(5);
    if (t == "YESNO" || t == "BIT" || t == "BOOLEAN" || t == "LOGICAL")
        return Kind::YesNo;
    if (t == "DATETIME" || t == "DATE" || t == "TIME" || t == "TIMESTAMP")
        return Kind::Date;
    return Kind::Plain;
}

// Unlike close(), which only drops the open flag, this also forgets the rows, the query and its
// stamp. With rows at -1, complete() is false even though nothing is held.
void Result::discard()
{
    open = false;
    columns.clear();
    cells = {};
    pool = {};
    first = held = 0;
    rows = -1;
    sql.clear();
    binds.clear();
    stamp = {};
    plan.reset();
}

QString Result::rawText(const Cell& c) const
{
    switch (c.type) {
    case SQLITE_INTEGER: return QString::number(c.value);
    case SQLITE_FLOAT: return plat::numberText(std::bit_cast<double>(c.value));
    case SQLITE_NULL: return {};
    // Text and blobs alike: value is an offset into the pool, and the bytes are read as UTF-8.
    default: return QString::fromUtf8(pool.data() + c.value, c.length);
    }
}

QString Result::text(qint64 row, int column) const
{
    const Cell& c = cell(row, column);
    if (c.type == SQLITE_NULL)
        return {};
    const Kind kind = columns[size_t(column)].kind;
    // Anything but zero is yes, so both 1 and -1 show as "Sì". Text that is no number is shown as
    // it stands.
    if (kind == Kind::YesNo && column > 0) {
        bool on = false;
        if (c.type == SQLITE_INTEGER)
            on = c.value != 0;
        else if (c.type == SQLITE_FLOAT)
            on = std::bit_cast<double>(c.value) != 0.0;
        else if (const auto n = plat::parseNumber(rawText(c)))
            on = *n != 0.0;
        else
            return rawText(c);
        return on ? QStringLiteral("Sì") : QStringLiteral("No");
    }
    if (c.type == SQLITE_TEXT && (kind == Kind::Date || (kind == Kind::Computed && looksIsoDate(c))))
        return plat::displayDate(rawText(c));
    return rawText(c);
}

QStringList Result::rowTexts(qint64 row) const
{
    QStringList cells;
    cells.reserve(qsizetype(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c)
        cells.append(text(row, c));
    return cells;
}

bool Result::looksIsoDate(const Cell& c) const
{
    // The two lengths are "2024-03-15" and "2024-03-15 10:30:00". Checking them first keeps the
    // positions read below inside this value's slice of the pool.
    if (c.length != 10 && c.length != 19)
        return false;
    const char* p = pool.data() + c.value;
    return p[4] == '-' && p[7] == '-' && (c.length == 10 || p[10] == ' ' || p[10] == 'T');
}

Stamp stampOf(sqlite3* db)
{
    // Both versions read by one statement: one read of the file's header,
    // and a pair that belongs together.
    Stamp stamp{sqlite3_total_changes64(db), -1, -1};
    const KeptStatement st(db, "select data_version, schema_version from pragma_data_version, pragma_schema_version");
    // If the read fails, both versions stay -1, which reuse and PageName take as state unknown.
    if (st.get() && sqlite3_step(st.get()) == SQLITE_ROW) {
        stamp.dataVersion = sqlite3_column_int64(st.get(), 0);
        stamp.schemaVersion = sqlite3_column_int64(st.get(), 1);
    }
    return stamp;
}

bool dependsOnTheMoment(const QByteArray& sql)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(now|date|time|datetime|julianday|strftime|unixepoch|random|randomblob|changes|"
                       "total_changes|last_insert_rowid)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromUtf8(sql)).hasMatch();
}

void noteChanges(sqlite3* db, Result& r)
{
    noteChanges(r, stampOf(db));
}

void noteChanges(Result& r, const Stamp& now)
{
    // The rows held stay; only the count is dropped, so complete() turns false until the rows are
    // counted again.
    if (now != r.stamp) {
        r.rows = -1;
        r.stamp = now;
    }
}

} // namespace detail

Result& DataAccess::Private::openResult() const
{
    if (!hasResult)
        plat::raise(plat::ErrNoObject);
    if (!result || !result->open)
        raiseClosed();
    return *result;
}

QString DataAccess::PageName(const QString& SQL, qint64 Start, qint64 Length) const
{
    const QByteArray sql = SQL.toUtf8();
    if (!d->db || d->txActive || dependsOnTheMoment(sql))
        return {};
    const Stamp now = stampOf(d->db);
    if (now.dataVersion < 0 || now.schemaVersion < 0)
        return {};
    // SQL goes in last: each arg() fills the lowest marker left, so a "%5" inside the query would
    // otherwise be replaced by a later value.
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
        .arg(d->connectionSerial)
        .arg(now.ownChanges)
        .arg(now.dataVersion)
        .arg(now.schemaVersion)
        .arg(Start)
        .arg(Length)
        .arg(SQL);
}

std::shared_ptr<Result> DataAccess::Private::reuse(const QByteArray& sql)
{
    if (txActive || dependsOnTheMoment(sql))
        return {};
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if ((*it)->sql != sql || !(*it)->binds.isEmpty())
            continue;
        std::shared_ptr<Result> r = *it;
        // Taken out before the check, so a stale result is dropped and a current one returns at
        // the front. The iterator is invalid from here on, and both paths below return.
        kept.erase(it);
        const Stamp now = stampOf(db);
        if (now != r->stamp || now.dataVersion < 0 || now.schemaVersion < 0)
            return {};
        kept.insert(kept.begin(), r);
        return r;
    }
    return {};
}

void DataAccess::Private::keep(const std::shared_ptr<Result>& r)
{
    kept.insert(kept.begin(), r);
    // The ninth result pushes out the one used longest ago; if it is still the current result, its
    // shared pointer keeps it alive.
    if (kept.size() > kKeptResults)
        kept.pop_back();
}

} // namespace Datovia
