// The print data a fresh install delivers: for each document type its
// model and ready templates, each of which opens in the designer without
// a complaint and previews and exports a sample document in the previewer.
#include "base/documents/DocumentTypes.h"
#include "base/documents/ReportData.h"
#include "designer/FieldBox.h"
#include "designer/Form1.h"
#include "designer/Form2.h"
#include "designer/Startup.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"
#include "shared/TemplateFile.h"

#include "platform/controls/ListView.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using plat::testing::deliveredFolder;

namespace {

QString reportFolder(const QString& type)
{
    return QDir(plat::testing::deliveredReports()).filePath(type);
}

// A sample document as the document screen hands it over.
QStringList sampleHeader(const QString& type, const QString& logo)
{
    // The figures agree with kSampleLines: 50 + 50 + 30 is 130,00, less 10 % is 117,00, plus 5,00
    // of expenses is 122,00. By rate, the 22 % lines give 90,00 and carry the expenses, so 95,00,
    // and the 4 % line gives 27,00. The tax is 20,90 + 1,08 = 21,98 and the total 143,98. Change
    // one figure and the others must follow.
    const QHash<QString, QString> v{
        {"Logo", logo},
        {"Tipo di documento", type},
        {"Dati azienda", "Laboratorio Elettronico Bruni\r\nVia Roma 12\r\n10100 Torino TO\r\nPartita IVA: 01234567890\r\n"},
        {"Numero documento", "27"},
        {"Data documento", "14/12/2026"},
        {"Destinatario", "Officine Galli S.r.l.\r\nCorso Francia 8\r\n10143 TO Torino"},
        {"Destinazione", "Magazzino di via Po 3"},
        {"Partita iva", "09876543210"},
        {"Codice fiscale", "GLLMRA70A01L219X"},
        {"Condizioni di pagamento", "Bonifico a 30 giorni"},
        {"Banca", "Banca del Piemonte"},
        {"Abi", "03069"},
        {"Cab", "01000"},
        {"C/C", "000012345678"},
        {"Iban", "IT60X0306901000000012345678"},
        {"Importo totale", "130,00"},
        {"Sconto %", "10"},
        {"Importo netto", "117,00"},
        {"Spese bancarie", "2,00"},
        {"Spese di trasporto", "3,00"},
        {"Totale spese", "5,00"},
        {"Iva %", "22\r\n4\r\n"},
        {"Imponibile per aliquota", "95,00\r\n27,00\r\n"},
        {"Imposta", "20,90\r\n1,08\r\n"},
        {"Imponibile", "122,00"},
        {"Totale imposta", "21,98"},
        {"Totale", "143,98"},
        {"Annotazioni", "Consegna al mattino"},
        {"Causale del trasporto", "Vendita"},
        {"Vettore", "Trasporti Rapidi"},
        {"Colli", "2"},
    };
    // The hash has no order, so the values are picked by walking the report's own column list. A
    // column the hash lacks gives an empty string, which keeps the values after it in their
    // places.
    QStringList header;
    for (const QString& c : BRT2Base::reportHeaderColumns())
        header << v.value(c);
    return header;
}

// In each line the fourth value times the fifth gives the seventh, 2 x 25,00 = 50,00. Two lines
// are at 22 and one at 4, to match the two rates in the header.
const QList<QStringList> kSampleLines{
    {"AR00001", "Alimentatore 12 V", "pz", "2", "25,00", "0", "50,00", "22"},
    {"PR00003", "Riparazione scheda video", "Ore", "1", "50,00", "0", "50,00", "22"},
    {"AR00007", "Manuale tecnico", "pz", "1", "30,00", "0", "30,00", "4"},
};

} // namespace

class TstModels : public QObject {
    Q_OBJECT
private slots:
    void eachTypeHasItsModelAndTemplates_data();
    void eachTypeHasItsModelAndTemplates();
    // Qt Test finds a data slot by the test's name plus _data, so each test needs its own; this
    // one forwards to run over the same document types.
    void eachTemplateOpensInTheDesigner_data() { eachTypeHasItsModelAndTemplates_data(); }
    void eachTemplateOpensInTheDesigner();
    void eachTemplatePreviewsASample_data() { eachTypeHasItsModelAndTemplates_data(); }
    void eachTemplatePreviewsASample();
};

void TstModels::eachTypeHasItsModelAndTemplates_data()
{
    // The rows come from the program's list, so a document type added there is tested here without
    // a change.
    QTest::addColumn<QString>("type");
    for (const QString& type : BRT2Base::documentTypes())
        QTest::newRow(qPrintable(type)) << type;
}

