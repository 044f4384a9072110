// Every printout of the suite with the longest values its columns hold:
// each is rendered to PDF, its text extracted with pdftotext, and every
// word of every value must be found there whole. A value cut at the margin,
// written over the next column or cut at its box loses words. In a printout
// of fixed columns no word of a value may stand left of where the value
// begins: a row too wide for the sheet, broken at its edge, goes on at the
// left margin under another column.
#include "base/documents/ReportData.h"
#include "base/printing/LabelSheet.h"
#include "base/printing/PrintModules.h"
#include "base/repairs/IntakeScreen.h"
#include "base/repairs/JobScreen.h"
#include "base/repairs/RepairModules.h"
#include "base/printing/LabelSources.h"
#include "base/printing/PersonListReport.h"
#include "base/warehouse/Inventory.h"
#include "base/warehouse/OutOfStock.h"
#include "base/warehouse/StockMovements.h"
#include "base/warehouse/WarehouseModules.h"
#include "functions/association/AddressBook.h"
#include "functions/association/AssetsScreen.h"
#include "functions/association/EventsScreen.h"
#include "functions/association/OfficesScreen.h"
#include "functions/budget/BudgetStatement.h"
#include "functions/cash/CashBook.h"
#include "functions/cash/ReceiptScreen.h"
#include "functions/conformity/ConformityModule.h"
#include "functions/conformity/ConformityScreen.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/CommonControls.h"
#include "platform/printing/DataReport.h"
#include "platform/objects/Handles.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrint.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/objects/LateBinding.h"
#include "platform/objects/Factory.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"
#include "shared/TemplateFile.h"
#include "statistics/Modules.h"
#include "tables/Modules.h"
#include "statistics/frame/StatisticsScreen.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace plat::testing;

namespace {

// One printout ready to be checked. A maker fills either document or pdf, and pdfText takes the
// PDF when its path is set. A Printed left with no pages and no file on disk stands for a failed
// print, and the tests report it as "nothing was printed".
struct Printed {
    plat::PrintDocument document;
    QStringList values;  // what was typed, each to be found whole
    QString pdf = {};    // a printout the program wrote as PDF itself
    bool columns = false; // fixed columns: each value stays right of its start
};

// The longest values the schema allows, made of short words that are
// unique to each value ("Ab01 Ab02 ..."), so that a word missing from the
// page names the value that lost it.
class LongValues {
public:
    // Keeps a reference to the folder, not a copy, so the TestFolder must outlive this object.
    explicit LongValues(const TestFolder& folder) : m_folder(folder) {}

    // Reads the declared type of the column from the schema and takes the first number in
    // parentheses as its length, so a type ending in "(50)" gives a value of 50 characters. A type
    // without such a number gives 255.
    QString of(const QString& table, const QString& column)
    {
        // The caller's spelling may differ from the schema in upper and lower case, hence nocase.
        // SQLite folds only ASCII letters there, so an accented letter as in "località" has to be
        // written exactly as in the schema.
        const QString type = m_folder.sql(
            QStringLiteral("select type from pragma_table_info('%1') where name='%2' collate nocase").arg(table, column));
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const QRegularExpressionMatch m = size.match(type);
        return text(m.hasMatch() ? m.captured(1).toInt() : 255);
    }
    // Each call takes the next two-letter tag and numbers its words, so the first value reads
    // "Aa01 Aa02 ..." and the second "Ab01 Ab02 ...". The result is exactly length characters
    // long, and a length of 0 gives an empty string.
    QString text(int length)
    {
        const int n = m_next++;
        // The second letter moves with each call and the first after 26 calls: n = 27 gives "Bb".
        // The tags start over after 676 calls, and from there words would no longer be unique.
        const QString tag = QString(QChar(u'A' + n / 26 % 26)) + QChar(u'a' + n % 26);
        QString out;
        for (int word = 1; out.size() < length; ++word)
            out += tag + QStringLiteral("%1 ").arg(word, 2, 10, QLatin1Char('0'));
        // The loop stops at or past the length, so the last word may be cut: 12 characters give
        // "Aa01 Aa02 Aa".
        out.truncate(length);
        // A value ending in a blank would print one character short of its full length without
        // anyone seeing it. The blank becomes part of the last word instead: 10 characters give
        // "Aa01 Aa02z".
        if (out.endsWith(QLatin1Char(' ')))
            out[out.size() - 1] = QLatin1Char('z');
        return out;
    }

private:
    const TestFolder& m_folder;
    // Counts the values handed out. It is never reset, and since init() makes a new LongValues for
    // each test row the tags start again at "Aa" there.
    int m_next = 0;
};

// The PDF is kept in BRONTESA_PRINT_CHECK_DIR when it is set, to be looked at.
QString pdfText(const Printed& printed, const QString& name)
{
    // Deleted with its contents on return, which is why the text is handed back and not the path.
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("BRONTESA_PRINT_CHECK_DIR");
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("stampa.pdf"))
                                       : keep + QLatin1Char('/') + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                             QStringLiteral(".pdf");
    // With a kept folder the PDF of an earlier run may still lie there. Removing it first makes
    // sure that an old file is not read as the result of this run.
    QFile::remove(pdf);
    QString error;
    // Failures come back as a short text in angle brackets in place of the page. None of the
    // expected words is in it, so the values are reported as lost and the marker shows in the
    // test's message.
    if (!printed.pdf.isEmpty()) {
        if (!plat::testing::copyFile(printed.pdf, pdf))
            return QStringLiteral("<no pdf written>");
    } else if (!plat::writePdf(pdf, printed.document, &error)) {
        return QStringLiteral("<no pdf: %1>").arg(error);
    }
    QProcess extract;
    // The -layout option keeps words at their horizontal place, which wrappedBack relies on. The
    // last argument "-" sends the text to standard output, and the encoding asked for is the one
    // decoded below.
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                               QStringLiteral("-")});
    // Waits without a time limit. The wait also returns false when pdftotext can't be started, so
    // a missing tool ends in the marker text too.
    if (!extract.waitForFinished(-1) || extract.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(extract.readAllStandardError()));
    return QString::fromUtf8(extract.readAllStandardOutput());
}

