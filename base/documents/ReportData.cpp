#include "base/documents/ReportData.h"

#include "base/documents/DocumentTypes.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/schema/TextColumns.h"
#include "platform/work/BusyWait.h"
#include "platform/files/ProgramFolder.h"
#include "platform/files/RollbackJournal.h"

#include <QDir>
#include <sqlite3.h>
#include <utility>

namespace BRT2Base {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// This user's own: two users printing at once never meet.
QString reportFolder()
{
    return plat::scratchPath(QStringLiteral("ComponenteStampa"));
}

// Where the file belongs, to name it when it is missing.
QString expectedFile()
{
    return reportFolder() + QStringLiteral("/RPTDATA.db");
}

// One connection for one hand-over, on the current layout; closed on
// scope exit. The first failure is kept as the user reads it, naming the
// file.
class ReportDb {
public:
    explicit ReportDb(const QString& file)
        : m_file(file)
    {
        if (file.isEmpty()) {
            m_error = Datovia::DataAccess::errorText(SQLITE_CANTOPEN, {}, expectedFile());
            return;
        }
        // A file a power cut left damaged, or with its tables gone, is made
        // again from the delivered one without a word: each print writes
        // what it holds anew.
        if (open() && !whole()) {
            sqlite3_close(std::exchange(m_db, nullptr));
            if (const QString failed = plat::remakeScratch(file); !failed.isEmpty()) {
                m_error = failed;
                return;
            }
            if (open() && !whole())
                fail(SQLITE_CORRUPT);
        }
        if (ok())
            upgrade();
    }
    ~ReportDb() { sqlite3_close(m_db); }
    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    bool exec(const QString& sql, const QStringList& values = {})
    {
        if (!ok())
            return false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            fail(sqlite3_extended_errcode(m_db));
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values.at(i).toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        fail(sqlite3_extended_errcode(m_db));
        return false;
    }
    // Ends the open transaction: committed when every step went through,
    // else rolled back. Returns the first failure, or "".
    QString finish()
    {
        if (ok() && exec(QStringLiteral("COMMIT")))
            return {};
        if (m_db)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return m_error;
    }

private:
    bool open()
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(m_file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            fail(m_db ? sqlite3_extended_errcode(m_db) : rc);
            sqlite3_close(std::exchange(m_db, nullptr));
            return false;
        }
        sqlite3_extended_result_codes(m_db, 1);
        plat::waitWhenBusy(m_db, 5000);
        // A print's data is written again by the next print: never worth a
        // wait for the disk while the window waits for the preview.
        sqlite3_exec(m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        // The rollback journal, as every database of the suite: one found
        // in the WAL mode (the user's own file) is brought back silently.
        // One that cannot be read (damaged) is told by whole(), and made
        // again.
        if (const plat::Journal mode = plat::keepRollbackJournal(m_db);
            mode == plat::Journal::HeldInWal || mode == plat::Journal::Failed) {
            fail(sqlite3_extended_errcode(m_db));
            sqlite3_close(std::exchange(m_db, nullptr));
            return false;
        }
        return true;
    }
    // False when the file is damaged or lacks a document's tables; another
    // failure (another program's hold) is kept as the user reads it.
    bool whole();
    void fail(int code)
    {
        if (m_error.isEmpty())
            m_error = Datovia::DataAccess::errorText(
                code, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code)),
                m_file);
    }
    void upgrade();

    QString m_file;
    sqlite3* m_db = nullptr;
    QString m_error;
};

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

QString bracketed(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << QLatin1Char('[') + n + QLatin1Char(']');
    return out.join(QLatin1Char(','));
}

// The columns a table has now; empty when it does not exist.
QStringList tableColumns(sqlite3* db, const QString& table)
{
    QStringList names;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info([%1])").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return names;
}

