/*
 * Damages a database file in a named way, so that tests can check how a program meets it. One kind
 * replaces the file with a new database; the others overwrite or shorten it in place, and need at
 * least 4096 bytes to work on.
 */
#include "platform/testing/DamagedFile.h"

#include <QFile>
#include <sqlite3.h>

namespace plat::testing {

QStringList fileDamages()
{
    return {QStringLiteral("zeroed"), QStringLiteral("garbled"), QStringLiteral("half a page"),
            QStringLiteral("schema garbled"), QStringLiteral("no tables")};
}

namespace {

// Bytes that read as nothing the engine knows, the same on every run.
QByteArray garbage(qint64 size)
{
    // A xorshift generator with a fixed seed; the seed must not be zero, or every byte would be
    // zero.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = char(state);
    }
    return bytes;
}

} // namespace

bool damageFile(const QString& path, const QString& damage)
{
    QFile file(path);
    if (damage == QLatin1String("no tables")) {
        if (!file.remove())
            return false;
        sqlite3* db = nullptr;
        // Setting the version makes SQLite write a real first page; opening alone would leave the
        // file empty.
        const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return made;
    }
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    if (size < 4096)
        return false;
    if (damage == QLatin1String("zeroed"))
        return file.write(QByteArray(size, '\0')) == size;
    if (damage == QLatin1String("garbled"))
        return file.write(garbage(size)) == size;
    // Cuts the file to 2048 bytes, inside the first 4096.
    if (damage == QLatin1String("half a page"))
        return file.resize(2048);
    // A file of 12288 bytes keeps its first 4096 and gets 8192 garbled ones.
    if (damage == QLatin1String("pages garbled"))
        return size > 4096 && file.seek(4096) && file.write(garbage(size - 4096)) == size - 4096;
    // SQLite's header is the first 100 bytes; the 3996 after it are garbled.
    if (damage == QLatin1String("schema garbled"))
        return file.seek(100) && file.write(garbage(4096 - 100)) == 4096 - 100;
    return false;
}

} // namespace plat::testing
