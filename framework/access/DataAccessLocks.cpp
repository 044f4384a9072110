#include "framework/access/DataAccessPrivate.h"

#include "framework/access/DatabaseFile.h"
#include "framework/access/Heartbeat.h"
#include "framework/access/DbRecordset.h"
#include "framework/access/RunningPrograms.h"
#include "platform/core/RuntimeError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace Datovia {

using namespace detail;

namespace detail {

// Who runs where: a lock names its program, and each running program
// keeps its record beating in the database's side file (RunningPrograms.h);
// a lock whose program has ended (its record stopped or gone for the lock
// timeout, or a dead process on this workstation) is cleared.
namespace locks {

std::atomic<int> g_beatMs{20000};
int g_staleSeconds = 90;
// Whether this program has written its record since it last took it
// away.
std::atomic<bool> g_rowWritten{false};

ProgramId thisProgram()
{
    static const ProgramId id = [] {
        ProgramId made;
        made.workstation = QSysInfo::machineHostName();
        made.process = QCoreApplication::applicationPid();
        // The process number alone can come back for another program.
        made.program = QStringLiteral("%1/%2/%3")
                           .arg(made.workstation)
                           .arg(made.process)
                           .arg(QDateTime::currentMSecsSinceEpoch());
        return made;
    }();
    return id;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Databases delivered before locks named their program get the columns.
void ensureColumns(sqlite3* db)
{
    sqlite3_exec(db, "ALTER TABLE ID ADD COLUMN Postazione TEXT(255) COLLATE NOCASE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "ALTER TABLE ID ADD COLUMN Programma TEXT(255) COLLATE NOCASE", nullptr, nullptr, nullptr);
}

bool beat(const QString& database)
{
    const ProgramId self = thisProgram();
    g_rowWritten = true;
    return running::write(database, {self.program, self.workstation, self.process, nowText()});
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Each workstation keeps its own clock, and another one's may be minutes
// off: a heartbeat is never read as a time here. It counts as stopped once
// this program has watched it stay the same (or stay missing: beat empty)
// for the lock timeout, by a clock of its own that only moves forward.
// Watched from the window's thread and the heart's.
bool heartStopped(const QString& program, const QString& beat)
{
    struct Watched {
        QString beat;
        qint64 since;
    };
    static std::mutex one;
    const std::lock_guard<std::mutex> hold(one);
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

// The process a program's name gives ("workstation/process/moment"), or 0.
qint64 processOf(const QString& program)
{
    const QStringList parts = program.split(QLatin1Char('/'));
    return parts.size() >= 3 ? parts[parts.size() - 2].toLongLong() : 0;
}

// Whether the program named by a lock has ended: its process gone on this
// workstation, or its record stopped or missing for the lock timeout. A
// record lost or torn is written again at the program's next beat, well
// within the timeout, so it never costs the program its locks.
bool programEnded(const QString& database, const QString& program, const QString& workstation)
{
    const QList<running::Record> records = running::read(database);
    for (const running::Record& r : records)
        if (r.program == program)
            return heartStopped(program, r.beat) ||
                   (r.workstation == thisProgram().workstation && !processAlive(r.process));
    if (workstation == thisProgram().workstation && processOf(program) > 0 && !processAlive(processOf(program)))
        return true;
    return heartStopped(program, QString());
}

// Removes the lock of key when the program that took it has ended.
bool clearIfOrphaned(sqlite3* db, const QString& key)
{
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT Programma, Postazione FROM ID WHERE Lock = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    QString program, workstation;
    if (sqlite3_step(st) == SQLITE_ROW) {
        program = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        workstation = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    // A lock without a program (taken before locks named one) and this
    // program's own locks are never cleared here.
    const bool orphaned = !program.isEmpty() && program != thisProgram().program &&
                          programEnded(QString::fromUtf8(sqlite3_db_filename(db, "main")), program, workstation);
    if (!orphaned)
        return false;
    return runAll(db, QByteArrayLiteral("DELETE FROM ID WHERE Lock=? AND Programma=?;"), {key, program}) ==
               SQLITE_OK &&
           sqlite3_changes(db) > 0;
}

namespace {

// Takes this program's record away from path's side file.
void removeRow(const QString& path)
{
    if (!g_rowWritten)
        return;
    running::remove(path, thisProgram().program);
    g_rowWritten = false;
}

std::mutex& seamMutex()
{
    static std::mutex m;
    return m;
}
DataAccess::BeatSeam& beatSeam()
{
    static DataAccess::BeatSeam seam;
    return seam;
}

// One beat: the programs of this workstation that ended, and those of
// others stopped for the lock timeout, lose their records; this program's
// is written.
bool beatOn(const QString& path)
{
    running::sweep(path, [](const running::Record& r) {
        return r.program != thisProgram().program && heartStopped(r.program, r.beat);
    });
    DataAccess::BeatSeam seam;
    {
        const std::lock_guard<std::mutex> hold(seamMutex());
        seam = beatSeam();
    }
    if (seam)
        seam();
    return beat(path);
}

} // namespace

// Keeps this program's record fresh while it is connected, from a thread
// of its own: its write, however slow a network share answers, never stops
// the window. The record goes when the program lets go of the database or
// ends. Each beat also checks that the side file this program holds is
// still the database's (DatabaseFile.h). Every member runs on the heart's
// thread.
class Heart : public QObject {
public:
    explicit Heart(const QString& path)
        : m_path(path)
    {
    }

    // The program has connected (again) to path: announced at once.
    void connected(const QString& path)
    {
        if (dbfile::realPath(m_path) != dbfile::realPath(path)) {
            removeRow(m_path);
            m_path = path;
        } else if (g_rowWritten) {
            return;
        }
        beatNow();
    }

    void beatNow()
    {
        recheckHolds();
        if (!usingDatabase(m_path))
            return;
        // Never into a database being restored.
        const UsingDatabase using_(m_path);
        if (using_.ok)
            beatOn(m_path);
    }

    // The program has let go of the database: its record goes.
    void rest(const QString& path)
    {
        if (dbfile::realPath(m_path) == dbfile::realPath(path))
            removeRow(m_path);
    }

    // The program ends: its record goes.
    void end()
    {
        if (!g_rowWritten)
            return;
        // Connections kept for the next screen serve nobody now.
        closeIdle();
        removeRow(m_path);
    }

private:
    QString m_path;
};

namespace {

// The heart and its thread, living as long as the application object
// (ended just before it).
class Beating : public QObject {
public:
    Beating(const QString& path, QObject* app)
        : QObject(app)
        , m_heart(new Heart(path))
    {
        m_thread.setObjectName(QStringLiteral("Battito"));
        m_thread.start();
        // With no thread to be had the heart beats on the window's thread:
        // a beat never waits for another workstation, and the program
        // still ends when its window closes.
        if (m_thread.isRunning())
            m_heart->moveToThread(&m_thread);
        else
            qWarning("Brontesa: nessun thread per il battito del programma; il battito gira nella finestra.");
        // The first beat once the connection is made: a restore started a
        // moment later already sees it.
        later([](Heart* h) { h->beatNow(); });
        m_timer.setInterval(g_beatMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { post([](Heart* h) { h->beatNow(); }); });
        m_timer.start();
        // Ended while the application object is whole: later, no event
        // would reach the heart's thread any more.
        qAddPostRoutine(endBeating);
    }
    ~Beating() override
    {
        qRemovePostRoutine(endBeating);
        Heart* heart = m_heart;
        current() = nullptr;
        const auto ending = [heart] {
            heart->end();
            delete heart;
        };
        if (!m_thread.isRunning()) {
            ending();
            return;
        }
        QMetaObject::invokeMethod(heart, ending, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Runs f on the heart's thread.
    template <typename F>
    void post(F f)
    {
        Heart* heart = m_heart;
        ++asked();
        QMetaObject::invokeMethod(
            heart,
            [heart, f] {
                f(heart);
                ++done();
            },
            Qt::QueuedConnection);
    }
    static std::atomic<qint64>& asked()
    {
        static std::atomic<qint64> n{0};
        return n;
    }
    static std::atomic<qint64>& done()
    {
        static std::atomic<qint64> n{0};
        return n;
    }

    // The same once the window's events turn: the heart's timing is the
    // window's, as when it beat there (a screen's own statements right
    // after its connection go first), only its work is elsewhere.
    // A retry (due) is counted from when the heart asks for it until it is
    // handed over.
    template <typename F>
    void later(F f, int milliseconds = 0, bool retry = false)
    {
        QTimer::singleShot(milliseconds, this, [this, f, retry] {
            post(f);
            if (retry)
                --due();
        });
    }
    // Retries asked for and not yet handed to the heart.
    static std::atomic<qint64>& due()
    {
        static std::atomic<qint64> n{0};
        return n;
    }
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    // Returns once the heart has done what was handed to it.
    void settle()
    {
        if (m_thread.isRunning())
            QMetaObject::invokeMethod(m_heart, [] {}, Qt::BlockingQueuedConnection);
        else
            QCoreApplication::sendPostedEvents(m_heart);
    }

    static std::atomic<Beating*>& current()
    {
        static std::atomic<Beating*> beating{nullptr};
        return beating;
    }

private:
    static void endBeating() { delete current().load(); }

    Heart* m_heart;
    QThread m_thread;
    QTimer m_timer;
};

} // namespace

// One heart per program; it beats for the database connected last.
void startHeart(const QString& path)
{
    if (Beating* beating = Beating::current()) {
        beating->later([path](Heart* h) { h->connected(path); });
        return;
    }
    if (!QCoreApplication::instance())
        return;
    Beating::current() = new Beating(path, QCoreApplication::instance());
}

void restHeart(const QString& path)
{
    if (Beating* beating = Beating::current())
        QMetaObject::invokeMethod(beating, [beating, path] { beating->later([path](Heart* h) { h->rest(path); }); },
                                  Qt::QueuedConnection);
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
    if (locks::Beating* beating = locks::Beating::current())
        beating->setInterval(milliseconds);
}

void DataAccess::heartbeatNow()
{
    if (locks::Beating* beating = locks::Beating::current())
        beating->post([](locks::Heart* h) { h->beatNow(); });
}

void settleHeartbeat()
{
    // What waits for the window's events is handed over first.
    QElapsedTimer since;
    since.start();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        locks::Beating* beating = locks::Beating::current();
        if (!beating)
            return;
        beating->settle();
        if (locks::Beating::due() == 0 || since.elapsed() > 5000)
            return;
        QThread::msleep(10);
    }
}

namespace {
constexpr int kQuietBeatMs = 24 * 3600 * 1000;
}

QuietHeartbeat::QuietHeartbeat()
    : m_beatMs(locks::g_beatMs)
{
    DataAccess::setHeartbeatInterval(kQuietBeatMs);
    // A folder with no database to connect to has no beat to wait for.
    try {
        DataAccess first;
        first.Connect();
    } catch (...) {
    }
    settleHeartbeat();
}

QuietHeartbeat::~QuietHeartbeat()
{
    settleHeartbeat();
    DataAccess::setHeartbeatInterval(m_beatMs);
}

bool heartbeatSettled()
{
    return locks::Beating::done() == locks::Beating::asked() && locks::Beating::due() == 0;
}

DataAccess::BeatSeam DataAccess::setHeartbeatSeam(BeatSeam seam)
{
    const std::lock_guard<std::mutex> hold(locks::seamMutex());
    return std::exchange(locks::beatSeam(), std::move(seam));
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
    const bool ownCommit = sqlite3_get_autocommit(db) != 0;
    if (ownCommit)
        runOrRaise(db, QByteArrayLiteral("BEGIN IMMEDIATE;"));
    // A refusal is told as the engine gave it, its own commit undone.
    const auto fail = [&] {
        const int code = sqlite3_extended_errcode(db);
        const QString text = lastErrorText(db);
        if (ownCommit && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        plat::raise(plat::ErrDatabase + code, text);
    };
    const auto end = [&] {
        if (ownCommit && !sqlite3_get_autocommit(db) && runAll(db, QByteArrayLiteral("COMMIT;")) != SQLITE_OK)
            fail();
    };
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
    if (rc == SQLITE_OK) {
        end();
        return QStringLiteral("0");
    }
    if ((code & 0xff) != SQLITE_CONSTRAINT)
        fail();
    end();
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
