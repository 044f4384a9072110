#include "base/documents/ReportData.h"

#include "base/documents/DocumentTypes.h"
#include "framework/DbRecordset.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <sqlite3.h>

namespace BRT2Base {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One connection for one hand-over; closed on scope exit.
class ReportDb {
public:
    explicit ReportDb(const QString& file)
    {
        if (file.isEmpty() || sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE,
                                              nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~ReportDb() { sqlite3_close(m_db); }
    bool ok() const { return m_db != nullptr; }
    bool exec(const QString& sql, const QStringList& values = {})
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values.at(i).toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

private:
    sqlite3* m_db = nullptr;
};

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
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

QString reportDataFile()
{
    // The file's name is matched without regard to case.
    const QDir folder(plat::programFolder() + QStringLiteral("/ComponenteStampa"));
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(QLatin1String("RPTDATA.db"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("RPTDATA.mdb"), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

bool writeReportRows(const QString& type, const QStringList& header, const QList<QStringList>& details)
{
    if (!isDocumentType(type))
        return false;
    ReportDb db(reportDataFile());
    if (!db.ok() || !db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const QString head = QStringLiteral("[%1-Intestazione]").arg(type);
    const QString lines = QStringLiteral("[%1-Dettagli]").arg(type);
    // Rows a previous print left behind would show under this document.
    bool ok = db.exec(QStringLiteral("DELETE FROM ") + head) && db.exec(QStringLiteral("DELETE FROM ") + lines)
              && db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(head, placeholders(int(header.size()))),
                         header);
    for (const QStringList& d : details)
        ok = ok && db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(lines, placeholders(int(d.size()))), d);
    ok = ok && db.exec(QStringLiteral("COMMIT"));
    if (!ok)
        db.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

bool clearReportRows(const QString& type)
{
    if (!isDocumentType(type))
        return false;
    ReportDb db(reportDataFile());
    return db.ok() && db.exec(QStringLiteral("BEGIN IMMEDIATE"))
           && db.exec(QStringLiteral("DELETE FROM [%1-Intestazione]").arg(type))
           && db.exec(QStringLiteral("DELETE FROM [%1-Dettagli]").arg(type)) && db.exec(QStringLiteral("COMMIT"));
}

} // namespace BRT2Base
