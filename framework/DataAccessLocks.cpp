#include "framework/DataAccessPrivate.h"

#include "framework/DatabaseFile.h"
#include "framework/DbRecordset.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <cerrno>
#include <csignal>

namespace Datovia {

using namespace detail;

namespace detail {

// Who runs where: a lock names its program, and each running program
// keeps a heartbeat row beating; a lock whose program has ended (no
// heartbeat, one that has stopped, or a dead process on this workstation)
// is cleared.
namespace locks {

int g_beatMs = 20000;
int g_staleSeconds = 90;
// Whether this program has written its heartbeat row since it last took
// it away.
bool g_rowWritten = false;

ProgramId thisProgram()
{
    static ProgramId id;
    if (id.program.isEmpty()) {
        id.workstation = QSysInfo::machineHostName();
        id.process = QCoreApplication::applicationPid();
        // The process number alone can come back for another program.
        id.program = QStringLiteral("%1/%2/%3")
                         .arg(id.workstation)
                         .arg(id.process)
                         .arg(QDateTime::currentMSecsSinceEpoch());
    }
    return id;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Databases delivered before locks named their program get the columns.
void ensureColumns(sqlite3* db)
{
    sqlite3_exec(db, "ALTER TABLE ID ADD COLUMN Postazione TEXT(255) COLLATE NOCASE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "ALTER TABLE ID ADD COLUMN Programma TEXT(255) COLLATE NOCASE", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS Programmi (Programma TEXT(255) COLLATE NOCASE NOT NULL UNIQUE, "
                 "Postazione TEXT(255) COLLATE NOCASE, Processo LONG, Battito TEXT(30))",
                 nullptr, nullptr, nullptr);
}

int beat(sqlite3* db)
{
    const ProgramId self = thisProgram();
    g_rowWritten = true;
    return runAll(db,
           QByteArrayLiteral("INSERT OR REPLACE INTO Programmi (Programma,Postazione,Processo,Battito) "
                             "VALUES (?,?,?,?);"),
           {self.program, self.workstation, QString::number(self.process), nowText()});
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Each workstation keeps its own clock, and another one's may be minutes
// off: a heartbeat is never read as a time here. It counts as stopped once
// this program has watched it stay the same for the lock timeout, by a
// clock of its own that only moves forward.
bool heartStopped(const QString& program, const QString& beat)
{
    struct Watched {
        QString beat;
        qint64 since;
    };
    static QHash<QString, Watched> watched;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const auto it = watched.constFind(program);
    if (it == watched.constEnd() || it->beat != beat) {
        watched.insert(program, {beat, now});
        return false;
    }
    return now - it->since > qint64(g_staleSeconds) * 1000;
}

// Removes the lock of key when the program that took it has ended.
bool clearIfOrphaned(sqlite3* db, const QString& key)
{
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT ID.Programma, ID.Postazione, P.Processo, P.Battito FROM ID LEFT JOIN Programmi P "
                      "ON P.Programma = ID.Programma WHERE ID.Lock = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    bool orphaned = false;
    QString program;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        };
        program = text(0);
        const QString workstation = text(1);
        const bool known = sqlite3_column_type(st, 2) != SQLITE_NULL;
        // A lock without a program (taken before locks named one) and this
        // program's own locks are never cleared here.
        if (program.isEmpty() || program == thisProgram().program)
            orphaned = false;
        else if (!known || heartStopped(program, text(3)))
            orphaned = true;
        else if (workstation == thisProgram().workstation && !processAlive(sqlite3_column_int64(st, 2)))
            orphaned = true;
    }
    sqlite3_finalize(st);
    if (!orphaned)
        return false;
    return runAll(db, QByteArrayLiteral("DELETE FROM ID WHERE Lock=? AND Programma=?;"), {key, program}) ==
               SQLITE_OK &&
           sqlite3_changes(db) > 0;
}

namespace {

// Takes this program's heartbeat row away, on a connection of its own that
// holds nothing (the program has let go of the database), waiting at most
// waitMs for another workstation; a database busy with a restore keeps it,
// and the restore tells it by its process. The engine's code (SQLITE_OK:
// the row is gone).
int removeRow(const QString& path, int waitMs = 500)
{
    if (!g_rowWritten)
        return SQLITE_OK;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, waitMs);
        rc = runAll(db, QByteArrayLiteral("DELETE FROM Programmi WHERE Programma=?;"), {thisProgram().program});
        if (rc == SQLITE_OK)
            g_rowWritten = false;
    }
    sqlite3_close(db);
    return rc;
}

} // namespace

// Keeps this program's heartbeat fresh while it is connected, on a
// connection of its own; the row goes when the program lets go of the
// database or ends normally. Each beat also checks that the side file
// this program holds is still the database's (DatabaseFile.h).
class Heart : public QObject {
public:
    Heart(const QString& path, QObject* parent)
        : QObject(parent)
        , m_path(path)
    {
        m_timer.setInterval(g_beatMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { beatNow(); });
        m_timer.start();
        // The first beat once the connection is made: a restore started a
        // moment later already sees it.
        QTimer::singleShot(0, this, [this] { beatNow(); });
    }
    ~Heart() override { removeRow(m_path); }
    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    // The beat runs on the window's thread: while another statement (long
    // work here, or another workstation's write) holds the database it
    // never waits, which would hold the window, but is tried again a
    // second later, until it gets through.
    void beatNow()
    {
        recheckHolds();
        if (!usingDatabase(m_path))
            return;
        int rc = SQLITE_OK;
        // An upgrade holds the database: the beat waits for its end.
        if (upgradeUnderWay()) {
            rc = SQLITE_BUSY;
        } else {
            try {
                // Never into a database being restored.
                const UsingDatabase using_(m_path);
                if (!using_.ok)
                    return;
                Handle db(openFile(m_path, false, 0));
                rc = beat(db.get());
            } catch (const plat::RuntimeError& e) {
                // Opening reads the schema, which a write under way keeps
                // out as well.
                rc = e.number() - plat::ErrDatabase;
            } catch (...) {
                rc = SQLITE_ERROR;
            }
        }
        if (((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) && !m_retrying) {
            m_retrying = true;
            QTimer::singleShot(1000, this, [this] {
                m_retrying = false;
                beatNow();
            });
        }
    }

    // The program has let go of the database: its row goes, without
    // waiting on the window's thread; kept out, it is tried again a second
    // later, unless the program has connected again meanwhile.
    void rest()
    {
        const int rc = removeRow(m_path, 0);
        if (((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) || m_resting)
            return;
        m_resting = true;
        QTimer::singleShot(1000, this, [this] {
            m_resting = false;
            if (!usingDatabase(m_path))
                rest();
        });
    }

private:
    QString m_path;
    QTimer m_timer;
    bool m_retrying = false;
    bool m_resting = false;
};

QPointer<Heart>& theHeart()
{
    static QPointer<Heart> heart;
    return heart;
}

// One heart per program, living as long as its application object; it
// beats for the database connected last.
void startHeart(const QString& path)
{
    QPointer<Heart>& heart = theHeart();
    if (!heart) {
        if (QCoreApplication::instance())
            heart = new Heart(path, QCoreApplication::instance());
        return;
    }
    if (dbfile::realPath(heart->path()) != dbfile::realPath(path)) {
        removeRow(heart->path());
        heart->setPath(path);
    } else if (g_rowWritten) {
        return;
    }
    // Connected (again): announced at once.
    QTimer::singleShot(0, heart.data(), [h = heart] {
        if (h)
            h->beatNow();
    });
}

void restHeart(const QString& path)
{
    const QPointer<Heart>& heart = theHeart();
    if (heart && dbfile::realPath(heart->path()) == dbfile::realPath(path))
        heart->rest();
}

} // namespace locks

} // namespace detail

void DataAccess::setLockTimeout(int seconds)
{
    locks::g_staleSeconds = seconds;
}

void DataAccess::setHeartbeatInterval(int milliseconds)
{
    locks::g_beatMs = milliseconds;
    if (locks::theHeart())
        locks::theHeart()->setInterval(milliseconds);
}

void DataAccess::heartbeatNow()
{
    if (locks::theHeart())
        locks::theHeart()->beatNow();
}

QString DataAccess::LockRecord(QVariant& UserName, QVariant& TableName, QVariant& ID, QVariant& DateTime)
{
    const QString user = DbRecordset::valueText(UserName);
    UserName = user;
    const QString table = DbRecordset::valueText(TableName);
    TableName = table;
    const QString id = DbRecordset::valueText(ID);
    ID = id;
    const QString when = DbRecordset::valueText(DateTime);
    DateTime = when;

    sqlite3* db = d->connection();
    const QString key = table + id;
    const QByteArray query = QByteArrayLiteral("select * from ID where Lock=?;");
    d->closeResult();
    d->result = std::make_shared<Result>();
    materialise(db, *d->result, query, {key});
    locks::ensureColumns(db);
    locks::beat(db);
    const ProgramId self = locks::thisProgram();
    const auto insert = [&] {
        return runAll(db,
                      QByteArrayLiteral(
                          "INSERT INTO ID (Lock,UserName,[Date],Postazione,Programma) VALUES (?,?,?,?,?);"),
                      {key, user, when, self.workstation, self.program});
    };
    // The unique key decides: of two workstations inserting the same key
    // at once, exactly one succeeds. A lock left by a program that has
    // ended is cleared first.
    int rc = insert();
    int code = sqlite3_extended_errcode(db);
    if (rc != SQLITE_OK && (code & 0xff) == SQLITE_CONSTRAINT && locks::clearIfOrphaned(db, key)) {
        rc = insert();
        code = sqlite3_extended_errcode(db);
    }
    if (rc == SQLITE_OK)
        return QStringLiteral("0");
    if ((code & 0xff) != SQLITE_CONSTRAINT)
        raiseDb(db);
    materialise(db, *d->result, query, {key});
    const Result& r = *d->result;
    QString holder, workstation;
    for (int c = 0; c < int(r.columns.size()) && r.held > 0; ++c) {
        const QString& name = r.columns[size_t(c)].name;
        if (name.compare(QLatin1String("UserName"), Qt::CaseInsensitive) == 0)
            holder = r.rawText(r.cell(0, c));
        else if (name.compare(QLatin1String("Postazione"), Qt::CaseInsensitive) == 0)
            workstation = r.rawText(r.cell(0, c));
    }
    // Several workstations may run under one login: the other one is named.
    if (!workstation.isEmpty() && workstation.compare(self.workstation, Qt::CaseInsensitive) != 0)
        holder += QStringLiteral(" sulla postazione ") + workstation;
    return QStringLiteral("Il record selezionato è bloccato dall'utente ") + holder;
}

QString DataAccess::LockRecord(const QVariant& UserName, const QVariant& TableName, const QVariant& ID,
                               const QVariant& DateTime)
{
    QVariant u = UserName, t = TableName, i = ID, w = DateTime;
    return LockRecord(u, t, i, w);
}

void DataAccess::UnLockRecord(const QVariant& TableName, const QVariant& ID)
{
    const QString key = DbRecordset::valueText(TableName) + DbRecordset::valueText(ID);
    runOrRaise(d->connection(), QByteArrayLiteral("DELETE FROM ID WHERE Lock=?;"), {key});
}

} // namespace Datovia
