// The folder that holds a database, kept since the program first reached
// it: a name there is opened from the kept descriptor once one look at the
// folder's path finds it still leads there, never by opening the folders
// on the way again, however deep it lies; and a path that now leads
// elsewhere (a folder on the way or the folder's own name swapped by a
// member of the group) is still refused, naming the folder swapped.
#include "platform/files/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace {

// Folders opened by this program while counted: every open that asks for
// a folder (the walk of a path opens each folder on the way so).
std::atomic<bool> g_counting{false};
std::atomic<int> g_folderOpens{0};

void counted(int flags)
{
    if (g_counting && (flags & O_DIRECTORY) && (flags & O_TMPFILE) != O_TMPFILE)
        ++g_folderOpens;
}

mode_t modeArgument(int flags, va_list& args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" int openat(int folder, const char* name, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    counted(flags);
    using Fn = int (*)(int, const char*, int, ...);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "openat"));
    return real(folder, name, flags, mode);
}

extern "C" int open(const char* name, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    counted(flags);
    using Fn = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "open"));
    return real(name, flags, mode);
}

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A database with a table to write in, at path.
bool makeDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                      exec(db, "CREATE TABLE Banco (Riga INTEGER)");
    sqlite3_close(db);
    return made;
}

} // namespace

class TstKeptFolder : public QObject {
    Q_OBJECT

private slots:
    void aNameThereOpensNoFolderOnTheWay_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("step");
        for (int depth : {1, 16})
            for (const char* step : {"engine", "open", "status", "create and remove"})
                QTest::addRow("%s, %d folders down", step, depth) << depth << QString::fromLatin1(step);
    }
    void aNameThereOpensNoFolderOnTheWay()
    {
        QFETCH(int, depth);
        QFETCH(QString, step);
        QTemporaryDir dir;
        QString folder = dir.path();
        for (int i = 0; i < depth; ++i)
            folder += QStringLiteral("/c%1").arg(i);
        QVERIFY(QDir().mkpath(folder));
        const QString database = folder + QStringLiteral("/tessaro.db");
        QVERIFY(makeDatabase(database));
        QCOMPARE(fileNamed(database), database);
        const QByteArray engine = QFile::encodeName(engineName(database));
        // Reached once, as the program's first connection does.
        QCOMPARE(nameProblem(database), QString());

        g_folderOpens = 0;
        g_counting = true;
        bool done = true;
        for (int i = 0; i < 3; ++i) {
            if (step == QLatin1String("engine")) {
                sqlite3* db = nullptr;
                done = done && sqlite3_open_v2(engine.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                       exec(db, "PRAGMA synchronous=OFF; PRAGMA schema_version; INSERT INTO Banco VALUES (1)");
                sqlite3_close(db);
            } else if (step == QLatin1String("open")) {
                const int fd = openName(database, O_RDONLY);
                done = done && fd >= 0;
                if (fd >= 0)
                    ::close(fd);
            } else if (step == QLatin1String("status")) {
                struct stat st {};
                done = done && statName(database, st) && S_ISREG(st.st_mode);
            } else {
                const QString scrap = folder + QStringLiteral("/scarto");
                const int fd = createFile(scrap);
                done = done && fd >= 0;
                if (fd >= 0)
                    ::close(fd);
                done = done && removeRegular(scrap) == Opened::Ok;
            }
        }
        g_counting = false;
        QVERIFY(done);
        QCOMPARE(g_folderOpens.load(), 0);
    }

    // What the one look must still tell: the kept folder's path leading
    // to another folder, through a folder on the way or its own name. A
    // link on the way that leads to the very folder kept changes nothing
    // (names there are opened from the kept folder); the folder's own name
    // was never a link, and a link there is refused whatever it leads to.
    void aPathLeadingElsewhereIsRefused_data()
    {
        QTest::addColumn<QString>("swapped"); // "above": the folder above the kept one; "own": the kept one's name
        QTest::addColumn<QString>("put");     // what takes its place
        QTest::addColumn<bool>("refused");
        QTest::newRow("above, a link to another") << "above" << "link to another" << true;
        QTest::newRow("above, another renamed in") << "above" << "another renamed" << true;
        QTest::newRow("above, a link to itself renamed") << "above" << "link to itself renamed" << false;
        QTest::newRow("own, a link to another") << "own" << "link to another" << true;
        QTest::newRow("own, another renamed in") << "own" << "another renamed" << true;
        QTest::newRow("own, a link to itself renamed") << "own" << "link to itself renamed" << true;
    }
    void aPathLeadingElsewhereIsRefused()
    {
        QFETCH(QString, swapped);
        QFETCH(QString, put);
        QFETCH(bool, refused);
        QTemporaryDir share, member;
        const QString above = share.filePath(QStringLiteral("sede"));
        const QString folder = above + QStringLiteral("/lab");
        const QString database = folder + QStringLiteral("/tessaro.db");
        QVERIFY(QDir().mkpath(folder));
        // The group's folders: a member may rename what is in them.
        for (const QString& shared : {share.path(), above})
            QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
        QVERIFY(makeDatabase(database));
        // The member's tree, with a database the engine would gladly use.
        const QString theirLab = member.filePath(QStringLiteral("sede/lab"));
        QVERIFY(QDir().mkpath(theirLab));
        QVERIFY(makeDatabase(theirLab + QStringLiteral("/tessaro.db")));
        QCOMPARE(fileNamed(database), database);
        QCOMPARE(nameProblem(database), QString());

        const QString at = swapped == QLatin1String("above") ? above : folder;
        const QString theirs = swapped == QLatin1String("above") ? member.filePath(QStringLiteral("sede")) : theirLab;
        QVERIFY(QFile::rename(at, at + QStringLiteral(".vero")));
        if (put == QLatin1String("link to another"))
            QVERIFY(QFile::link(theirs, at));
        else if (put == QLatin1String("another renamed"))
            QVERIFY(QFile::rename(theirs, at));
        else
            QVERIFY(QFile::link(at + QStringLiteral(".vero"), at));
        // Where the path leads now.
        const QString seen = QFileInfo(folder).canonicalFilePath();
        const QStringList there = entries(seen);
        const QByteArray bytes = bytesOf(seen + QStringLiteral("/tessaro.db"));

        const int fd = openName(database, O_RDWR);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        const int made = createFile(database + QStringLiteral(".postazioni"));
        if (made >= 0)
            ::close(made);
        sqlite3* db = nullptr;
        const bool written = sqlite3_open_v2(QFile::encodeName(engineName(database)).constData(), &db,
                                             SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                             exec(db, "INSERT INTO Banco VALUES (1)");
        sqlite3_close(db);
        if (!refused) {
            // The kept folder itself, reached by the path still.
            QVERIFY(fd >= 0);
            QVERIFY(made >= 0);
            QVERIFY(written);
            QCOMPARE(entries(seen), there + QStringList{QStringLiteral("tessaro.db.postazioni")});
            return;
        }
        QCOMPARE(fd, -1);
        QCOMPARE(error, ESTALE);
        QCOMPARE(made, -1);
        QVERIFY(!written);
        const QString told = folderProblem(folder);
        QVERIFY2(told.contains(at) && told.contains(QStringLiteral("non è più quella controllata all'avvio")),
                 qPrintable(told));
        QCOMPARE(entries(seen), there);
        QCOMPARE(bytesOf(seen + QStringLiteral("/tessaro.db")), bytes);
    }
};

QTEST_MAIN(TstKeptFolder)
#include "tst_kept_folder.moc"
