#pragma once
// A program folder for one previewer test: the report data of a document
// type in ComponenteStampa/RPTDATA.db, its templates in Report/<type>/,
// the printer recorder as the system printer and recorded message boxes.
#include "previewer/ReportData.h"
#include "shared/TemplateFile.h"

#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QStringList>

namespace previewtest {

class PreviewFixture {
public:
    explicit PreviewFixture(const QString& type = QStringLiteral("Fattura"));

    QString type() const { return m_type; }
    QString componentFolder() const;
    QString templateFolder() const;
    QString database() const;
    // Runs SQL on the report data, failing the test on error.
    void sql(const QString& statement) const;
    // "select count(*)" of a table.
    int count(const QString& table) const;

    // The two tables of the type, as the document screen fills them.
    void createTables() const;
    void addHeader(const QString& recipient, const QString& total) const;
    // Rows whose code is "C1", "C2", ... and description "Articolo n".
    void addRows(int n, const QString& description = {}) const;

    // The report data of the type as the previewer reads it.
    stampiro::ReportData load() const;

    // A template of the type: recipient, total and page number above, the
    // columns Codice, Descrizione, Quantità whose boxes hold rowsPerPage
    // one-line rows.
    report::Template standardTemplate(int rowsPerPage) const;
    // The design height of a detail box that holds rows one-line rows.
    static qint16 boxHeightFor(int rows);
    QString writeTemplate(const QString& fileName, const report::Template& tpl) const;

    plat::testing::TestFolder folder;
    plat::testing::PrinterRecorder printer;
    plat::testing::MsgBoxRecorder boxes;

private:
    QString m_type;
};

report::TemplateField headerField(const QString& name, const QString& caption, qint16 x, qint16 y, qint16 w,
                                  qint16 h);
report::TemplateField detailField(const QString& name, qint16 x, qint16 w, qint16 h);

} // namespace previewtest