// The header columns a table of an older file lacks.
QStringList missingColumns(sqlite3* db, const QString& table)
{
    const QStringList have = tableColumns(db, table);
    QStringList missing;
    for (const QString& c : reportHeaderColumns())
        if (!have.contains(c, Qt::CaseInsensitive))
            missing << c;
    return have.isEmpty() ? QStringList() : missing;
}

bool ReportDb::whole()
{
    sqlite3_stmt* st = nullptr;
    bool checked = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK &&
                   sqlite3_step(st) == SQLITE_ROW;
    const bool sound = checked && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    if (!checked) {
        const int code = sqlite3_extended_errcode(m_db);
        if (Datovia::DataAccess::isDamage(code))
            return false;
        fail(code);
        return true;
    }
    if (!sound)
        return false;
    for (const QString& type : documentTypes())
        for (const char* part : {"-Intestazione", "-Dettagli"})
            if (tableColumns(m_db, type + QLatin1String(part)).isEmpty())
                return false;
    return true;
}

void ReportDb::upgrade()
{
    // Older files declared every column MEMO, which SQLite stores as a
    // number when it looks like one ("007" became 7).
    if (const int rc = Datovia::schema::upgradeTextColumns(m_db); rc != SQLITE_OK) {
        fail(rc);
        return;
    }
    bool needed = false;
    for (const QString& type : documentTypes())
        needed = needed || !missingColumns(m_db, type + QStringLiteral("-Intestazione")).isEmpty();
    if (!needed || !exec(QStringLiteral("BEGIN IMMEDIATE")))
        return;
    // Looked at again under the write lock: another workstation may have
    // added them meanwhile.
    for (const QString& type : documentTypes()) {
        const QString table = type + QStringLiteral("-Intestazione");
        for (const QString& c : missingColumns(m_db, table))
            exec(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] MEMO TEXT").arg(table, c));
    }
    finish();
}

} // namespace

QString FillDatiAzienda(const Datovia::DbRecordset& company)
{
    auto v = [&](const char* column) { return company.GetFieldValue(0, QString::fromUtf8(column)); };
    QString block;
    auto line = [&](const char* column, const QString& before = {}) {
        if (!v(column).isEmpty())
            block += before + v(column) + kCrLf;
    };
    line("ragione sociale");
    line("titolare");
    line("indirizzo");
    // Postcode, town and province share a line, as do the two phones.
    bool any = false;
    for (const char* c : {"cap", "comune"})
        if (!v(c).isEmpty()) {
            block += v(c) + QLatin1Char(' ');
            any = true;
        }
    if (!v("ncivico").isEmpty()) {
        block += v("ncivico");
        any = true;
    }
    if (any)
        block += kCrLf;
    any = false;
    if (!v("Telefono").isEmpty()) {
        block += QStringLiteral("Tel.: ") + v("Telefono");
        any = true;
    }
    if (!v("Telefono2").isEmpty()) {
        block += QStringLiteral(" - ") + v("Telefono2");
        any = true;
    }
    if (any)
        block += kCrLf;
    line("Cellulare", QStringLiteral("Cellulare: "));
    line("fax", QStringLiteral("Fax: "));
    line("partita iva", QStringLiteral("Partita IVA: "));
    line("codice fiscale", QStringLiteral("Codice fiscale: "));
    line("capitale sociale", QStringLiteral("Capitale sociale: "));
    line("numero iscrizione tribunale", QStringLiteral("N° di iscrizione al tribunale: "));
    line("tribunale di", QStringLiteral("Tribunale di: "));
    line("numero di iscrizione alla cciaa", QStringLiteral("Numero di iscrizione alla C.C.I.A.A.: "));
    return block;
}

