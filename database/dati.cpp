// brontesa-dati backup COPY [--database FILE] [--timeout SECONDS]
// brontesa-dati restore COPY [--database FILE] [--crea]
//
// The backup and the restore of the laboratory's database, both through
// SQLite, both without questions (a scheduled backup has nobody to answer):
// - backup: one consistent snapshot of the database (waiting a few seconds
//   for another workstation's commit) written under a temporary name beside
//   COPY, checked, synced and only then given COPY's name; an existing COPY
//   is never written over.
// - restore: COPY, read-only and checked first, copied into the database
//   through SQLite in one transaction, so that a journal a crashed program
//   left is rolled back into the old database, where it belongs, and never
//   into the copy; refused while a workstation has the database open; the
//   replaced database is kept aside under a dated name.
// The database is the program folder's tessaro.db unless --database names
// another. Messages in Italian; exit status 0 on success, 1 on a refusal or
// failure (nothing left under COPY's name), 2 on a wrong command line.
#include "framework/DatabaseFile.h"
#include "framework/SchemaSteps.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace dbfile = Datovia::dbfile;

// A refusal or failure, as the user reads it.
struct Failure : std::runtime_error {
    explicit Failure(const QString& text)
        : std::runtime_error(text.toStdString())
    {
    }
};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString engineText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

void open(Connection& c, const QString& name, int flags, const QString& what)
{
    if (sqlite3_open_v2(name.toUtf8().constData(), &c.db, flags, nullptr) != SQLITE_OK) {
        const QString why = c.db ? engineText(c.db) : QStringLiteral("memoria insufficiente");
        c.close();
        throw Failure(QStringLiteral("Impossibile aprire %1: %2.").arg(what, why));
    }
    sqlite3_extended_result_codes(c.db, 1);
}

void syncFile(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw Failure(QStringLiteral("Impossibile scrivere su disco %1: %2.")
                          .arg(shown(path), QString::fromLocal8Bit(std::strerror(error))));
}

// A name given in a folder, on disk too.
void syncFolderOf(const QString& path)
{
    const int dir = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Gives the whole file made under from the name to, never over a file
// that is there.
void giveName(const QString& from, const QString& to)
{
    const QByteArray a = encoded(from), b = encoded(to);
    int rc = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a hard link fails the same way.
        rc = ::link(a.constData(), b.constData());
        if (rc == 0)
            ::unlink(a.constData());
        else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)
            rc = QFileInfo::exists(to) ? (errno = EEXIST, -1) : ::rename(a.constData(), b.constData());
    }
    if (rc != 0)
        throw Failure(QStringLiteral("Impossibile dare il nome %1 al file: %2.")
                          .arg(shown(to), QString::fromLocal8Bit(std::strerror(errno))));
    syncFolderOf(to);
}

// A file made under a temporary name beside its final one, removed
// (with its journal) unless kept.
struct Partial {
    QString path;
    bool kept = false;
    explicit Partial(const QString& final)
        : path(final + QStringLiteral(".%1.parziale").arg(QCoreApplication::applicationPid()))
    {
        QFile::remove(path);
    }
    ~Partial()
    {
        if (!kept) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
        }
    }
};

// Copies the database open on source, in one read transaction, into a new
// file at target: written beside it, checked when asked, synced, then
// named. waitMs: how long another workstation's commit is waited for.
void copyInto(sqlite3* source, const QString& sourceName, const QString& target, int waitMs, bool check)
{
    Partial partial(target);
    {
        Connection out;
        open(out, partial.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, shown(partial.path));
        sqlite3_backup* copy = sqlite3_backup_init(out.db, "main", source, "main");
        if (!copy)
            throw Failure(QStringLiteral("Impossibile copiare %1: %2.").arg(sourceName, engineText(out.db)));
        // All the pages in one step: one snapshot of the database.
        const QDeadlineTimer deadline(waitMs);
        int rc;
        while ((rc = sqlite3_backup_step(copy, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (deadline.hasExpired())
                break;
            QThread::msleep(50);
        }
        sqlite3_backup_finish(copy);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw Failure(QStringLiteral("Il database %1 è rimasto in uso da un'altra postazione per più di %2 "
                                         "secondi: riprovare tra qualche istante.")
                              .arg(sourceName)
                              .arg(waitMs / 1000));
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(out.db) != SQLITE_OK ? sqlite3_extended_errcode(out.db)
                                                                          : sqlite3_extended_errcode(source);
            if ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)
                throw Failure(plat::damagedDatabaseText(sourceName));
            throw Failure(QStringLiteral("Impossibile copiare %1: %2.")
                              .arg(sourceName, QString::fromUtf8(sqlite3_errstr(code))));
        }
        if (check) {
            const QString verdict = dbfile::integrity(out.db);
            if (verdict != QLatin1String("ok"))
                throw Failure(plat::damagedDatabaseText(sourceName) + QStringLiteral(" (") + verdict +
                              QLatin1Char(')'));
        }
    }
    syncFile(partial.path);
    giveName(partial.path, target);
    partial.kept = true;
}