void TstModels::eachTypeHasItsModelAndTemplates()
{
    QFETCH(QString, type);
    const QDir folder(reportFolder(type));
    QVERIFY2(folder.exists(QStringLiteral("%1.def").arg(type)), qPrintable(folder.path()));
    QVERIFY(!folder.entryList({QStringLiteral("*.tvr")}, QDir::Files).isEmpty());
    // The model names every column of the report data, header and lines.
    const report::ReadResult model = report::readTemplateFile(folder.filePath(type + QStringLiteral(".def")), type);
    // Checked before anything else is read from the result: the comparisons below mean something
    // only for a file that was read whole.
    QCOMPARE(model.status, report::ReadStatus::Ok);
    QCOMPARE(model.read.Header.ModelName, type);
    QHash<QString, report::TemplateField> fields;
    // Records are counted from 1, as index 0 holds none. Headings (Kind 1) are left out because no
    // report column fills them, and a name used twice would keep its later record.
    for (int i = 1; i <= model.read.count(); ++i)
        if (model.read.Fields[i].Kind != 1)
            fields.insert(model.read.Fields[i].Name, model.read.Fields[i]);
    for (const QString& c : BRT2Base::reportHeaderColumns()) {
        QVERIFY2(fields.contains(c), qPrintable(c));
        // List tells the two sorts of column apart: 0 for a header value, 1 for a value of the
        // document's lines.
        QCOMPARE(fields[c].List, quint8(0));
    }
    for (const QString& c : BRT2Base::reportDetailColumns()) {
        QVERIFY2(fields.contains(c), qPrintable(c));
        QCOMPARE(fields[c].List, quint8(1));
    }
    QCOMPARE(fields[QStringLiteral("Logo")].Image, quint8(1));
    // Every box lies on the page.
    for (const report::TemplateField& f : std::as_const(fields)) {
        // X + W is the first pixel past the box, so it may equal the page width: a box at 600 that
        // is 46 wide ends exactly at 646 and passes.
        QVERIFY2(f.X >= 0 && f.Y >= 0 && f.X + f.W <= 646 && f.Y + f.H <= 913, qPrintable(f.Name));
    }
}

