#include "framework/access/DataAccessPrivate.h"

#include "framework/access/Texts.h"
#include "framework/access/JetSql.h"
#include "framework/access/RowStream.h"
#include "platform/text/Italian.h"
#include "platform/work/BusyWait.h"
#include "platform/work/LongWork.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

#include <cmath>
#include <cstring>

namespace Datovia {

using namespace detail;

namespace detail {

namespace {

// Marks the text of a kept statement, so that no other statement of the
// connection is ever taken for one.
constexpr char kKeptMark[] = "/*kept*/ ";
constexpr int kMostKept = 16;

bool isKept(sqlite3_stmt* st)
{
    const char* text = sqlite3_sql(st);
    return text && std::strncmp(text, kKeptMark, sizeof kKeptMark - 1) == 0;
}

} // namespace

KeptStatement::KeptStatement(sqlite3* db, const QByteArray& sql)
{
    const QByteArray text = kKeptMark + sql;
    int kept = 0;
    sqlite3_stmt* spare = nullptr;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        if (!isKept(st))
            continue;
        ++kept;
        // One in use (a read within a read) is never given out twice.
        if (sqlite3_stmt_busy(st))
            continue;
        if (std::strcmp(sqlite3_sql(st), text.constData()) == 0) {
            m_st = st;
            return;
        }
        spare = st;
    }
    if (kept >= kMostKept && spare)
        sqlite3_finalize(spare);
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_st, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }
}

KeptStatement::~KeptStatement()
{
    if (m_st) {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
}

void dropKept(sqlite3* db)
{
    sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr);
    while (st) {
        sqlite3_stmt* next = sqlite3_next_stmt(db, st);
        if (isKept(st))
            sqlite3_finalize(st);
        st = next;
    }
}

void closeConnection(sqlite3* db)
{
    if (!db)
        return;
    dropKept(db);
    sqlite3_close_v2(db);
    releaseHeldBy(db);
}

// Runs every statement of a text; returns the engine's code.
int runAll(sqlite3* db, const QByteArray& sql, const QStringList& binds)
{
    const char* tail = sql.constData();
    const char* end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &st, &tail);
        if (rc != SQLITE_OK)
            return rc;
        if (!st)
            break; // only blanks or a trailing ";" left
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray b = binds[i].toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}

namespace {
thread_local QStringList t_unsaved;
} // namespace

EngineError unsaved(EngineError error)
{
    if (plat::isBusyError(plat::ErrDatabase + error.code))
        error.text += QLatin1Char('\n') + (t_unsaved.isEmpty()
                                               ? QStringLiteral("Le modifiche non sono state salvate.")
                                               : t_unsaved.last());
    return error;
}

void runOrRaise(sqlite3* db, const QByteArray& sql, const QStringList& binds)
{
    if (runAll(db, sql, binds) != SQLITE_OK)
        raiseDb(db);
}

} // namespace detail

// A statement in its own transaction, or joining the open one. Every
// failure (begin, statement, commit, or no row where one was due) is
// shown, rolls the action back and returns false.
bool DataAccess::Private::statement(const QByteArray& sql, const Missing* missing)
{
    changed = 0;
    if (txActive && txFailed)
        return false; // the action already failed and was rolled back
    const bool own = !txActive;
    int rc = SQLITE_OK;
    if (own)
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const qint64 before = sqlite3_total_changes64(db);
        rc = runAll(db, sql);
        changed = sqlite3_total_changes64(db) - before;
    }
    if (rc == SQLITE_OK && missing && changed == 0) {
        fail(own);
        plat::MsgBox(missing->text, plat::vbCritical, missing->title);
        return false;
    }
    if (rc == SQLITE_OK && own) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            plat::writeCommitted();
    }
    if (rc == SQLITE_OK)
        return true;
    const EngineError error = lastError(db);
    // Work the user stopped is undone without a word: he asked for it.
    const bool stopped = (rc & 0xff) == SQLITE_INTERRUPT && plat::LongWork::current() &&
                         plat::LongWork::current()->stopped();
    changed = 0;
    fail(own);
    if (!stopped)
        showError(unsaved(error));
    return false;
}

