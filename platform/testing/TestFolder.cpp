#include "platform/testing/TestFolder.h"

#include "platform/testing/SceneFiles.h"

#include "platform/files/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <sqlite3.h>

namespace plat::testing {

QString deliveredFolder()
{
    const QByteArray env = qgetenv("BRONTESA_DELIVERED_DIR");
    return env.isEmpty() ? QString() : QString::fromLocal8Bit(env);
}

bool copyFile(const QString& from, const QString& to)
{
    // QFile::copy syncs what it wrote: a test's scene needs no durability,
    // and on a slow disk those syncs would spend the test's time.
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            return false;
    return !in.error() && out.setPermissions(in.permissions());
}

bool writeSceneFile(const QString& path, const QByteArray& content)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(content) == content.size();
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        copyFile(source, target);
    }
}

QString deliveredReports()
{
    return QDir(deliveredFolder()).filePath(QStringLiteral("Iniziali/ComponenteStampa/Report"));
}

void TestFolder::addDeliveredReports() const
{
    copyFolder(deliveredReports(), file(QStringLiteral("ComponenteStampa/Report")));
}

void TestFolder::addDeliveredScratch() const
{
    for (const char* name : {"tmp.db", "ComponenteStampa/RPTDATA.db"}) {
        const QString relative = QStringLiteral("Iniziali/") + QString::fromLatin1(name);
        QDir().mkpath(QFileInfo(file(relative)).path());
        copyFile(QDir(deliveredFolder()).filePath(relative), file(relative));
    }
}

namespace {

// A connection a test opens itself waits, as the suite's own do, for
// another connection's short commit (the program's heartbeat writes from
// a thread of its own at any moment) instead of failing at once; one that
// must see a hold at once says so.
int waitForOthers(sqlite3* db, char**, const void*)
{
    sqlite3_busy_timeout(db, 5000);
    return SQLITE_OK;
}

} // namespace

TestFolder::TestFolder(Start start)
{
    static const bool waiting = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(waitForOthers));
        return true;
    }();
    Q_UNUSED(waiting);
    m_oldProgramDir = qgetenv("BRONTESA_PROGRAM_DIR");
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("settings"));
    root.mkpath(QStringLiteral("ComponenteStampa"));
    const QString from = deliveredFolder();
    for (const char* name : {"tessaro.db", "tmp.db", "ComponenteStampa/RPTDATA.db"}) {
        QString src = QDir(from).filePath(QStringLiteral("Iniziali/") + QString::fromLatin1(name));
        if (start == Start::Empty && qstrcmp(name, "tessaro.db") == 0)
            src = QStringLiteral(BRONTESA_EMPTY_DATABASE);
        if (QFile::exists(src))
            copyFile(src, root.filePath(QString::fromLatin1(name)));
    }
    qputenv("BRONTESA_PROGRAM_DIR", m_dir.path().toLocal8Bit());
    plat::setSettingsFolder(settingsFolder());
    // The programs a test starts keep their settings here too, never in
    // the settings of the user who runs the tests.
    m_oldSettingsDir = qgetenv("BRONTESA_SETTINGS_DIR");
    qputenv("BRONTESA_SETTINGS_DIR", settingsFolder().toLocal8Bit());
}

TestFolder::~TestFolder()
{
    // What the programs kept to write at their end would go with the
    // folder: not written, so a test spends no syncs on it.
    plat::dropLaterSettings();
    plat::setSettingsFolder({});
    if (m_oldSettingsDir.isEmpty())
        qunsetenv("BRONTESA_SETTINGS_DIR");
    else
        qputenv("BRONTESA_SETTINGS_DIR", m_oldSettingsDir);
    if (m_oldProgramDir.isEmpty())
        qunsetenv("BRONTESA_PROGRAM_DIR");
    else
        qputenv("BRONTESA_PROGRAM_DIR", m_oldProgramDir);
    // A program's background work may put its database's side file back
    // while the folder goes: what is left goes on a second pass.
    const QString path = m_dir.path();
    if (!m_dir.remove())
        QDir(path).removeRecursively();
}

QString TestFolder::path() const { return m_dir.path(); }

QString TestFolder::file(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

QString TestFolder::sql(const QString& statement) const { return sceneSql(mainDatabase(), statement); }

QString sceneSql(const QString& database, const QString& statement)
{
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        QTest::qFail("cannot open the test database", __FILE__, __LINE__);
        return {};
    }
    // The test's own writes set the scene and need no sync: on a slow disk
    // a sync for each would spend the test's time, while the program's own
    // syncs stay what they are. They lock the database as any write does.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    const QByteArray text = statement.toUtf8();
    const char* tail = text.constData();
    while (tail && *tail) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &st, &tail) != SQLITE_OK) {
            qWarning("fixture SQL failed: %s: %s", sqlite3_errmsg(db), qPrintable(statement));
            QTest::qFail("fixture SQL failed", __FILE__, __LINE__);
            break;
        }
        if (!st)
            break;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (result.isNull() && sqlite3_column_count(st) > 0)
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) {
            qWarning("fixture SQL failed: %s: %s", sqlite3_errmsg(db), qPrintable(statement));
            QTest::qFail("fixture SQL failed", __FILE__, __LINE__);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

namespace {

// The main database for one look, waiting while another connection writes.
struct Opened {
    explicit Opened(const QString& file)
    {
        if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 60000);
            // What a test writes here sets its scene: no sync for it.
            sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        }
    }
    ~Opened() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

} // namespace

QList<QStringList> TestFolder::rows(const QString& query) const
{
    Opened o(mainDatabase());
    QList<QStringList> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(o.db, query.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning("fixture SQL failed: %s", sqlite3_errmsg(o.db));
        QTest::qFail("fixture SQL failed", __FILE__, __LINE__);
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        out << row;
    }
    if (rc != SQLITE_DONE) {
        qWarning("fixture SQL failed: %s", sqlite3_errmsg(o.db));
        QTest::qFail("fixture SQL failed", __FILE__, __LINE__);
    }
    sqlite3_finalize(st);
    return out;
}

bool TestFolder::accepts(const QString& statement) const
{
    Opened o(mainDatabase());
    return sqlite3_exec(o.db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString TestFolder::storedRow(const QString& table, const QString& where) const
{
    const QStringList columns =
        sql(QStringLiteral("select group_concat(name, char(1)) from pragma_table_info('%1')").arg(table))
            .split(QChar(1), Qt::SkipEmptyParts);
    QStringList cells;
    for (const QString& c : columns)
        cells << QStringLiteral("'%1:' || typeof([%2]) || ':' || quote([%2])").arg(c, c);
    return sql(QStringLiteral("select %1 from [%2] where %3 limit 1")
                   .arg(cells.join(QStringLiteral(" || ' | ' || ")), table, where));
}

} // namespace plat::testing
