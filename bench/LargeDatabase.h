#pragma once
// A busy laboratory's database, made the same way on every run: 100,000
// customers, 20,000 articles, 50,000 documents with 500,000 lines,
// 1,000,000 stock movements and 200,000 cash rows (four accounts of
// 50,000 over ten years), 20,000 members and 300 events of 60 participants,
// written into a copy of the delivered database.
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QString>
#include <cstdio>

namespace bench {

struct LargeSizes {
    int customers = 100000;
    int articles = 20000;
    int documents = 50000; // 30,001 invoices, the rest other types
    int linesPerDocument = 10;
    int movements = 1000000;
    int cashRows = 200000;
    int members = 20000;
    int events = 300; // over ten years
    int participants = 60; // per event

    // scale times as many of everything (documents keep their lines).
    LargeSizes times(int scale) const
    {
        LargeSizes s = *this;
        s.customers *= scale;
        s.articles *= scale;
        s.documents *= scale;
        s.movements *= scale;
        s.cashRows *= scale;
        s.members *= scale;
        s.events *= scale;
        return s;
    }
};

// The build's delivered database copied to path; says why not on stderr.
inline bool copyDeliveredDatabase(const QString& path)
{
    const QString delivered = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/Iniziali/tessaro.db");
    if (QFile::copy(delivered, path))
        return true;
    std::fprintf(stderr, "no delivered database at %s\n", qPrintable(delivered));
    return false;
}

// Fills the database at path (the delivered empty one); false on error.
bool makeLargeDatabase(const QString& path, const LargeSizes& sizes = {});

// Where the large databases are kept between runs (BRONTESA_BENCH_CACHE,
// default ~/.cache/brontesa-bench).
QString cacheFolder();

// The database of that scale, made once from the delivered one into the
// cache folder; empty (and why on stdout) when the disk is short.
QString largeDatabase(int scale);

// The database file made the suite's in place of at (the program folder's
// tessaro.db, removed): the program folder's ConnStr.INI names it where it
// is (the suite refuses a link, or a second name, in a database's
// place). False when ConnStr.INI could not be written.
bool placeDatabase(const QString& file, const QString& at);

// The database of that scale made the suite's in place of link (the
// program folder's tessaro.db), its file read once into the system's cache, so that neither
// a screen nor its bare statement finds on the disk what the other found
// in memory, and the indexes this build adds to an older file made, all
// untimed. Returns the cached file; empty as largeDatabase.
QString linkLargeDatabase(int scale, const QString& link);

// The first account's entry as the cash book lists it.
inline const char* kBookAccount = "(Cod. B1) Banca Uno";

} // namespace bench