// The values with a word that is not on the page.
QStringList missing(const QString& page, const QStringList& values)
{
    // Words are compared whole and their place is ignored, so a value that wraps inside its own
    // box passes. A word cut short, or run together with text printed over it, is a different word
    // and counts as lost.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = page.split(blanks, Qt::SkipEmptyParts);
    // A set tells only whether a word is present, not how often. Two values sharing a word
    // therefore cover for one another, which is why the makers use distinct tags and, where it
    // matters, distinct amounts.
    const QSet<QString> found(words.begin(), words.end());
    QStringList out;
    for (const QString& value : values)
        for (const QString& word : value.split(blanks, Qt::SkipEmptyParts))
            if (!found.contains(word)) {
                // Only the first lost word is named, in brackets after the value, and the rest of
                // that value is skipped.
                out << value + QStringLiteral("  [") + word + QLatin1Char(']');
                break;
            }
    return out;
}

// The values with a word left of the value's first word on the page
// (pdftotext's layout keeps each word's column).
QStringList wrappedBack(const QString& page, const QStringList& values)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression word(QStringLiteral("\\S+"));
    // Maps each word to the character position of its first appearance in the extracted text.
    // Makers often print the same row twice, and the later copies don't change the entry.
    QHash<QString, int> column;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        for (auto it = word.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!column.contains(m.captured()))
                column.insert(m.captured(), int(m.capturedStart()));
        }
    }
    QStringList out;
    for (const QString& value : values) {
        const QStringList words = value.split(blanks, Qt::SkipEmptyParts);
        // Without its first word on the page a value has no starting column to compare with.
        // missing() already reports that case, so nothing is lost by passing over it here.
        if (words.isEmpty() || !column.contains(words.first()))
            continue;
        const int start = column.value(words.first());
        // Two characters of play are allowed for the rounding of positions to text columns: for a
        // value starting at 40, a word at 38 passes and one at 37 is reported. A word not on the
        // page takes the start itself as default and so is left to missing().
        for (const QString& w : words)
            if (column.value(w, start) < start - 2) {
                out << value.left(40) + QStringLiteral("...  [") + w + QLatin1Char(']');
                break;
            }
    }
    return out;
}

// What the check finds wrong on a printed page: values that lost a word,
// and in fixed columns values that went on under another column.
QStringList faults(const QString& page, const QStringList& values, bool columns)
{
    // The two prefixes used here are more than wording: checkFailsOnWrappedOrCutRows looks for
    // "wrapped under another column" in the result.
    QStringList out;
    for (const QString& lost : missing(page, values))
        out << QStringLiteral("not on the page: ") + lost;
    // Outside fixed columns a value may rightly continue to the left of its first word, for
    // instance as centred text, so the position test is made only on request.
    if (columns)
        for (const QString& wrapped : wrappedBack(page, values))
            out << QStringLiteral("wrapped under another column: ") + wrapped;
    return out;
}

// Prints plain text through the program's own text printing into a backend that keeps the pages in
// memory. When printing reports failure or leaves no document, an empty one is returned, which the
// tests then report as nothing printed.
plat::PrintDocument textPrintout(const QString& text, const QString& face = QStringLiteral("Lucida Console"))
{
    auto memory = std::make_shared<plat::MemoryPrinterBackend>();
    plat::Printer device(memory);
    plat::TextPrintFont font;
    font.name = face;
    if (!plat::printPlainText(text, font, device) || memory->documents().isEmpty())
        return {};
    return memory->documents().last();
}

// Joins the lines with CR LF and goes through the overload above, so both kinds of text take the
// same path.
plat::PrintDocument textPrintout(const QStringList& lines)
{
    return textPrintout(lines.join(QStringLiteral("\r\n")));
}

