/*
 * Builds the bench's large databases and points the program at one. linkLargeDatabase gets the
 * file for a scale from largeDatabase, which the first time fills a copy of the delivered database
 * with generated rows; placeDatabase then writes the connection file naming it. Failure travels up
 * as false or an empty path, and a database gets its final name in the cache folder only once it
 * is complete.
 */
#include "bench/LargeDatabase.h"

#include "framework/access/DataAccess.h"
#include "framework/app/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace bench {

namespace {

// Takes several statements separated by semicolons; SQLite stops at the first that fails.
bool exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "generator: %s\n", err);
    // SQLite allocated the message, so it has to be freed by SQLite too.
    sqlite3_free(err);
    return false;
}

// The numbers 1..n as a recursive table k(i).
QString numbers(int n)
{
    // The test comes before the addition, so n is the last row: for n = 3, rows 1 and 2 each add
    // one and row 3 adds none. The first SELECT has no condition, so n = 0 still gives one row.
    return QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) ").arg(n);
}

} // namespace

// Creates no tables, so the file at path must already hold them. Customer and article codes are
// scattered by a prime: with 1000 customers, row 1 gives 7919 % 1000 = 919, and the last six
// characters of '00000919' make CL000919. Codes stay unique while the size is no multiple of the
// prime and at most a million.
bool makeLargeDatabase(const QString& path, const LargeSizes& s)
{
    // The SQL relies on integer division: with 4 lines per document, detail rows 1 to 4 get ndoc 1
    // and row 5 gets 2. Cash rows 4 to 7 share i / 4 = 1, hence one date and the operation
    // 'Uscita', and differ in their bank.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // Every value follows from the row number: the same database each run.
    const QString statements[] = {
        QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"),
        numbers(s.customers) +
            QStringLiteral("INSERT INTO clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, cap, "
                           "località, Nazione) SELECT 'CL' || substr('00000' || ((i * 7919) % %1), -6), "
                           "'Ditta ' || i, 'Cognome' || i, 'Nome' || i, 'Via Roma ' || i, '20100', 'Milano', "
                           "'Italia' FROM k;")
                .arg(s.customers),
        numbers(s.articles) +
            QStringLiteral("INSERT INTO articoli (Codice, Descrizione, giacenza, [Scorta minima], [Scorta massima], "
                           "riordino, [Costo base], [costo altri elementi], Iva) SELECT "
                           "'AR' || substr('00000' || ((i * 7907) % %1), -6), 'Articolo ' || i, i % 100, 5, 80, 10, "
                           "((i * 37) % 5000) / 100.0 + 1, 0.5, 22 FROM k;")
                .arg(s.articles),
        numbers(s.documents) +
            QStringLiteral("INSERT INTO fatture (data, [Tipo di documento], Destinatario, NDOC, CodCliente, "
                           "Percentuale, importo, totale) SELECT date('2015-01-01', '+' || (i % 3650) || ' days'), "
                           "CASE WHEN i <= 30001 THEN 'Fattura' WHEN i % 4 = 0 THEN 'DDT' WHEN i % 4 = 1 THEN "
                           "'Preventivo' WHEN i % 4 = 2 THEN 'Ricevuta fiscale' ELSE 'Ordine a fornitore' END, "
                           "'Ditta ' || (i % 997) || char(13) || char(10) || 'Via Roma ' || i, i, "
                           "'CL' || substr('00000' || (i % 1000), -6), 22, (i % 1000) * 10.0, (i % 1000) * 12.2 FROM k;"),
        numbers(s.documents * s.linesPerDocument) +
            QStringLiteral("INSERT INTO dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, "
                           "iva, ndoc, [Tipo documento], Upg) SELECT 'AR' || substr('00000' || (i % %1), -6), "
                           "'Riga ' || i, 'pz', 1 + i % 5, 10, 0, 10 * (1 + i % 5), 22, "
                           "CAST(1 + (i - 1) / %2 AS TEXT), 'Fattura', '1' FROM k;")
                .arg(s.articles)
                .arg(s.linesPerDocument),
        numbers(s.movements) +
            QStringLiteral("INSERT INTO MagazzinoC (data, causale, codice, descrizione, [quantità], "
                           "[costo di acquisto], imponibile, iva, [codice listino]) SELECT date('2015-01-01', '+' || (i % 3650) || "
                           "' days'), CASE WHEN i % 3 = 0 THEN '(Scarico) Vendita' ELSE '(Carico) Acquisto' END, "
                           "'AR' || substr('00000' || ((i * 7907) % %1), -6), 'Articolo', 1 + i % 9, 5, "
                           "10 + i % 7, 22, 12 + i % 5 FROM k;")
                .arg(s.articles),
        QStringLiteral("INSERT INTO banche (Codice, [Ragione sociale]) VALUES ('B1', 'Banca Uno'), "
                       "('B2', 'Banca Due'), ('B3', 'Banca Tre'), ('B4', 'Banca Quattro');"),
        numbers(s.cashRows) +
            QStringLiteral("INSERT INTO OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, "
                           "SelConto, Contropartita, Bilancio) SELECT date('2015-01-01', '+' || ((i / 4) % 3650) || "
                           "' days'), 'Movimento ' || i, CASE (i / 4) % 3 WHEN 0 THEN 'Entrata' WHEN 1 THEN "
                           "'Uscita' ELSE 'Giroconto' END, ((i * 53) % 100000) / 100.0, "
                           "CASE i % 4 WHEN 0 THEN '(Cod. B1) Banca Uno' WHEN 1 THEN '(Cod. B2) Banca Due' "
                           "WHEN 2 THEN '(Cod. B3) Banca Tre' ELSE '(Cod. B4) Banca Quattro' END, 'Banca', '', "
                           "'Voce ' || (i % 60) FROM k;"),
        numbers(s.members) +
            QStringLiteral("INSERT INTO Soci (Codice, Cognome, Nome, [fino al], tesserato) SELECT "
                           "'SO' || substr('00000' || i, -6), 'Socio ' || i, 'Nome ' || i, "
                           "date('2015-01-01', '+' || (i % 4000) || ' days'), CASE WHEN i % 3 = 0 THEN '0' "
                           "ELSE '1' END FROM k;"),
        numbers(s.events) +
            QStringLiteral("INSERT INTO CalendarioEventi (Descrizione, Luogo, [Data inizio], [Data fine]) SELECT "
                           "'Evento ' || i, 'Sede', date('2015-01-01', '+' || ((i * 37) % 3650) || ' days'), "
                           "date('2015-01-01', '+' || ((i * 37) % 3650) || ' days') FROM k;"),
        numbers(s.events * s.participants) +
            QStringLiteral("INSERT INTO EventiSoci (IDE, Codice, Cognome, Nome, Presente) SELECT "
                           "1 + (i - 1) / %1, 'SO' || substr('00000' || ((i * 7919) % %2), -6), "
                           "'Socio ' || ((i * 7919) % %2), 'Nome', CASE WHEN i % 3 = 0 THEN 0 ELSE 1 END FROM k;")
                .arg(s.participants)
                .arg(s.members),
        QStringLiteral("COMMIT;"),
    };
    // The first entry begins the transaction and the last commits it, so the order of the array
    // counts. After a failure the rest is skipped, COMMIT included, and with the journal off
    // nothing can be rolled back: the file must then not be used.
    bool ok = true;
    for (const QString& sql : statements)
        ok = ok && exec(db, sql);
    sqlite3_close(db);
    return ok;
}