const QStringList& reportHeaderColumns()
{
    static const QStringList columns{
        QStringLiteral("Logo"), QStringLiteral("Tipo di documento"), QStringLiteral("Dati azienda"),
        QStringLiteral("Numero documento"), QStringLiteral("Data documento"), QStringLiteral("Destinatario"),
        QStringLiteral("Destinazione"), QStringLiteral("Codice fiscale"), QStringLiteral("Partita iva"),
        QStringLiteral("Condizioni di pagamento"), QStringLiteral("Banca"), QStringLiteral("C/C"), QStringLiteral("Cab"),
        QStringLiteral("Abi"), QStringLiteral("Bic"), QStringLiteral("Iban"), QStringLiteral("Importo totale"),
        QStringLiteral("Spese bancarie"), QStringLiteral("Spese di trasporto"), QStringLiteral("Imponibile"),
        QStringLiteral("Annotazioni"), QStringLiteral("Aspetto esteriore dei beni"), QStringLiteral("Peso lordo"),
        QStringLiteral("Colli"), QStringLiteral("Porto"), QStringLiteral("Trasporto a cura di"),
        QStringLiteral("Data inizio trasporto"), QStringLiteral("Ora inizio trasporto"), QStringLiteral("Vettore"),
        QStringLiteral("Causale del trasporto"), QStringLiteral("Sconto %"), QStringLiteral("Importo netto"),
        QStringLiteral("Totale spese"), QStringLiteral("Iva %"), QStringLiteral("Imposta"),
        QStringLiteral("Totale imposta"), QStringLiteral("Totale"), QStringLiteral("Imponibile per aliquota")};
    return columns;
}

const QStringList& reportDetailColumns()
{
    static const QStringList columns{QStringLiteral("Codice"),          QStringLiteral("Descrizione"),
                                     QStringLiteral("UM"),              QStringLiteral("Quantità"),
                                     QStringLiteral("Prezzo unitario"), QStringLiteral("Sconto"),
                                     QStringLiteral("Importo"),         QStringLiteral("Iva")};
    return columns;
}

QString upgradeReportData(const QString& file)
{
    return ReportDb(file).error();
}

QString reportDataFile()
{
    // The file's name is matched without regard to case; with none there,
    // the delivered one is put in its place.
    const QDir folder(reportFolder());
    if (!folder.exists(QStringLiteral("RPTDATA.db")))
        plat::workingDatabase(QStringLiteral("ComponenteStampa/RPTDATA.db"));
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(QLatin1String("RPTDATA.db"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("RPTDATA.mdb"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

QString writeReportRows(const QString& type, const QStringList& header, const QList<QStringList>& details)
{
    if (!isDocumentType(type))
        return QStringLiteral("Tipo di documento sconosciuto: \"%1\".").arg(type);
    if (header.size() > reportHeaderColumns().size())
        return QStringLiteral("Troppi campi di intestazione per il documento \"%1\".").arg(type);
    for (const QStringList& d : details)
        if (d.size() > reportDetailColumns().size())
            return QStringLiteral("Troppi campi in una riga del documento \"%1\".").arg(type);
    ReportDb db(reportDataFile());
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QString head = QStringLiteral("[%1-Intestazione]").arg(type);
    const QString lines = QStringLiteral("[%1-Dettagli]").arg(type);
    // Rows a previous print left behind would show under this document.
    // Columns by name, so a row shorter than the table leaves the rest empty.
    const QStringList headNames = reportHeaderColumns().mid(0, header.size());
    db.exec(QStringLiteral("DELETE FROM ") + head);
    db.exec(QStringLiteral("DELETE FROM ") + lines);
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(head, bracketed(headNames), placeholders(int(headNames.size()))),
            header);
    for (const QStringList& d : details)
        if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(lines, bracketed(reportDetailColumns().mid(0, d.size())), placeholders(int(d.size()))),
                     d))
            break;
    return db.finish();
}

QString clearReportRows(const QString& type)
{
    if (!isDocumentType(type))
        return QStringLiteral("Tipo di documento sconosciuto: \"%1\".").arg(type);
    ReportDb db(reportDataFile());
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    db.exec(QStringLiteral("DELETE FROM [%1-Intestazione]").arg(type));
    db.exec(QStringLiteral("DELETE FROM [%1-Dettagli]").arg(type));
    return db.finish();
}

} // namespace BRT2Base
