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

// Replaces the type's rows with one header (37 texts, in the table's
// order) and its detail rows (8 texts each), in one transaction. False,
// with nothing changed, when any step fails.
bool writeReportRows(const QString& type, const QStringList& header, const QList<QStringList>& details);
// Removes the type's rows (a previewer that did not start).
bool clearReportRows(const QString& type);

} // namespace BRT2Base