struct Options {
    QString command, copy, database;
    int waitSeconds = 10;
    bool create = false;
};

Options parse(const QStringList& args)
{
    Options o;
    const QString usage = QStringLiteral(
        "Uso: brontesa-dati backup COPIA [--database FILE] [--timeout SECONDI]\n"
        "     brontesa-dati restore COPIA [--database FILE] [--crea]");
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--database") && i + 1 < args.size())
            o.database = args[++i];
        else if (a == QLatin1String("--timeout") && i + 1 < args.size())
            o.waitSeconds = args[++i].toInt();
        else if (a == QLatin1String("--crea"))
            o.create = true;
        else if (a.startsWith(QLatin1String("--")) || (!o.command.isEmpty() && !o.copy.isEmpty()))
            throw std::invalid_argument(usage.toStdString());
        else if (o.command.isEmpty())
            o.command = a;
        else
            o.copy = a;
    }
    if ((o.command != QLatin1String("backup") && o.command != QLatin1String("restore")) || o.copy.isEmpty() ||
        o.waitSeconds < 0)
        throw std::invalid_argument(usage.toStdString());
    if (o.database.isEmpty())
        o.database = plat::programPath(QStringLiteral("tessaro.db"));
    return o;
}

void backup(const Options& o)
{
    const QString db = shown(o.database);
    if (QFileInfo(o.copy).exists() || QFileInfo(o.copy).isSymLink())
        throw Failure(QStringLiteral("La copia %1 esiste già e non viene sovrascritta: indicare un altro nome.")
                          .arg(shown(o.copy)));
    if (!QFileInfo(o.database).isFile())
        throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare che il file esista e che la "
                                     "cartella sia raggiungibile (--database indica un altro file).")
                          .arg(db));
    Connection source;
    // Writable, so that a journal a crashed program left is rolled back
    // before the copy is read; read-only where that is all one may do.
    try {
        open(source, o.database, SQLITE_OPEN_READWRITE, db);
    } catch (const Failure&) {
        open(source, o.database, SQLITE_OPEN_READONLY, db);
    }
    sqlite3_busy_timeout(source.db, o.waitSeconds * 1000);
    copyInto(source.db, db, o.copy, o.waitSeconds * 1000, true);
    std::printf("%s\n", qPrintable(QStringLiteral("Copia di sicurezza di %1 scritta in %2.").arg(db, shown(o.copy))));
}

// Where the replaced database is kept: beside it, named with the moment.
QString asideName(const QString& database)
{
    const QFileInfo f(database);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = f.dir().filePath(f.completeBaseName() + QStringLiteral("-sostituito-") + stamp + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = f.dir().filePath(f.completeBaseName() + QStringLiteral("-sostituito-%1-%2.db").arg(stamp).arg(n));
    return name;
}

// A database whose file SQLite cannot read: kept aside as it is (with a
// journal left beside it, which must never reach the copy), and the copy
// written whole under a temporary name, synced and renamed over it.
// Returns the check of the file put in its place.
QString replaceUnreadable(const QString& database, sqlite3* copy, const QString& aside)
{
    {
        Partial kept(aside);
        if (!QFile::copy(database, kept.path))
            throw Failure(QStringLiteral("Impossibile conservare %1 in %2: il database è rimasto com'era.")
                              .arg(shown(database), shown(aside)));
        syncFile(kept.path);
        giveName(kept.path, aside);
        kept.kept = true;
    }
    Partial whole(database);
    QString verdict;
    {
        Connection out;
        open(out, whole.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, shown(whole.path));
        sqlite3_backup* into = sqlite3_backup_init(out.db, "main", copy, "main");
        const int rc = into ? sqlite3_backup_step(into, -1) : sqlite3_errcode(out.db);
        sqlite3_backup_finish(into);
        if (rc != SQLITE_DONE)
            throw Failure(QStringLiteral("Impossibile ripristinare %1 (%2): il database è rimasto com'era.")
                              .arg(shown(database), QString::fromUtf8(sqlite3_errstr(rc))));
        verdict = dbfile::integrity(out.db);
    }
    syncFile(whole.path);
    const QString journal = database + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::rename(journal, aside + QStringLiteral("-journal")))
        throw Failure(QStringLiteral("Impossibile spostare %1: il database è rimasto com'era.").arg(shown(journal)));
    if (::rename(encoded(whole.path).constData(), encoded(database).constData()) != 0)
        throw Failure(QStringLiteral("Impossibile ripristinare %1 (%2): il database è rimasto com'era.")
                          .arg(shown(database), QString::fromLocal8Bit(std::strerror(errno))));
    whole.kept = true;
    syncFolderOf(database);
    return verdict;
}