void DataAccess::Private::fail(bool own)
{
    rollbackAll();
    if (!own)
        txFailed = true;
}

bool DataAccess::Execute(const QString& SQL, bool Query)
{
    sqlite3* db = d->connection();
    d->closeResult();
    const QByteArray sql = jet::translate(SQL).toUtf8();
    if (Query) {
        if (std::shared_ptr<Result> kept = d->reuse(sql)) {
            kept->open = true;
            d->result = kept;
            return true;
        }
        auto r = std::make_shared<Result>();
        materialise(db, *r, sql, {}, kWindowRows + 1);
        d->result = r;
        d->keep(r);
        return true;
    }
    return d->statement(sql, nullptr);
}

bool DataAccess::ExecuteRecord(const QString& SQL, const QString& Title, const QString& Missing)
{
    d->connection();
    d->closeResult();
    const Private::Missing missing{Title, Missing.isEmpty() ? QString::fromUtf8(kRecordGone) : Missing};
    return d->statement(jet::translate(SQL).toUtf8(), &missing);
}

qint64 DataAccess::RowsChanged() const
{
    return d->changed;
}

void DataAccess::SetDBPassword(const QVariant&, const QVariant&, const QVariant&)
{
    plat::raise(plat::ErrNotSupported,
                QStringLiteral("Il database incorporato non ha una password: impossibile cambiarla."));
}

QString DataAccess::ToSql(QString& SqlStr)
{
    qsizetype p = SqlStr.indexOf(QLatin1Char('\''));
    while (p >= 0) {
        SqlStr.insert(p, QLatin1Char('\''));
        p = SqlStr.indexOf(QLatin1Char('\''), p + 2);
    }
    return SqlStr;
}

QString DataAccess::ToSql(const QString& SqlStr)
{
    return quote(SqlStr);
}

QString DataAccess::quote(const QString& text)
{
    QString copy = text;
    copy.replace(QLatin1Char('\''), QStringLiteral("''"));
    return copy;
}

QString DataAccess::numberLiteral(const QString& text)
{
    const auto stored = plat::storedNumber(text);
    if (!stored)
        return QLatin1Char('\'') + quote(text) + QLatin1Char('\'');
    if (stored->isNull())
        return QStringLiteral("NULL");
    return numberLiteral(stored->toDouble());
}

QString DataAccess::numberLiteral(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    // Bracketed: after a minus sign a negative never makes "--", which
    // would turn the rest of the statement into a comment.
    const QString digits = QString::number(value, 'g', 17);
    return value < 0 ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
}

qint64 DataAccess::LastInsertId() const
{
    return sqlite3_last_insert_rowid(d->connection());
}

bool DataAccess::inTransaction() const
{
    return d->txActive;
}

QList<QStringList> DataAccess::ReadAll(const QString& SQL)
{
    RowStream stream(*this, SQL);
    QList<QStringList> rows;
    while (stream.read(kWindowRows)) {
        if (!plat::LongWork::keepGoing())
            break;
        for (qint64 row = 0; row < stream.count(); ++row)
            rows.append(stream.rowTexts(row));
    }
    // Cut short by the user: no part of a result passes for all of it.
    if (stream.interrupted() || stream.count() > 0)
        plat::raise(plat::ErrDatabase + SQLITE_INTERRUPT, errorText(SQLITE_INTERRUPT, QStringLiteral("interrupted")));
    return rows;
}

QVariant DataAccess::ReadValue(const QString& SQL)
{
    return ReadValues(SQL).value(0);
}

// The current row of st as stored: Null, an integer, a real, a text.
static QVariantList storedRow(sqlite3_stmt* st)
{
    QVariantList values;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: values << qint64(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: values << sqlite3_column_double(st, c); break;
        case SQLITE_NULL: values << QVariant(); break;
        default:
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                        sqlite3_column_bytes(st, c));
        }
    }
    return values;
}

