/*
 * Builds the report data and templates that previewer tests run on, inside a test folder of their
 * own. A test usually calls createTables, then addHeader and addRows, and reads the result back
 * through load(), which goes through the real ReportData. standardTemplate names its fields after
 * the columns made here, so template and data fit together without further set-up.
 */
#include "PreviewFixture.h"

#include "platform/testing/SceneFiles.h"

#include "previewer/FieldDrawing.h"

#include <QDir>
#include <QTest>
#include <cmath>
#include <sqlite3.h>

namespace previewtest {

report::TemplateField headerField(const QString& name, const QString& caption, qint16 x, qint16 y, qint16 w,
                                  qint16 h)
{
    report::TemplateField f;
    f.Name = name;
    f.Level = 1;
    f.Caption = caption;
    f.X = x;
    f.Y = y;
    f.W = w;
    f.H = h;
    // Visible together with the Arial 10 below matters to the tests: hidden fields are no detail
    // columns, and boxHeightFor measures in that same font.
    f.Border = 1;
    f.Visible = 1;
    f.Font.Name = QStringLiteral("Arial");
    f.Font.Size = 10;
    return f;
}

report::TemplateField detailField(const QString& name, qint16 x, qint16 w, qint16 h)
{
    report::TemplateField f = headerField(name, name, x, 300, w, h);
    // List is what makes GetDetailColumns take the field as a column; the name doubles as caption
    // and column name.
    f.List = 1;
    return f;
}

PreviewFixture::PreviewFixture(const QString& type)
    : m_type(type)
{
    // Makes ComponenteStampa on the way, the folder the database lies in.
    QDir().mkpath(templateFolder());
}

QString PreviewFixture::componentFolder() const { return folder.file(QStringLiteral("ComponenteStampa")); }

QString PreviewFixture::templateFolder() const
{
    return folder.file(QStringLiteral("ComponenteStampa/Report/") + m_type);
}

QString PreviewFixture::database() const { return folder.file(QStringLiteral("ComponenteStampa/RPTDATA.db")); }

void PreviewFixture::sql(const QString& statement) const { plat::testing::sceneSql(database(), statement); }

int PreviewFixture::count(const QString& table) const
{
    sqlite3* db = nullptr;
    sqlite3_open(database().toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    // Stays -1 when the table cannot be read, so a missing table is not mistaken for an empty one.
    int n = -1;
    const QByteArray q = (QStringLiteral("select count(*) from \"") + table + QStringLiteral("\"")).toUtf8();
    if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

void PreviewFixture::createTables() const
{
    // The fixture's own small tables in place of the delivered ones.
    sql(QStringLiteral("drop table if exists \"%1-Intestazione\"; drop table if exists \"%1-Dettagli\"").arg(m_type));
    // The % in "Iva %" is followed by no digit, so arg() leaves it alone.
    sql(QStringLiteral("create table \"%1-Intestazione\" (\"Destinatario\" TEXT, \"Totale\" TEXT, \"Iva %\" TEXT, "
                       "\"Logo\" TEXT)")
            .arg(m_type));
    sql(QStringLiteral("create table \"%1-Dettagli\" (\"Codice\" TEXT, \"Descrizione\" TEXT, \"UM\" TEXT, "
                       "\"Quantità\" TEXT, \"Prezzo unitario\" TEXT, \"Sconto\" TEXT, \"Importo\" TEXT, \"Iva\" TEXT)")
            .arg(m_type));
}

void PreviewFixture::addHeader(const QString& recipient, const QString& total) const
{
    // Iva % and Logo are not set and stay Null, which the previewer reads as empty text. The
    // three-argument arg() replaces in one pass, so a "%1" inside a recipient is kept as typed.
    sql(QStringLiteral("insert into \"%1-Intestazione\" (Destinatario, Totale) values ('%2', '%3')")
            .arg(m_type, recipient, total));
}

void PreviewFixture::addRows(int n, const QString& description) const
{
    for (int i = 1; i <= n; ++i) {
        const QString d = description.isEmpty() ? QStringLiteral("Articolo %1").arg(i) : description;
        // %2 stands twice and takes the same number: row 3 has code C3 and quantity 3.
        sql(QStringLiteral("insert into \"%1-Dettagli\" (Codice, Descrizione, \"Quantità\") values ('C%2', '%3', '%2')")
                .arg(m_type)
                .arg(i)
                .arg(d));
    }
}

stampiro::ReportData PreviewFixture::load() const
{
    stampiro::ReportData data;
    // The returned data is a copy made now; rows added afterwards need another load().
    data.LoadDB(componentFolder(), m_type);
    return data;
}

qint16 PreviewFixture::boxHeightFor(int rows)
{
    // The font has to be set before measuring, as the line height is that of the reference
    // printer's current font.
    stampiro::ref::setFont(QStringLiteral("Arial"), 10);
    // The height is a share of the page carried over to design units: with a line of 1/60 of the
    // page, 3 rows take 5 lines, a twelfth of kDesignHeight. The result is rounded up so that a
    // fraction does not cost the last row.
    const double line = stampiro::ref::textHeight(QString());
    // The rows and the two lines the caption takes.
    return qint16(std::ceil(stampiro::kDesignHeight * line * (rows + 2) / stampiro::ref::pageHeight()));
}

report::Template PreviewFixture::standardTemplate(int rowsPerPage) const
{
    report::Template t;
    t.Header.ModelName = m_type;
    report::TemplateField group = headerField(QStringLiteral("Intestazione"), {}, 0, 0, 0, 0);
    // A group entry at level 0 heading the level 1 fields; its Kind keeps it out of the detail
    // columns.
    group.Kind = 1;
    group.Level = 0;
    t.Fields.append(group);
    t.Fields.append(headerField(QStringLiteral("Destinatario"), QStringLiteral("Destinatario"), 20, 20, 300, 60));
    t.Fields.append(headerField(QStringLiteral("Totale"), QStringLiteral("Totale"), 400, 20, 200, 40));
    report::TemplateField pages = headerField(QStringLiteral("Pagina"), QStringLiteral("Pagina"), 400, 80, 200, 40);
    // Marks the page number field; the header table has no Pagina column to fill it from.
    pages.Numbering = 1;
    t.Fields.append(pages);
    // All three columns share one height, so none of them holds fewer rows than the others.
    const qint16 h = boxHeightFor(rowsPerPage);
    t.Fields.append(detailField(QStringLiteral("Codice"), 20, 100, h));
    t.Fields.append(detailField(QStringLiteral("Descrizione"), 130, 300, h));
    t.Fields.append(detailField(QStringLiteral("Quantità"), 440, 100, h));
    return t;
}

QString PreviewFixture::writeTemplate(const QString& fileName, const report::Template& tpl) const
{
    const QString path = QDir(templateFolder()).filePath(fileName);
    // A failed write only warns; the path is returned all the same.
    if (!plat::testing::writeSceneFile(path, report::encodeTemplate(tpl)))
        qWarning("template not written: %s", qPrintable(path));
    return path;
}

} // namespace previewtest