void TstModels::eachTemplateOpensInTheDesigner()
{
    QFETCH(QString, type);
    plat::testing::TestFolder testFolder;
    plat::testing::MsgBoxRecorder boxes;
    const QString folder = reportFolder(type);
    // Built on the stack and not through startDesigner, which would make the window delete itself
    // on close.
    formaro::Form1 form(formaro::readCommandLine({QStringLiteral("-") + folder, QStringLiteral("-") + type}));
    // The model first, then the templates by name, all loaded into the same window. Each load must
    // therefore clear what the one before left, or the box count below is wrong.
    QStringList files{type + QStringLiteral(".def")};
    files << QDir(folder).entryList({QStringLiteral("*.tvr")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        form.LoadDocument(QDir(folder).filePath(file));
        QVERIFY2(boxes.prompts().isEmpty(), qPrintable(file + boxes.prompts().join(QLatin1Char('/'))));
        const report::ReadResult r = report::readTemplateFile(QDir(folder).filePath(file), type);
        QCOMPARE(form.tpl().count(), r.read.count());
        // One box more than there are records, because index 0 is taken; box i then belongs to
        // record i.
        QCOMPARE(form.boxCount(), r.read.count() + 1);
        // Visible fields stand on the sheet where the file puts them.
        for (int i = 1; i <= r.read.count(); ++i) {
            const report::TemplateField& f = r.read.Fields[i];
            if (f.Kind == 1)
                continue;
            // isVisibleTo asks whether the box would show if the sheet did, so the check works
            // although the window has not been shown.
            QCOMPARE(form.box(i)->isVisibleTo(form.sheetArea()), f.Visible == 1);
            QCOMPARE(form.box(i)->geometry(), QRect(f.X, f.Y, f.W, f.H));
        }
    }
    // For a look at the designer as its user sees it.
    if (!qEnvironmentVariableIsEmpty("BRONTESA_KEEP_OUTPUT")) {
        form.resize(1280, 1000);
        form.show();
        QTest::qWait(50);
        form.grab().save(QStringLiteral("%1/designer %2.png").arg(qEnvironmentVariable("BRONTESA_KEEP_OUTPUT"), type));
        form.propertyWindow()->grab().save(
            QStringLiteral("%1/proprieta %2.png").arg(qEnvironmentVariable("BRONTESA_KEEP_OUTPUT"), type));
    }
}

void TstModels::eachTemplatePreviewsASample()
{
    QFETCH(QString, type);
    plat::testing::TestFolder testFolder;
    plat::testing::MsgBoxRecorder boxes;
    plat::testing::PrinterRecorder printer;
    plat::testing::DialogRecorder dialogs;
    // The company's logo: a picture file the company data names.
    QImage logo(300, 120, QImage::Format_RGB32);
    logo.fill(QColor(31, 63, 127));
    const QString logoFile = testFolder.file(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoFile));
    // An empty string means the rows were written. They must be there before the previewer starts,
    // since it is given the folder and the document type but none of the data.
    QCOMPARE(BRT2Base::writeReportRows(type, sampleHeader(type, logoFile), kSampleLines), QString());
    const QString folder = reportFolder(type);
    std::unique_ptr<stampiro::Form1> form(
        stampiro::startPreviewer({QStringLiteral("0"), folder + QLatin1Char('/'), type}));
    QVERIFY(form);
    auto* list = form->findChild<plat::ListView*>(QStringLiteral("ListView1"));
    // The files on disk set the expected count. The pattern leaves out the .def model, so the list
    // must not offer it either.
    const QStringList templates = QDir(folder).entryList({QStringLiteral("*.tvr")}, QDir::Files, QDir::Name);
    QCOMPARE(list->itemCount(), int(templates.size()));
    const bool keep = !qEnvironmentVariableIsEmpty("BRONTESA_KEEP_OUTPUT");
    for (int i = 1; i <= list->itemCount(); ++i) {
        // Chosen as the user does: a click on the template's name.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(i).center());
        QCOMPARE(form->pageCount(), 1);
        const QString pdf = testFolder.file(QStringLiteral("anteprima-%1.pdf").arg(i));
        // The answer is queued before the export is triggered, because the save dialog comes up
        // inside that call. A new name for each template keeps the text read below from being an
        // earlier export's.
        dialogs.answerSave(pdf, 1);
        form->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
        QVERIFY2(boxes.prompts().isEmpty(), qPrintable(boxes.prompts().join(QLatin1Char('/'))));
        if (keep && i == 1) {
            form->resize(1100, 900);
            form->show();
            QTest::qWait(50);
            form->grab().save(QStringLiteral("%1/anteprima %2.png").arg(qEnvironmentVariable("BRONTESA_KEEP_OUTPUT"), type));
        }
        if (keep) {
            const QString kept = QStringLiteral("%1/%2 - %3.pdf")
                                     .arg(qEnvironmentVariable("BRONTESA_KEEP_OUTPUT"), type, list->itemText(i));
            // Removed first, so that a copy kept by an earlier run cannot pass for the one made
            // now.
            QFile::remove(kept);
            plat::testing::copyFile(pdf, kept);
        }
        // The PDF is read back with command-line tools. Without them the checks made so far stand
        // and the row counts as skipped; QSKIP returns from the test, so the row ends at its first
        // template.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils not installed");
        const QString text = plat::testing::pdfText(pdf);
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        images.waitForFinished(60000);
        // A header line, a rule and one line for the logo.
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size(), 3);
        for (const char* shown : {"Officine Galli S.r.l.", "Laboratorio Elettronico Bruni", "14/12/2026",
                                  "Alimentatore 12 V", "Riparazione scheda video", "1 di 1"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(text.contains(type));
        const bool prices = text.contains(QStringLiteral("Totale documento"));
        // A template is expected to leave prices out when the type is DDT or its name contains
        // "senza". The comparison works both ways: it fails for a priced template that lost its
        // total and for an unpriced one that prints it.
        const bool withoutPrices = type == QLatin1String("DDT") || list->itemText(i).contains(QStringLiteral("senza"));
        QCOMPARE(prices, !withoutPrices);
        if (withoutPrices) {
            // One figure from the header and one from the lines, so a price left in either part is
            // found.
            QVERIFY(!text.contains(QStringLiteral("143,98")));
            QVERIFY(!text.contains(QStringLiteral("25,00")));
        } else {
            // A unit price, the document total, the base and tax of the 22 % rate, then the base
            // and tax of the whole document.
            for (const char* figure : {"25,00", "143,98", "95,00", "20,90", "122,00", "21,98"})
                QVERIFY2(text.contains(QString::fromLatin1(figure)), figure);
        }
        if (type == QLatin1String("DDT"))
            for (const char* shown : {"Vendita", "Trasporti Rapidi", "Firma del conducente"})
                QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    }
}

QTEST_MAIN(TstModels)
#include "tst_models.moc"