QList<QVariantList> DataAccess::ReadValueRows(const QString& SQL, qint64 Limit)
{
    sqlite3* db = d->connection();
    const QByteArray sql = jet::translate(SQL).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        raiseDb(db);
    }
    QList<QVariantList> rows;
    int rc = SQLITE_DONE;
    while ((Limit < 0 || rows.size() < Limit) && (rc = sqlite3_step(st)) == SQLITE_ROW)
        rows << storedRow(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raiseDb(db);
    return rows;
}

QVariantList DataAccess::ReadValues(const QString& SQL)
{
    return ReadValueRows(SQL, 1).value(0);
}

bool DataAccess::HasColumn(const QString& Table, const QString& Column)
{
    sqlite3* db = d->connection();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", -1, &st,
                           nullptr) != SQLITE_OK)
        raiseDb(db);
    const QByteArray table = Table.toUtf8(), column = Column.toUtf8();
    sqlite3_bind_text(st, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, column.constData(), int(column.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // A schema that could not be read says nothing of the column.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raiseDb(db);
    return rc == SQLITE_ROW;
}

QStringList DataAccess::TableColumns(const QString& Table)
{
    // A statement that reads no row names the columns; lighter than the
    // table_info pragma, which builds a virtual table each time. It is
    // stepped: only then is the schema read where another workstation
    // changed it since this connection last read it.
    sqlite3* db = d->connection();
    QString name = Table;
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    const QByteArray sql = "SELECT * FROM \"" + name.toUtf8().replace('"', "\"\"") + "\" LIMIT 0";
    sqlite3_stmt* st = nullptr;
    QStringList names;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK && st) {
        rc = sqlite3_step(st);
        for (int c = 0; rc == SQLITE_DONE && c < sqlite3_column_count(st); ++c)
            names << QString::fromUtf8(sqlite3_column_name(st, c));
    }
    sqlite3_finalize(st);
    // No such table is an answer; a schema that could not be read is not.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && (rc & 0xff) != SQLITE_ERROR)
        raiseDb(db);
    return names;
}

// ---------------------------------------------------------------------------

Unsaved::Unsaved(const QString& what) { detail::t_unsaved.append(what); }
Unsaved::~Unsaved() { detail::t_unsaved.removeLast(); }
QString Unsaved::current() { return detail::t_unsaved.isEmpty() ? QString() : detail::t_unsaved.last(); }
QString Unsaved::record(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("Il record non è stato salvato.")
                          : QStringLiteral("Il record \"%1\" non è stato salvato.").arg(code);
}

Transaction::Transaction(DataAccess& db)
    : m_db(&db)
{
    auto* p = db.d.get();
    sqlite3* handle = p->connection();
    if (p->txActive) {
        m_owner = false;
        m_serial = p->txSerial;
        return;
    }
    p->txActive = true;
    p->txFailed = false;
    m_serial = ++p->txSerial;
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Nothing of the action may run: its statements and its commit fail.
        const EngineError error = lastError(handle);
        p->txFailed = true;
        showError(unsaved(error));
    }
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

bool Transaction::live() const
{
    const auto* p = m_db->d.get();
    return p->txActive && p->txSerial == m_serial;
}

bool Transaction::failed() const
{
    return m_failed || (!m_done && live() && m_db->d->txFailed);
}

bool Transaction::commit()
{
    if (m_done)
        return !m_failed;
    m_done = true;
    auto* p = m_db->d.get();
    if (!live() || p->txFailed) {
        // Already rolled back (a statement failed, or the connection went).
        if (m_owner && live()) {
            p->rollbackAll();
            p->txActive = false;
        }
        m_failed = true;
        return false;
    }
    if (!m_owner)
        return true; // the outer transaction commits
    p->txActive = false;
    if (sqlite3_exec(p->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const EngineError error = lastError(p->db);
        p->rollbackAll();
        m_failed = true;
        showError(unsaved(error));
        return false;
    }
    plat::writeCommitted();
    return true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    m_failed = true;
    auto* p = m_db->d.get();
    if (!live())
        return;
    p->rollbackAll();
    if (m_owner)
        p->txActive = false;
    else
        p->txFailed = true; // the outer action fails as a whole
}

} // namespace Datovia
