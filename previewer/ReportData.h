#pragma once
// The report data the document screen hands over: one header row and the
// detail rows of a document, in RPTDATA.db's "<report>-Intestazione" and
// "<report>-Dettagli" tables. Read once; emptied when the preview closes.
#include "previewer/FieldDrawing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace stampiro {

inline const QString kReportDatabase = QStringLiteral("RPTDATA.db");

class ReportData {
public:
    // Opens the database in the folder and reads both tables; whatever is
    // missing (file, table) stays empty, without a message.
    void LoadDB(const QString& dataFolder, const QString& reportName);
    bool isOpen() const { return !m_path.isEmpty(); }
    // What the user reads when the last load met a damaged file (naming
    // it, with what to do), or "".
    QString damage() const { return m_damage; }

    // The header value of a column (matched without regard to case); empty
    // for a missing column, a Null or no row.
    QString GetRecordValue(const QString& fieldName) const;

    int rowCount() const { return int(m_rows.size()); }
    // Whether there is anything to print: a header row or a detail row.
    bool hasData() const { return !m_header.rows.isEmpty() || !m_rows.isEmpty(); }
    // Changes with every load: what was measured on the rows still holds
    // while it stays the same.
    quint64 serial() const { return m_serial; }
    // A detail cell: nullopt when the column does not exist; a Null reads
    // as empty text.
    std::optional<QString> rowValue(int row, const QString& column) const;

    // Deletes every row of both tables, in one transaction; false when
    // nothing could be deleted.
    bool EmptyTables();

private:
    struct Table {
        QString name;  // the name as the database has it; empty when missing
        QStringList columns;
        QList<QVariantList> rows;
        int column(const QString& name) const;
    };
    QString m_path;
    QString m_damage;
    quint64 m_serial = 0;
    Table m_header;
    QList<QVariantList> m_rows;
    Table m_detail;
};

// The detail columns of a template: visible fields with List set.
QList<PrintField> GetDetailColumns(const report::Template& tpl);
// Sets every column's Value to its cell of the row followed by CR LF (a
// missing column keeps its Value), fitted to the column.
void FillRow(QList<PrintField>& columns, const ReportData& data, int row);
// The lines every detail row is given: the tallest fitted cell, one more
// when that is more than one line; 0 without rows or columns.
int MeasureDetailRows(QList<PrintField>& columns, const ReportData& data);
void PadDetailRows(QList<PrintField>& columns, int rowLines);
// The font of the column with the tallest line on the reference printer.
FontType GetRowFont(const QList<PrintField>& columns);

} // namespace stampiro
