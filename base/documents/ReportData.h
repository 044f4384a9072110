#pragma once
// The hand-over of a printed document to the previewer: the company
// block, and the report-data database's header and detail rows of a type.
#include <QList>
#include <QString>
#include <QStringList>

namespace Datovia {
class DbRecordset;
}

namespace BRT2Base {

// The company block from the company row (record 0), lines ended by CR LF.
QString FillDatiAzienda(const Datovia::DbRecordset& company);

// The report-data database file of the program folder; "" when missing.
QString reportDataFile();

// The columns of a type's header and detail tables, in their order.
const QStringList& reportHeaderColumns();
const QStringList& reportDetailColumns();

// Brings an older report-data file to the current layout: every column
// text (older files declared them bare MEMO, which stored "007" as 7) and
// the added header columns. Returns "" or, when the file cannot be opened
// or changed, why, as the user reads it (naming the file).
QString upgradeReportData(const QString& file);

// Replaces the type's rows with one header (texts in the order of
// reportHeaderColumns(); missing trailing ones are left empty) and its
// detail rows (8 texts each), in one transaction. Returns "" or, with
// nothing changed, why it failed as the user reads it: the engine's
// reason (a full disk, a busy file) naming the file.
QString writeReportRows(const QString& type, const QStringList& header, const QList<QStringList>& details);
// Removes the type's rows (a previewer that did not start); the same.
QString clearReportRows(const QString& type);

} // namespace BRT2Base