QString cacheFolder()
{
    // A variable set to nothing counts as unset.
    const QString env = qEnvironmentVariable("BRONTESA_BENCH_CACHE");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/brontesa-bench") : env;
}

// The name carries only the scale and an existing file is taken as it is: after a change to the
// sizes or the SQL, the cached file must be deleted to be made anew.
QString largeDatabase(int scale)
{
    const QString path = cacheFolder() + QStringLiteral("/tessaro-%1x.db").arg(scale);
    if (QFile::exists(path))
        return path;
    // Comes before the space check, which needs a folder that exists.
    QDir().mkpath(cacheFolder());
    // Half a gigabyte per unit of scale, with 2.5 times that required free: scale 10 reckons with
    // 5 GB and asks for 12.5.
    const double needGb = 0.5 * scale;
    if (QStorageInfo(cacheFolder()).bytesAvailable() < qint64(needGb * 1e9 * 2.5)) {
        std::printf("(%dx database skipped: not enough free disk)\n", scale);
        return {};
    }
    // Made under another name and renamed whole: an interrupted run leaves
    // no half-made database to be taken for a whole one, and two runs
    // making it at once do not write into one file.
    const QString partial = path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    // What an interrupted run left (its process gone) is of no use.
    const QFileInfo whole(path);
    // The suffix is the part after the last dot, so "part1234" gives process 1234; while /proc has
    // an entry for it, the file may still be being written and stays.
    for (const QFileInfo& left : whole.dir().entryInfoList({whole.fileName() + QStringLiteral(".part*")}, QDir::Files))
        if (!QFileInfo::exists(QStringLiteral("/proc/") + left.suffix().mid(4)))
            QFile::remove(left.filePath());
    if (!copyDeliveredDatabase(partial))
        return {};
    std::printf("making the %dx database once in %s ...\n", scale, qPrintable(path));
    std::fflush(stdout);
    // QFile::rename does not overwrite: if another run has put its database at path meanwhile,
    // this one returns empty.
    if (!makeLargeDatabase(partial, LargeSizes().times(scale)) || !QFile::rename(partial, path))
        return {};
    return path;
}

// The file at the old place is removed first, whether or not the writing succeeds. The path is
// made absolute so that it holds from any working directory.
bool placeDatabase(const QString& file, const QString& at)
{
    // Named by ConnStr.INI where it is, as a shared folder's database is:
    // no second name (the suite refuses a database with two), no copy of
    // gigabytes, and each file its own name for the program's run.
    QFile::remove(at);
    QString text = Datovia::Application::connectionStringFor(QFileInfo(file).absoluteFilePath());
    Datovia::Application().CriptPwD(text);
    // writeConnStr returns a text, and an empty one counts as success.
    return Datovia::Application::writeConnStr(Datovia::Application::connStrTarget(), text).isEmpty();
}

// Makes no link: link is only the path to clear, and the result is the cached file's own path.
QString linkLargeDatabase(int scale, const QString& link)
{
    const QString cached = largeDatabase(scale);
    if (cached.isEmpty())
        return {};
    if (!placeDatabase(cached, link))
        return {};
    // Reads the file through once, a megabyte at a time, and drops the data: this leaves it in the
    // system's file cache as far as memory allows, so later reads depend less on the disk.
    QFile whole(cached);
    if (whole.open(QIODevice::ReadOnly))
        while (!whole.read(1 << 20).isEmpty()) {
        }
    Datovia::DataAccess da;
    da.Connect();
    return cached;
}

} // namespace bench