// Makes an SQL string literal: inner quotes are doubled, so L'Aquila becomes 'L''Aquila'. For
// values only; column and table names are put in square brackets instead.
QString quoted(const QString& value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// Each test row carries the name of a printout. make() turns the name into a Printed by filling
// the database or a report and triggering the print, pdfText() extracts the words, and faults()
// compares them with the values. The makers share the members below, which init() builds anew for
// each row and cleanup() takes down.
class TstPrintCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Catches message boxes during the run; everyValueIsPrinted requires that there were none.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Takes the documents that screens send to the printer, where lastPrinted() picks up the
    // latest one.
    std::unique_ptr<PrinterRecorder> m_printer;
    std::unique_ptr<LongValues> m_long;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // The column name is read as UTF-8 because some names carry accented letters, such as
    // "località".
    QString longest(const char* table, const char* column)
    {
        return m_long->of(QLatin1String(table), QString::fromUtf8(column));
    }
    // A row of a table with the longest value in each of the columns.
    QStringList insertLongest(const char* table, const QStringList& columns)
    {
        // The values come back in the order of the columns passed in. Callers pick them out by
        // position, so reordering a column list there changes which value is meant.
        QStringList values, names, literals;
        for (const QString& c : columns) {
            values << m_long->of(QLatin1String(table), c);
            // Brackets are needed because column names may contain blanks, as "Ragione sociale"
            // does.
            names << QLatin1Char('[') + c + QLatin1Char(']');
            literals << quoted(values.last());
        }
        sql(QStringLiteral("insert into [%1] (%2) values (%3)")
                .arg(QLatin1String(table), names.join(QLatin1Char(',')), literals.join(QLatin1Char(','))));
        return values;
    }
    // Gives an empty document when nothing was sent to the printer, so a button that prints
    // nothing fails the page count check and not here.
    plat::PrintDocument lastPrinted()
    {
        return m_printer->count() > 0 ? m_printer->last() : plat::PrintDocument{};
    }

    Printed declaration()
    {
        // The columns come from the declaration's own field list, so a field added there is
        // checked without a change here. Fields without a maximum length are left out of the row
        // and of the values.
        QStringList columns;
        for (const BRT2Funzioni::DeclarationField& f : BRT2Funzioni::declarationFields())
            if (f.maxLength > 0)
                columns << QString::fromUtf8(f.column);
        const QStringList values = insertLongest("DConformita", columns);
        QVariant handle;
        // Main hands the window back as a handle in its argument, and widgetFor turns the handle
        // into the widget whose button is clicked.
        BRT2Funzioni::Dichiarazione().Main(handle);
        QWidget* screen = plat::widgetFor(handle.toLongLong());
        screen->show();
        settle();
        click(screen, "Command3");
        // The document is copied out of the recorder before the window closes.
        Printed p{lastPrinted(), values};
        screen->close();
        settle();
        return p;
    }

    Printed envelope()
    {
        // The envelope takes its lines ready made, so no row is stored. Name and surname, and
        // likewise postcode, town and province, are joined as one line and checked as one value.
        const QString name = longest("Soci", "nome") + QLatin1Char(' ') + longest("Soci", "cognome");
        const QString address = longest("Soci", "indirizzo");
        const QString town = longest("Soci", "cap") + QLatin1Char(' ') + longest("Soci", "localita") +
                             QLatin1Char(' ') + longest("Soci", "provincia");
        return {BRT2Funzioni::envelopeReport(name, address, town)->document(), {name, address, town}};
    }

    Printed events()
    {
        const QStringList row{QStringLiteral("31/12/2027"), longest("CalendarioEventi", "luogo"),
                              longest("CalendarioEventi", "descrizione")};
        return {textPrintout(BRT2Funzioni::eventListText({row, row})), row};
    }

    Printed participants()
    {
        // The code is handed over with the row but is not among the values looked for, so its
        // absence from the page is no fault.
        const QStringList row{longest("EventiSoci", "Codice"), longest("EventiSoci", "Nome"),
                              longest("EventiSoci", "Cognome"), QStringLiteral("1.234.567,89")};
        const QString title = longest("CalendarioEventi", "descrizione");
        return {textPrintout(BRT2Funzioni::participantsText(title, {row})), {title, row[1], row[2], row[3]}};
    }

    Printed offices(bool members)
    {
        // The last cell is a number which is expected on the page only when the printout is asked
        // for with members.
        const QStringList row{longest("Soci", "Codice"), longest("Soci", "Nome"), longest("Soci", "Cognome"),
                              longest("Soci", "Carica"), QStringLiteral("999.999")};
        // The name and the surname print as one value: "Nominativo".
        QStringList values{row[0], row[1] + QLatin1Char(' ') + row[2], row[3]};
        if (members)
            values << row[4];
        return {textPrintout(BRT2Funzioni::officesPrintLines({row, row}, members)), values};
    }

    Printed customerLabels()
    {
        const BRT2Base::CustomerAddress a{longest("clienti", "Nome"), longest("clienti", "Cognome"),
                                          longest("clienti", "Indirizzo"), longest("clienti", "cap"),
                                          longest("clienti", "località"), longest("clienti", "Numero civico")};
        // The label sheet asks this function for the address. It is set outside the test object
        // and would stay in force for later tests, so it is cleared and the sheets are reset once
        // the labels are printed.
        BRT2Base::LabelSources::setCustomerAddress([a] { return a; });
        BRT2Base::LabelSheet* sheet = BRT2Base::LClienti();
        QVariant codice;
        qint16 start = 1, lines = 2;
        double w = 7, h = 3.6, sh = 0, sv = 0, t = 1, l = 0;
        sheet->PrintLabels(codice, start, lines, w, h, sh, sv, t, l);
        BRT2Base::LabelSources::setCustomerAddress({});
        BRT2Base::resetLabelSheets();
        return {lastPrinted(), {a.Nome, a.Cognome, a.Indirizzo, a.CAP, a.Localita, a.NumeroCivico}};
    }

    Printed cashBook()
    {
        // The report is filled directly, without the database: rows go in through setData by field
        // name, and the company heading and the totals are set as captions on controls found by
        // name.
        auto report = BRT2Funzioni::cashBookReport();
        const QStringList row{QStringLiteral("31/12/2027"), longest("OperazioniCassa", "Descrizione"), longest("OperazioniCassa", "Operazione"),
                              longest("OperazioniCassa", "SelConto"), longest("OperazioniCassa", "Contropartita"),
                              QStringLiteral("1.234.567,89")};
        report->setData({"Data", "Descrizione", "Operazione", "SelConto", "Contropartita", "Importo"}, {row, row});
        QStringList values = row;
        const QStringList company{longest("azienda", "Ragione sociale"), longest("azienda", "Indirizzo"),
                                  longest("azienda", "comune")};
        report->control(QStringLiteral("RagioneSociale"))->setCaption(company[0]);
        report->control(QStringLiteral("Indirizzo"))->setCaption(company[1]);
        report->control(QStringLiteral("Citta"))->setCaption(company[2]);
        // The two totals differ from each other and from the amount in the rows. Were they equal,
        // one of them could vanish and the word would still be found.
        report->control(QStringLiteral("entrate"))->setCaption(QStringLiteral("9.999.999,99"));
        report->control(QStringLiteral("uscite"))->setCaption(QStringLiteral("8.888.888,88"));
        return {report->document(), values << company << "9.999.999,99" << "8.888.888,88"};
    }

    Printed receipt()
    {
        // A report of captions only: the four values are set on named controls and no rows are
        // given.
        auto report = BRT2Funzioni::receiptReport();
        const QStringList values{longest("OperazioniCassa", "Descrizione"), longest("OperazioniCassa", "Contropartita"),
                                 QStringLiteral("1.234.567,89"), QStringLiteral("999999")};
        report->control(QStringLiteral("Descrizione"))->setCaption(values[0]);
        report->control(QStringLiteral("Versamento"))->setCaption(values[1]);
        report->control(QStringLiteral("Importo"))->setCaption(values[2]);
        report->control(QStringLiteral("NRicevuta"))->setCaption(values[3]);
        return {report->document(), values};
    }

    Printed assets()
    {
        auto report = BRT2Funzioni::assetsReport();
        const QStringList row{longest("Beni", "Codice"), longest("Beni", "Descrizione"), longest("Beni", "Locazione"),
                              QStringLiteral("1.234.567,89"), longest("Beni", "Categoria")};
        // This report binds its columns to the same field names as the cash book, so the asset's
        // values go in by position: the code under "Data", the location under "Operazione", the
        // amount under "SelConto" and the category under "Contropartita". The order of the row
        // must follow that list.
        report->setData({"Data", "Descrizione", "Operazione", "SelConto", "Contropartita"}, {row, row});
        return {report->document(), row};
    }

    Printed personList()
    {
        auto report = BRT2Base::personListReport();
        const QStringList fields{"Codice", "Ragione sociale", "Cognome", "Nome", "Indirizzo", "Numero civico", "CAP",
                                 "Località", "Nazione", "Telefono", "Fax", "Cellulare", "E-mail", "Pagina Web",
                                 "Codice fiscale", "Partita Iva", "Note"};
        QStringList row;
        // The lengths come from the customers' table column by column, in the order of fields,
        // since setData pairs names and cells by position.
        for (const QString& f : fields)
            row << m_long->of(QStringLiteral("clienti"), f == QLatin1String("E-mail") ? QStringLiteral("e-mail") : f);
        report->setData(fields, {row, row});
        // A second value drawn from the same column gets a tag of its own, so the title can't be
        // mistaken for the company name in the rows.
        const QString title = longest("clienti", "Ragione sociale");
        report->section(1)->control(QStringLiteral("Label39"))->setCaption(title);
        return {report->document(), row << title};
    }

    Printed budget()
    {
        // Income and expense rows carry different dates and amounts, so a cell lost on one side
        // isn't covered by its counterpart on the other.
        const QStringList in{QStringLiteral("31/12/2027"), longest("OperazioniCassa", "Descrizione"), QStringLiteral("1.234.567,89")};
        const QStringList out{QStringLiteral("30/12/2027"), longest("OperazioniCassa", "Contropartita"),
                              QStringLiteral("7.654.321,09")};
        const QString text = BRT2Funzioni::budgetStatementText(QStringLiteral("01/01/2027"), QStringLiteral("31/12/2027"),
                                                               {in}, {out}, QStringLiteral("9.999.999,99"),
                                                               QStringLiteral("8.888.888,88"));
        return {textPrintout(text), in + out + QStringList{"9.999.999,99", "8.888.888,88"}};
    }

    Printed warehouse(const QString& which)
    {
        QStringList values;
        if (which == QLatin1String("movements")) {
            values = insertLongest("MagazzinoC", {"causale", "codice"});
            // There is no where clause: every movement in the table gets this date and these
            // figures. Only the date is added to the values; quantity and amount are not looked
            // for.
            sql("update MagazzinoC set data='2027-12-31', [quantità]=1234567, imponibile=1234567.89");
            values << QStringLiteral("31/12/2027");
            BRT2Base::StockMovements* screen = BRT2Base::FMagazzinoC();
            click(screen, "FCommand1");
        } else {
            values = insertLongest("articoli", {"Codice", "Descrizione", "fornitore"});
            // A stock of 0 against a minimum of 1234567 leaves the article short, as the
            // out-of-stock list needs. The figures themselves are not among the values looked for.
            sql("update articoli set giacenza=0, [Scorta minima]=1234567, riordino=1234567, [Scorta massima]=7654321, "
                "[Costo base]=1234.5");
            if (which == QLatin1String("inventory")) {
                // Relies on "fornitore" being the last column inserted above.
                values.removeLast();  // the inventory has no supplier column
                click(BRT2Base::FInventario(), "Command1");
            } else {
                click(BRT2Base::AFScorta(), "Command1");
            }
        }
        return {lastPrinted(), values};
    }

    // A sales document of the type with the longest values its card holds,
    // printed by the previewer through the type's delivered template to PDF.
    // The values to find are those of the template's visible fields.
    Printed salesDocument(const QString& type, const QString& chosenTemplate = {}, const QString& reportFolder = {})
    {
        // A company record built in memory: the field names first, then one row, then each cell
        // with the longest value of the azienda column of the same name. FillDatiAzienda makes the
        // heading text from it.
        Datovia::DbRecordset company;
        for (const char* c : {"ragione sociale", "titolare", "indirizzo", "cap", "comune", "ncivico", "Telefono",
                              "Telefono2", "Cellulare", "fax", "partita iva", "codice fiscale", "capitale sociale",
                              "numero iscrizione tribunale", "tribunale di", "numero di iscrizione alla cciaa"})
            company.AddFieldName(QString::fromUtf8(c));
        company.AddNewRecord();
        for (int i = 0; i < company.FieldsCount(); ++i)
            company.SetFieldValue(0, i, longest("azienda", company.GetFieldName(i).toUtf8().constData()));
        const QString amount = QStringLiteral("1.234.567,89");
        // Keyed by the name a template field carries, so that the same table serves for writing
        // the header row and for finding what the page must show. The four taxable amounts end in
        // 89, 88, 87 and 86, so a lost line among them isn't hidden by its neighbour.
        QHash<QString, QString> head{
            {"Tipo di documento", type},
            {"Dati azienda", BRT2Base::FillDatiAzienda(company)},
            {"Numero documento", "999999"},
            {"Data documento", "31/12/2027"},
            {"Destinatario", longest("clienti", "Ragione sociale") + "\r\n" + longest("clienti", "Indirizzo") + "\r\n" +
                                 longest("clienti", "cap") + ' ' + longest("clienti", "Numero civico") + ' ' +
                                 longest("clienti", "località")},
            {"Destinazione", longest("fatture", "Luogo di destinazione")},
            {"Codice fiscale", longest("fatture", "Codice fiscale")},
            {"Partita iva", longest("fatture", "Partita Iva")},
            {"Condizioni di pagamento", longest("fatture", "Condizioni di pagamento")},
            {"Banca", longest("fatture", "Banca")},
            {"C/C", longest("fatture", "CC")},
            {"Cab", longest("fatture", "CAB")},
            {"Abi", longest("fatture", "Abi")},
            {"Bic", longest("fatture", "BIC")},
            {"Iban", longest("fatture", "IBAN")},
            {"Annotazioni", longest("fatture", "Annotazione")},
            {"Aspetto esteriore dei beni", longest("fatture", "AspettoEBeni")},
            {"Peso lordo", longest("fatture", "PesoLordo")},
            {"Colli", longest("fatture", "Colli")},
            {"Porto", longest("fatture", "Porto")},
            {"Trasporto a cura di", longest("fatture", "TrasportoACuraDi")},
            {"Data inizio trasporto", longest("fatture", "DataInizio")},
            {"Ora inizio trasporto", longest("fatture", "OraInizio")},
            {"Vettore", longest("fatture", "Vettore")},
            {"Causale del trasporto", longest("fatture", "Causale")},
            {"Sconto %", "99,99"},
            {"Iva %", "22\r\n10\r\n5\r\n4\r\n"},
            {"Imposta", "271.604,93\r\n123.456,79\r\n61.728,39\r\n49.382,72\r\n"},
            {"Imponibile per aliquota", "1.234.567,89\r\n1.234.567,88\r\n1.234.567,87\r\n1.234.567,86\r\n"}};
        for (const char* c : {"Importo totale", "Spese bancarie", "Spese di trasporto", "Imponibile", "Importo netto",
                              "Totale spese", "Totale imposta", "Totale"})
            head.insert(QString::fromUtf8(c), amount);
        // The header must have its cells in the order of reportHeaderColumns(). A column with no
        // entry above goes in as an empty string.
        QStringList header;
        for (const QString& c : BRT2Base::reportHeaderColumns())
            header << head.value(c);
        // Codes of 15 characters without a blank, as articles carry them:
        // each must stand whole on one line of the "Codice" column.
        QList<QStringList> details;
        for (const QString& code : {QStringLiteral("AR0000000000014"), QStringLiteral("ARTICOLO0000015"),
                                    longest("dettaglifatture", "Codice")})
            details << QStringList{code, longest("dettaglifatture", "Descrizione"),
                                   longest("dettaglifatture", "UM"), "9.999,99", "123.456,78", "99,99",
                                   amount, "22"};
        // A non-empty result is an error, and the empty Printed returned makes the test fail as
        // nothing printed.
        if (!BRT2Base::writeReportRows(type, header, details).isEmpty())
            return {};

        // The folder given by the caller replaces the delivered one both for the previewer and for
        // reading the template further down, so page and expected values come from the same
        // template.
        const QString folder =
            reportFolder.isEmpty() ? deliveredReports() + QLatin1Char('/') + type : reportFolder;
        // The window deletes itself when it closes.
        QPointer<stampiro::Form1> preview(
            stampiro::startPreviewer({QStringLiteral("-0"), QLatin1Char('-') + folder + QLatin1Char('/'), QLatin1Char('-') + type}));
        if (!preview)
            return {};
        // The first template of the folder, or the one clicked in the list.
        auto* templates = preview->findChild<plat::ListView*>(QStringLiteral("ListView1"));
        // List rows count from 1. A template name that is empty or not in the list leaves row at
        // 1, the first template.
        int row = 1;
        for (int i = 1; i <= templates->itemCount(); ++i)
            if (templates->itemText(i) == chosenTemplate)
                row = i;
        // Row 1 needs no click, because the preview already shows the first template when it
        // opens.
        if (row != 1)
            pickRow(templates, row);
        const QString templateFile = templates->itemText(row);
        // The sheet as the preview shows it, kept to be looked at.
        if (const QString keep = qEnvironmentVariable("BRONTESA_PRINT_CHECK_DIR"); !keep.isEmpty())
            preview->sheet()->image().save(keep + QStringLiteral("/anteprima-") +
                                           QFileInfo(templateFile).completeBaseName().replace(QLatin1Char(' '), QLatin1Char('-')) +
                                           QStringLiteral(".png"));
        // Written into the test folder, which lasts until cleanup(), so the file is still there
        // when pdfText copies it.
        const QString pdf = m_folder->file(QStringLiteral("documento.pdf"));
        DialogRecorder dialogs;
        // The answer to the save dialog must be in place before the export is triggered, as the
        // dialog opens inside that call.
        dialogs.answerSave(pdf, 1);
        preview->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
        preview->close();
        settle();
        // Closing the window may only post its deletion. Delivering the deferred deletes here gets
        // rid of the window before the next steps, without waiting for an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QStringList values;
        // The template is read a second time, apart from the previewer, to learn which fields it
        // places. Data written to the report but not placed by this template is then not expected
        // on the page.
        const report::Template tpl = report::readTemplateFile(folder + QLatin1Char('/') + templateFile, type).read;
        // The fields count from 1 up to and including count().
        for (int i = 1; i <= tpl.count(); ++i) {
            const report::TemplateField& f = tpl.Fields[i];
            // Only visible fields that pass all four tests add values; images and numbering carry
            // none of the text written above.
            if (f.Visible != 1 || f.Kind != 0 || f.Image != 0 || f.Numbering != 0)
                continue;
            if (f.List == 1) {
                // List fields repeat for each detail row. The place of the name among the detail
                // columns picks the cell, so the cells in details must follow that order. An
                // unknown name gives -1, for which value() returns an empty string.
                const int c = int(BRT2Base::reportDetailColumns().indexOf(f.Name));
                for (const QStringList& row : details)
                    values << row.value(c);
            } else {
                // Texts of several lines are expected line by line: "22\r\n10\r\n" adds "22" and
                // "10", and the empty piece after the last break is dropped.
                values << head.value(f.Name).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            }
        }
        // Drops the empty cells, so that only texts with something to look for are counted as
        // values.
        values.removeAll(QString());
        // The document stays empty because the program wrote the PDF itself; only the file is
        // checked.
        return {{}, values, pdf};
    }

    // The company row with the longest value in every text column.
    QStringList longestCompany(const QStringList& columns)
    {
        // The values are returned in the order of the columns. The update has no where clause and
        // needs at least one column, or there would be nothing to set.
        QStringList values, sets;
        for (const QString& c : columns) {
            values << m_long->of(QStringLiteral("azienda"), c);
            sets << QStringLiteral("[%1] = %2").arg(c, quoted(values.last()));
        }
        sql(QStringLiteral("update azienda set ") + sets.join(QLatin1Char(',')));
        return values;
    }

    // A stored letterhead layout, printed from its dialog through the
    // preview; the values are the company texts the layout places.
    Printed letterhead(const QString& layout)
    {
        // Leads from the field name stored in a layout to the column of azienda that holds its
        // text. A layout field not listed here is neither filled nor looked for.
        static const QHash<QString, QString> columns{
            {"RagioneSociale", "Ragione sociale"}, {"Indirizzo", "Indirizzo"},      {"Telefono", "Telefono"},
            {"CodiceFiscale", "Codice fiscale"},   {"CapitaleSociale", "capitale sociale"}, {"NCivico", "ncivico"},
            {"Fax", "Fax"},                        {"PartitaIva", "Partita iva"},  {"Nazione", "Nazione"},
            {"CCIAA", "numero di iscrizione alla cciaa"}};
        // The layout has one row per placed field; group_concat brings the names back as one text,
        // which is split again at the bar.
        const QStringList placed = sql(QStringLiteral("select group_concat(Campo, '|') from stampa where Descrizione = %1")
                                           .arg(quoted(layout)))
                                       .split(QLatin1Char('|'));
        QStringList shown;
        for (const QString& campo : placed)
            if (columns.contains(campo))
                shown << columns.value(campo);
        // The company texts are stored before the dialog is opened, so that the printout finds
        // them.
        const QStringList values = longestCompany(shown);
        ModalDriver modals;
        plat::PrintDocument document;
        // Main opens the dialog modally, so the steps inside it have to be registered before Main
        // is called.
        modals.onNext([&](QWidget* dialog) {
            auto* list = control<plat::ListView>(dialog, QStringLiteral("ListView1"));
            for (int i = 1; i <= list->itemCount(); ++i)
                if (list->itemText(i) == layout)
                    pickRow(list, i);
            // The click below opens the preview from within the first dialog, so its handler is
            // registered first. If the window that appears is not a preview, document stays empty
            // and the test fails.
            modals.onNext([&](QWidget* w) {
                if (auto* preview = qobject_cast<plat::ReportPreview*>(w))
                    document = preview->document();
            });
            click(dialog, QStringLiteral("Command1"));
        });
        QVariant handle;
        BRT2Base::CartaIntestata().Main(handle);
        return {document, values};
    }

    Printed jobCard()
    {
        QStringList values = insertLongest("Lavori", {"Codice", "Descrizione", "cliente", "collaboratore"});
        // The amounts are all the same, so a single "1.234.567,89" among the values stands for
        // them, and one date for both dates. The markup of 999 is stored but not looked for.
        sql("update Lavori set data = '2027-12-31', [Data intervento] = '2027-12-31', stato = 'In lavorazione', "
            "preventivo = 1234567.89, acconto = 1234567.89, [importo intervento] = 1234567.89, ricarico = 999, "
            "[totale intervento] = 1234567.89, spese = 1234567.89, [netto da pagare] = 1234567.89");
        values << QStringLiteral("31/12/2027") << QStringLiteral("1.234.567,89") << QStringLiteral("In lavorazione");
        QWidget* screen = BRT2Base::jobScreen();
        screen->show();
        settle();
        click(screen, "FCommand6");
        Printed p{lastPrinted(), values};
        // Done after the document has been copied into p, so resetting the screens can't affect
        // the result.
        BRT2Base::resetRepairScreens();
        return p;
    }

    Printed intake(bool card)
    {
        QStringList values = insertLongest("apparecchiature", {"Codice", "Apparecchio", "Modello", "Note", "CNome",
                                                               "cindirizzo", "ctelefono", "CCellulare",
                                                               "Centro assistenza", "Negozio affiliato",
                                                               "Collaboratore", "Descrizione"});
        sql("update apparecchiature set [Data ricezione] = '2027-12-30', [Data consegna] = '2027-12-31'");
        // The two dates become items 12 and 13, behind the twelve columns inserted as items 0 to
        // 11. The list printout picks its values by these positions, so a column added to the
        // insert must go along with new numbers there.
        values << QStringLiteral("30/12/2027") << QStringLiteral("31/12/2027");
        // The card also carries the company's texts, so these are stored and expected only for it.
        if (card)
            values << longestCompany({"Ragione sociale", "Indirizzo", "cap", "comune", "ncivico", "Codice fiscale",
                                      "Partita iva", "Telefono", "Fax", "Cellulare", "E-mail", "Pagina Web"});
        else  // the list: code, dates, device, customer and description
            values = QStringList{values[0], values[1], values[4], values[11], values[12], values[13]};
        QWidget* screen = BRT2Base::intakeScreen();
        screen->show();
        settle();
        click(screen, card ? "Command3" : "Command4");
        Printed p{lastPrinted(), values};
        BRT2Base::resetRepairScreens();
        return p;
    }

    // A lookup editor's printed list of its rows.
    Printed lookupList(const QString& className, const char* table, const QStringList& columns, const char* button)
    {
        QStringList values = insertLongest(table, columns);
        // The editor is created by its class name and called by late binding, the way another
        // program module would reach it. The unique_ptr keeps the module alive until the list is
        // printed.
        std::unique_ptr<QObject> module(plat::createObject(QStringLiteral("TabelleBRT2.") + className));
        // Main writes the window handle into the argument, so it is read back from args after the
        // call. A handle without a widget ends in an empty Printed.
        QVariantList args{QVariant()};
        plat::callByName(module.get(), "Main", args);
        QWidget* screen = plat::widgetFor(args[0].toLongLong());
        if (!screen)
            return {};
        screen->show();
        settle();
        click(screen, button);
        return {lastPrinted(), values};
    }

    // The sales per article over a period, its text or its chart printed.
    Printed articleStatistics(bool chart = false)
    {
        // The article and the sale are tied by the code: the movement below uses values[0], the
        // code just inserted.
        const QStringList values = insertLongest("articoli", {"Codice", "Descrizione"});
        // The sale is dated 1 June 2027, inside the period chosen on the screen from 1 January to
        // 31 December. Its taxable amount is 0, so the expected total can only come from quantity
        // times the 1234.5 in [codice listino].
        sql(QStringLiteral("insert into MagazzinoC (data, causale, codice, [quantità], imponibile, [codice listino]) "
                           "values ('2027-06-01', '(Scarico) Vendita', %1, 1234567, 0, 1234.5)")
                .arg(quoted(values[0])));
        QVariant handle;
        BRT2Statistiche::Vendite().Main(handle);
        auto* screen = qobject_cast<BRT2Statistiche::StatisticsScreen*>(plat::widgetFor(handle.toLongLong()));
        if (!screen)
            return {};
        screen->resize(796, 530);
        screen->show();
        settle();
        control<DTPicker>(screen, QStringLiteral("DTPicker1"))->setDate(QDate(2027, 1, 1));
        control<DTPicker>(screen, QStringLiteral("DTPicker2"))->setDate(QDate(2027, 12, 31));
        // The statistic is calculated with the dates set above, and only then is its chart or its
        // text printed.
        click(screen, "Command1");
        click(screen, chart ? "FCommand1" : "FCommand2");
        Printed p{lastPrinted(), values};
        // Quantity and amount (quantity times price) as the report writes them.
        p.values << plat::numberText(1234567) << plat::formatNumber(1234567 * 1234.5, QStringLiteral("#,0.00"));
        // The amount was appended last, which is why last() finds it.
        if (chart)  // the chart is labelled by code and marks the amount
            p.values = QStringList{values[0], p.values.last()};
        BRT2Statistiche::resetScreens();
        return p;
    }

    // Out-of-stock rows of 200 characters in Courier 6 pt on an upright
    // sheet, each broken where the printable width ends and going on at the
    // left margin, as a printer breaks a line too long for it.
    Printed wrappedRows()
    {
        // Uses a printer of its own in memory and not the recorder, because the lines are placed
        // here by hand and no screen is involved.
        auto memory = std::make_shared<plat::MemoryPrinterBackend>();
        plat::Printer device(memory);
        device.setOrientation(plat::vbPRORPortrait);
        device.setFontName(QStringLiteral("Courier New"));
        device.setFontSize(6);
        QStringList values;
        for (int row = 0; row < 3; ++row) {
            const QStringList cells{m_long->text(15), m_long->text(50), QStringLiteral("1.234.567"),
                                    QStringLiteral("7.654.321"), m_long->text(100)};
            // The last cell starts at character 95, that is 17 + 52 + 12 + 12 + 2. When the row
            // breaks inside it, its next words land at the left margin, far left of 95, which is
            // what wrappedBack has to notice.
            QString line = cells[0].leftJustified(17) + cells[1].leftJustified(52) + cells[2].rightJustified(12) +
                           cells[3].rightJustified(12) + QStringLiteral("  ") + cells[4];
            line = line.leftJustified(200);
            while (!line.isEmpty()) {
                // Starts from one character and grows while one more still fits. Taking at least
                // one each time makes the loop end even if nothing fits the width.
                int fit = 1;
                while (fit < line.size() && device.textWidth(line.left(fit + 1)) <= device.scaleWidth())
                    ++fit;
                device.print(line.left(fit));
                // Trimming puts the remainder at the very left. It also empties a remainder made
                // only of the padding, so no blank line follows.
                line = line.mid(fit).trimmed();
            }
            values << cells;
        }
        // Closes the document, so that it can be fetched from the backend.
        device.endDoc();
        Printed p{memory->documents().value(0), values};
        // Without this flag faults() would look only for lost words, and here the words are all
        // printed, only in the wrong place.
        p.columns = true;
        return p;
    }

    // An invoice through the delivered template with its "Codice" column
    // as narrow as it once was.
    Printed narrowCodeColumn()
    {
        const QString type = QStringLiteral("Fattura");
        const QString delivered = deliveredReports() + QLatin1Char('/') + type;
        // Works on a copy in the test folder, so the delivered template stays as it is. The other
        // files of the folder are copied along, as the previewer is pointed at the copy.
        const QString folder = m_folder->file(QStringLiteral("Report/") + type);
        QDir().mkpath(folder);
        for (const QString& name : QDir(delivered).entryList(QDir::Files))
            plat::testing::copyFile(delivered + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
        const QString file = folder + QLatin1Char('/') + type + QStringLiteral(".tvr");
        report::Template tpl = report::readTemplateFile(file, type).read;
        for (report::TemplateField& f : tpl.Fields) {
            if (f.List != 1)
                continue;
            // Narrows "Codice" to 62 and moves "Descrizione" to start at 82 with a width of 214.
            // The other list columns keep their place.
            if (f.Name == QLatin1String("Codice"))
                f.W = 62;
            else if (f.Name == QLatin1String("Descrizione"))
                std::tie(f.X, f.W) = std::pair<qint16, qint16>{82, 214};
        }
        // A non-empty result means the template couldn't be written, and the test then fails as
        // nothing printed.
        if (!report::writeTemplateFile(file, tpl).isEmpty())
            return {};
        // The changed folder is passed on, so both the preview and the list of expected values use
        // the narrowed template.
        return salesDocument(type, {}, folder);
    }

    // Sets the flag for printouts that make() returns directly, which don't pass the lookup in
    // kColumnPrintouts.
    static Printed columnsOf(Printed p)
    {
        p.columns = true;
        return p;
    }

    Printed make(const QString& printout)
    {
        // The table holds functions, not results, so building it prints nothing and only the
        // chosen maker runs. A name is either here or in one of the tests below; the latter return
        // at once and set the columns flag themselves where it applies.
        const QHash<QString, std::function<Printed()>> makers{
            {"dichiarazione di conformità", [this] { return declaration(); }},
            {"busta", [this] { return envelope(); }},
            {"calendario eventi", [this] { return events(); }},
            {"partecipanti", [this] { return participants(); }},
            {"cariche", [this] { return offices(false); }},
            {"cariche dei soci", [this] { return offices(true); }},
            {"etichette clienti", [this] { return customerLabels(); }},
            {"libro cassa", [this] { return cashBook(); }},
            {"ricevuta", [this] { return receipt(); }},
            {"beni", [this] { return assets(); }},
            {"bilancio", [this] { return budget(); }},
            {"elenco clienti", [this] { return personList(); }},
            {"movimenti di magazzino", [this] { return warehouse(QStringLiteral("movements")); }},
            {"inventario", [this] { return warehouse(QStringLiteral("inventory")); }},
            {"articoli sotto scorta", [this] { return warehouse(QStringLiteral("out of stock")); }},
        };
        if (printout == QLatin1String("carta intestata logo a sinistra"))
            return letterhead(QStringLiteral("Logo a sinistra"));
        if (printout == QLatin1String("carta intestata logo al centro"))
            return letterhead(QStringLiteral("Logo al centro"));
        if (printout == QLatin1String("scheda lavoro"))
            return jobCard();
        if (printout == QLatin1String("ricezione apparecchiatura"))
            return intake(true);
        if (printout == QLatin1String("ricezione apparecchiature"))
            return intake(false);
        if (printout == QLatin1String("elenco banche"))
            return columnsOf(lookupList(QStringLiteral("TBanche"), "banche",
                              {"Codice", "Ragione sociale", "CC", "Abi", "Cab", "BIC", "IBAN", "Indirizzo", "cap",
                               "Citta", "Provincia", "Telefono", "Fax", "Contatto", "Note"},
                              "FCommand1"));
        if (printout == QLatin1String("elenco voci di bilancio"))
            return columnsOf(lookupList(QStringLiteral("VociBilancio"), "Voci di bilancio", {"Denominazione"}, "FCommand3"));
        if (printout == QLatin1String("statistica vendite articoli"))
            return columnsOf(articleStatistics());
        if (printout == QLatin1String("grafico vendite articoli"))
            return articleStatistics(true);
        if (printout == QLatin1String("ordine senza prezzi"))
            return salesDocument(QStringLiteral("Ordine a fornitore"), QStringLiteral("Ordine senza prezzi.tvr"));
        // The prefix "documento " has 10 characters, so "documento Fattura" leaves the type
        // "Fattura". The type is used as it stands to name the report folder.
        if (printout.startsWith(QLatin1String("documento ")))
            return salesDocument(printout.mid(10));
        // An unknown name falls back to an empty Printed, so a misspelt row fails and doesn't pass
        // unnoticed.
        Printed p = makers.value(printout, [] { return Printed{}; })();
        // Overwrites whatever the maker set, so for printouts from the table only kColumnPrintouts
        // decides on the position test.
        p.columns = kColumnPrintouts.contains(printout);
        return p;
    }

    // The printouts of fixed-width text columns.
    inline static const QSet<QString> kColumnPrintouts{
        "calendario eventi", "partecipanti", "cariche", "cariche dei soci", "bilancio", "movimenti di magazzino",
        "inventario", "articoli sotto scorta"};

private slots:
    // Qt Test calls this before each data row, so each printout starts with a new database and
    // empty recorders.
    void init()
    {
        if (const QString keep = qEnvironmentVariable("BRONTESA_PRINT_CHECK_DIR"); !keep.isEmpty())
            QDir().mkpath(keep);
        // The folder comes first because LongValues reads the schema through it.
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_printer = std::make_unique<PrinterRecorder>();
        m_long = std::make_unique<LongValues>(*m_folder);
    }
    // Runs after each data row, also a failed one, and so catches screens that a maker left open.
    // The screens go first, then the members in the reverse order of init(), with the folder last
    // because m_long still refers to it.
    void cleanup()
    {
        BRT2Base::resetWarehouseScreens();
        BRT2Base::resetRepairScreens();
        BRT2Statistiche::resetScreens();
        TabelleBRT2::resetLibrary();
        m_long.reset();
        m_printer.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    void everyValueIsPrinted_data()
    {
        QTest::addColumn<QString>("printout");
        // Each name is both the label of the test row and the text make() is called with, so it
        // has to match there letter for letter, accents included.
        for (const char* name :
             {"dichiarazione di conformità", "busta", "calendario eventi", "partecipanti", "cariche", "cariche dei soci",
              "etichette clienti", "libro cassa", "ricevuta", "beni", "bilancio", "elenco clienti", "movimenti di magazzino", "inventario",
              "articoli sotto scorta"})
            QTest::newRow(name) << QString::fromUtf8(name);
        for (const char* name : {"carta intestata logo a sinistra", "carta intestata logo al centro", "scheda lavoro",
                                 "ricezione apparecchiatura", "ricezione apparecchiature", "elenco banche",
                                 "elenco voci di bilancio", "statistica vendite articoli", "grafico vendite articoli", "ordine senza prezzi"})
            QTest::newRow(name) << QString::fromUtf8(name);
        // The label is the bare type, while the printout gets the prefix by which make()
        // recognizes a sales document.
        for (const char* type : {"Fattura", "DDT", "Preventivo", "Fattura proforma", "Ricevuta fiscale", "Ordine a fornitore"})
            QTest::newRow(type) << QStringLiteral("documento ") + QString::fromUtf8(type);
    }
    void everyValueIsPrinted()
    {
        QFETCH(QString, printout);
        const Printed printed = make(printout);
        // Either form of output will do: pages from the printer or the PDF the program exported.
        QVERIFY2(printed.document.pageCount() > 0 || QFile::exists(printed.pdf), "nothing was printed");
        // An empty list of values would find no fault on any page, so it counts as a failure.
        QVERIFY(!printed.values.isEmpty());
        const QString page = pdfText(printed, printout);
        const QStringList found = faults(page, printed.values, printed.columns);
        // The message lists the faults and then the first 4000 characters of the extracted text,
        // enough to see where a value was cut.
        QVERIFY2(found.isEmpty(),
                 qPrintable(found.join(QStringLiteral(" | ")) + QStringLiteral("\n") + page.left(4000)));
        // A message box during printing is a failure even when all the values are on the page.
        QCOMPARE(m_boxes->count(), 0);
    }

    // The check itself fails on the printouts as they once came out: rows
    // of fixed columns too wide for an upright sheet, broken at its edge
    // back to the left margin, and a template whose "Codice" column is too
    // narrow for a code of 15 characters.
    void checkFailsOnWrappedOrCutRows_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<QString>("fault");
        // The second text is what must appear among the faults: for the wrapped rows the prefix
        // written by faults(), for the narrow column the code that was cut.
        QTest::newRow("text rows wrapped on an upright sheet") << "wrapped rows" << "wrapped under another column";
        QTest::newRow("code cut in a narrow column") << "narrow code column" << "AR0000000000014";
    }
    void checkFailsOnWrappedOrCutRows()
    {
        QFETCH(QString, printout);
        QFETCH(QString, fault);
        // Any other name than "wrapped rows" gives the narrow column, so a third case needs a
        // branch of its own here.
        const Printed printed = printout == QLatin1String("wrapped rows") ? wrappedRows() : narrowCodeColumn();
        QVERIFY2(printed.document.pageCount() > 0 || QFile::exists(printed.pdf), "nothing was printed");
        const QString page = pdfText(printed, printout);
        const QStringList found = faults(page, printed.values, printed.columns);
        // The sense is reversed here: a page without faults means that the check has gone blind.
        QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("the check passed:\n") + page.left(4000)));
        // Some fault is not enough. It must be the expected one, or the check could fail for an
        // unrelated reason and still look right.
        QVERIFY2(found.join(QLatin1Char('\n')).contains(fault), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// Creates the application object that the widgets need and runs the private slots. The .moc file
// has to be included after it because the class with Q_OBJECT is defined in a .cpp and not in a
// header.
QTEST_MAIN(TstPrintCheck)
#include "tst_print_check.moc"