void restore(const Options& o)
{
    const QString db = shown(o.database);
    const QString copyName = shown(o.copy);
    if (!QFileInfo(o.copy).isFile())
        throw Failure(QStringLiteral("La copia %1 non è stata trovata.").arg(copyName));
    if (plat::samePath(o.copy, o.database))
        throw Failure(QStringLiteral("La copia %1 è il database stesso: indicare il file della copia di sicurezza.")
                          .arg(copyName));
    // The copy is only read, and read as it is: no lock, no journal of its own.
    Connection copy;
    QString uri = QUrl::fromLocalFile(QFileInfo(o.copy).absoluteFilePath()).toString(QUrl::FullyEncoded);
    open(copy, uri + QStringLiteral("?immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, copyName);
    const QString verdict = dbfile::integrity(copy.db);
    if (verdict != QLatin1String("ok"))
        throw Failure(QStringLiteral("La copia %1 è danneggiata o non è un database (%2): non viene ripristinata; "
                                     "sceglierne un'altra.")
                          .arg(copyName, verdict));
    QString error;
    if (dbfile::keyTables(copy.db, error) < dbfile::kKeyTables)
        throw Failure(QStringLiteral("La copia %1 non è un database di Brontesa 2: non viene ripristinata.")
                          .arg(copyName));
    const int known = Datovia::schema::upgradeSteps().empty() ? 0 : Datovia::schema::upgradeSteps().back().version;
    const int version = Datovia::schema::schemaVersion(copy.db);
    if (version > known)
        throw Failure(QStringLiteral("La copia %1 è di una versione più recente del programma (versione %2 del "
                                     "database, il programma arriva alla %3): aggiornare il programma prima di "
                                     "ripristinarla.")
                          .arg(copyName)
                          .arg(version)
                          .arg(known));
    const bool existed = QFileInfo(o.database).isFile();
    if (!existed && !o.create)
        throw Failure(QStringLiteral("Il database %1 non è stato trovato: verificare che la cartella sia "
                                     "raggiungibile; per crearlo dalla copia aggiungere --crea.")
                          .arg(db));
    // No workstation may have it open: each holds the side file's lock.
    int hold = -1;
    switch (dbfile::takeHold(o.database, true, hold)) {
    case dbfile::Hold::Refused:
        throw Failure(QStringLiteral("Il database %1 è aperto su almeno una postazione (il programma tiene il "
                                     "file %2 finché è collegato): chiudere il programma su ogni postazione e "
                                     "riprovare.")
                          .arg(db, shown(dbfile::holdFile(o.database))));
    case dbfile::Hold::NoFile:
        throw Failure(QStringLiteral("Impossibile creare o aprire il file %1: chiedere i permessi di scrittura "
                                     "sulla cartella del database.")
                          .arg(shown(dbfile::holdFile(o.database))));
    case dbfile::Hold::Taken:
        break;
    }
    struct Release {
        int fd;
        ~Release() { dbfile::releaseHold(fd); }
    } release{hold};

    Connection target;
    open(target, o.database, SQLITE_OPEN_READWRITE | (o.create ? SQLITE_OPEN_CREATE : 0), db);
    sqlite3_busy_timeout(target.db, o.waitSeconds * 1000);
    // Reading it rolls back a journal a crashed program left, into the
    // file it belongs to; the replaced database is then kept as it was.
    QString aside, after;
    const int read = sqlite3_exec(target.db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if ((read & 0xff) == SQLITE_BUSY)
        throw Failure(QStringLiteral("Il database %1 è in uso da un altro programma: chiuderlo e riprovare.").arg(db));
    if (existed)
        aside = asideName(o.database);
    if ((read & 0xff) == SQLITE_NOTADB || (read & 0xff) == SQLITE_CORRUPT) {
        // Not even readable as a database: kept aside byte for byte, and
        // the copy made whole beside it, then put in its place.
        target.close();
        after = replaceUnreadable(o.database, copy.db, aside);
    } else {
        if (existed)
            copyInto(target.db, db, aside, o.waitSeconds * 1000, false);
        sqlite3_backup* into = sqlite3_backup_init(target.db, "main", copy.db, "main");
        if (!into)
            throw Failure(QStringLiteral("Impossibile ripristinare %1: %2.").arg(db, engineText(target.db)));
        const int rc = sqlite3_backup_step(into, -1);
        sqlite3_backup_finish(into);
        if (rc != SQLITE_DONE)
            throw Failure(QStringLiteral("Impossibile ripristinare %1 (%2): il database è rimasto com'era.")
                              .arg(db, QString::fromUtf8(sqlite3_errstr(sqlite3_extended_errcode(target.db)))));
        after = dbfile::integrity(target.db);
    }
    target.close();
    std::printf("%s\n", qPrintable(QStringLiteral("Database %1 ripristinato dalla copia %2.").arg(db, copyName)));
    if (!aside.isEmpty())
        std::printf("%s\n", qPrintable(QStringLiteral("Il database sostituito è conservato in %1: eliminarlo "
                                                      "quando non serve più.")
                                           .arg(shown(aside))));
    if (after != QLatin1String("ok"))
        throw Failure(QStringLiteral("Il controllo del database ripristinato %1 non è riuscito (%2).").arg(db, after));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    try {
        o = parse(app.arguments());
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    try {
        if (o.command == QLatin1String("backup"))
            backup(o);
        else
            restore(o);
    } catch (const Failure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
