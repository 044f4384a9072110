// The letterhead: stored layouts placed on the letterhead report, the
// dialog that lists and prints them, and the print-model classes.
#include "base/printing/Letterhead.h"
#include "base/printing/PrintModules.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DbRecordset.h"
#include "platform/files/DataFiles.h"
#include "platform/printing/DataReport.h"
#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/printing/ReportPreview.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace BRT2Base;
using namespace plat::testing;

// What the library offers the host and other libraries.
extern "C" QObject* brontesa_create(const char* className);
// Returns an array and writes its length to count. The tests read each entry's class name and its
// menu path.
extern "C" const plat::ExportedModule* brontesa_modules(int* count);

namespace {

// A row of a layout as the dialog reads it: Campo, left, top, width, height.
using LayoutRows = QList<QStringList>;

// Loads a recordset in memory, so a layout or a company row can be tried without the database.
// Rows and columns are addressed by index from 0, so each inner list has to follow the order of
// fields.
void fill(Datovia::DbRecordset& rs, const QStringList& fields, const QList<QStringList>& rows)
{
    for (const QString& f : fields)
        rs.AddFieldName(f);
    // A row shorter than the field list is allowed: value(c) gives an empty string for a cell that
    // isn't there, where rows[r][c] would be out of range.
    for (int r = 0; r < rows.size(); ++r) {
        rs.AddNewRecord();
        for (int c = 0; c < fields.size(); ++c)
            rs.SetFieldValue(QVariant(r), QVariant(c), rows[r].value(c));
    }
}

// These are the column names of table azienda, spaces included. They pair by position with
// kCompanyRow, so a field added or moved here needs the same change there.
const QStringList kCompanyFields = {"Ragione sociale", "Indirizzo", "ncivico", "Nazione", "Telefono", "Fax",
                                    "numero di iscrizione alla cciaa", "capitale sociale", "Partita iva",
                                    "Codice fiscale", "logo aziendale"};
// The last value, the logo path, is empty. Each other value differs from the designed caption of
// its element, so a test can tell which of the two was printed.
const QStringList kCompanyRow = {"Mia Ditta", "Via Roma 1", "MI", "Italia", "02 123", "02 456", "MI-998877",
                                 "10.000 euro", "01234567890", "RSSMRA70A01F205X", ""};

// The result is null when no item on the page has this text. Tests rely on that both to check a
// pointer before using it and to prove that a text was not printed.
const plat::PrintItem* textAt(const plat::PrintPage& page, const QString& text)
{
    return page.findText(text);
}

} // namespace

// Each test runs on its own temporary database folder, with recorders standing in for the user at
// message boxes, file and printer dialogs and modal windows. Qt calls init and cleanup around each
// test function and around each data row, so what one row writes to the database doesn't reach the
// next.
class TstLetterhead : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<MsgBoxRecorder> boxes;
    std::unique_ptr<DialogRecorder> dialogs;
    // A handler given to onNext serves one modal window, so a window that opens a second one needs
    // a second handler, queued before the click that opens it. count() tells how many windows did
    // open, which may be fewer than the handlers queued.
    std::unique_ptr<ModalDriver> modals;

    // The update has no where clause and so needs a company row already in the folder's database.
    // It leaves the logo path empty: tests that want a logo set the path afterwards.
    void setCompany()
    {
        folder->sql("update azienda set [Ragione sociale] = 'Mia Ditta', Indirizzo = 'Via Roma 1', ncivico = 'MI', "
                    "Nazione = 'Italia', Telefono = '02 123', Fax = '02 456', "
                    "[numero di iscrizione alla cciaa] = 'MI-998877', [capitale sociale] = '10.000 euro', "
                    "[Partita iva] = '01234567890', [Codice fiscale] = 'RSSMRA70A01F205X', [logo aziendale] = ''");
    }
    // Writes a PNG whatever the name's extension and returns its full path, ready to be stored in
    // azienda. Callers choose a size other than the 128 x 128 of the designed picture, so the size
    // alone shows which picture was printed.
    QString writeLogo(const QString& name, const QSize& size)
    {
        QImage logo(size, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        const QString path = folder->file(name);
        logo.save(path, "PNG");
        return path;
    }
    // Opens the letterhead through its module class, picks a layout by
    // name ("" for none), presses OK and returns the previewed document.
    plat::PrintDocument print(const QString& layout, QStringList* listed = nullptr, QVariant* handle = nullptr)
    {
        plat::PrintDocument shown;
        // The handler runs while Main is still waiting in the modal dialog. Capturing locals by
        // reference is sound because Main returns only after the dialog has closed, while they are
        // still alive.
        modals->onNext([&](QWidget* dialog) {
            auto* list = control<plat::ListView>(dialog, "ListView1");
            if (listed)
                *listed = column(list, 0);
            // List rows count from 1. With an empty name, or one that isn't listed, no row is
            // picked and the dialog prints with whatever selection it has by itself.
            for (int i = 1; i <= list->itemCount(); ++i)
                if (!layout.isEmpty() && list->itemText(i) == layout)
                    pickRow(list, i);
            // This has to be queued before the click on Command1, because the click doesn't return
            // until the preview has closed. If another kind of window opens, or none, shown stays
            // an empty document.
            modals->onNext([&](QWidget* w) {
                if (auto* preview = qobject_cast<plat::ReportPreview*>(w))
                    shown = preview->document();
            });
            click(dialog, "Command1");
        });
        // The handle starts at 99 so that a caller can see Main change it; a start at 0 would hide
        // a Main that left it alone.
        QVariant h = 99;
        CartaIntestata().Main(h);
        if (handle)
            *handle = h;
        return shown;
    }

private slots:
    // The folder comes first because setCompany writes to its database. The recorders are in place
    // before a test body can open a window, which would otherwise wait for a user.
    void init()
    {
        folder = std::make_unique<TestFolder>();
        boxes = std::make_unique<MsgBoxRecorder>();
        dialogs = std::make_unique<DialogRecorder>();
        modals = std::make_unique<ModalDriver>();
        setCompany();
    }
    // Takes things down in the reverse of the order in which init built them, so the folder is
    // still there while the recorders go. The shared module is reset last, since its state would
    // otherwise outlive the test within the same process.
    void cleanup()
    {
        modals.reset();
        dialogs.reset();
        boxes.reset();
        folder.reset();
        resetSharedModule();
    }

    // Layout values are percentages of the sheet. The expected figures follow from 11897 twips
    // across and 16661.7 down: left 10 gives 1189.7 and top 50 gives 8330.85. A height of 225 or
    // 240 is the label's designed one, which the layout doesn't change.
    void layoutRowsPlaceElements_data()
    {
        QTest::addColumn<LayoutRows>("rows");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QList<double>>("place"); // left, top, width, height (twips)
        QTest::addColumn<QString>("caption");
        QTest::newRow("top 50") << LayoutRows{{"RagioneSociale", "10", "50", "20", ""}} << "RagioneSociale"
                                << QList<double>{1189.7, 8330.85, 2379.4, 225} << "Mia Ditta";
        QTest::newRow("left 50, a label's height unused")
            << LayoutRows{{"Indirizzo", "50", "1", "10", "5"}} << "Indirizzo"
            << QList<double>{5948.5, 166.617, 1189.7, 225} << "Via Roma 1";
        // The logo is the element whose height does count: 10 % of 16661.7 is 1666.17 twips. Its
        // caption column is empty because a picture has none to compare.
        QTest::newRow("the logo's height") << LayoutRows{{"Logo", "2", "1", "20", "10"}} << "Logo"
                                           << QList<double>{237.94, 166.617, 2379.4, 1666.17} << "";
        // Numbers are stored with a decimal comma: 12,5 % of 11897 is 1487.125, and 0,5 % of
        // 16661.7 is 83.3085.
        QTest::newRow("fractions") << LayoutRows{{"CCIAA", "12,5", "0,5", "7,25", ""}} << "CCIAA"
                                   << QList<double>{1487.125, 83.3085, 862.5325, 240} << "MI-998877";
        // Element names match by exact case. The row for ragionesociale is passed over, so both
        // the place and the caption stay as designed.
        QTest::newRow("Campo in another case") << LayoutRows{{"ragionesociale", "50", "50", "50", ""}}
                                               << "RagioneSociale" << QList<double>{2720, 339, 2040, 225}
                                               << "Ragione Sociale";
        QTest::newRow("no element of that name") << LayoutRows{{"Titolare", "50", "50", "50", ""}} << "Fax"
                                                 << QList<double>{2720, 1700, 1440, 240} << "Fax";
        // Rows are applied in order and the last one for an element wins: 20, 30 and 15 % give
        // 2379.4, 4998.51 and 1784.55, with nothing left of the first row's 10 %.
        QTest::newRow("a later row decides")
            << LayoutRows{{"Fax", "10", "10", "10", ""}, {"Fax", "20", "30", "15", ""}} << "Fax"
            << QList<double>{2379.4, 4998.51, 1784.55, 240} << "02 456";
        // Each value stands alone: the empty left and the width abc keep the designed 5214 and
        // 1440, while top 40 still moves the label to 6664.68. The row also still brings in the
        // company's text.
        QTest::newRow("a value that is no number")
            << LayoutRows{{"Nazione", "", "40", "abc", ""}} << "Nazione"
            << QList<double>{5214, 6664.68, 1440, 240} << "Italia";
        QTest::newRow("the province") << LayoutRows{{"NCivico", "1", "2", "3", ""}} << "NCivico"
                                      << QList<double>{118.97, 333.234, 356.91, 240} << "MI";
    }
    // Calls applyLetterheadLayout directly on a new report, with no dialog, database or preview,
    // so a failure here points at the placing itself.
    void layoutRowsPlaceElements()
    {
        QFETCH(LayoutRows, rows);
        QFETCH(QString, element);
        QFETCH(QList<double>, place);
        QFETCH(QString, caption);
        auto report = letterheadReport();
        // Without side margins a control's left counts from the edge of the sheet, and the
        // expected figures are plain percentages of the full width.
        report->leftMargin = report->rightMargin = 0;
        report->reportWidth = kLetterheadWidth;
        Datovia::DbRecordset company, layout;
        fill(company, kCompanyFields, {kCompanyRow});
        fill(layout, {"Campo", "left", "top", "width", "height"}, rows);
        applyLetterheadLayout(*report, company, layout);
        const plat::ReportControl* c = report->control(element);
        QVERIFY(c);
        const QList<double> actual{c->left, c->top, c->width, c->height};
        // The places are products of binary fractions, so they are compared within a millionth of
        // a twip and not for equality. The message gives the index of the property: 0 left, 1 top,
        // 2 width, 3 height.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(actual[i] - place[i]) < 1e-6,
                     qPrintable(QString("property %1: %2, not %3").arg(i).arg(actual[i]).arg(place[i])));
        if (c->kind == plat::ReportControl::Label)
            QCOMPARE(c->caption, caption);
    }

    // Follows one layout the whole way: from rows in stampa through the dialog's list and the
    // preview to a saved PDF. It keeps its own handlers instead of using print() because it also
    // checks the windows while they are open.
    void printsTheSelectedLayout()
    {
        writeLogo("logo.png", QSize(64, 32));
        folder->sql("update azienda set [logo aziendale] = '" + folder->file("logo.png") + "'");
        // Two rows with the same Descrizione make up one layout and must give one line in the
        // list. The row stored for the document Altro must not be listed at all. The doubled
        // apostrophe is SQL quoting; the stored name is Dell'ufficio.
        folder->sql("insert into stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) values "
                    "('Carta intestata', 'Dell''ufficio', 'RagioneSociale', 50, 50, 30, 1), "
                    "('Carta intestata', 'Dell''ufficio', 'Logo', 0, 0, 20, 6), "
                    "('Altro', 'Di un altro documento', 'Fax', 0, 0, 10, 1)");
        const QString pdf = folder->file("carta.pdf");
        QStringList listed;
        QVariant handle;
        plat::PrintDocument doc;
        modals->onNext([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString("FCartaIntestata"));
            QCOMPARE(dialog->windowTitle(), QString("Stampa carta intestata"));
            auto* list = control<plat::ListView>(dialog, "ListView1");
            listed = column(list, 0);
            QCOMPARE(list->columnWidth(0), list->width() / 2);
            for (int i = 1; i <= list->itemCount(); ++i)
                if (list->itemText(i) == QLatin1String("Dell'ufficio"))
                    pickRow(list, i);
            modals->onNext([&](QWidget* w) {
                auto* preview = qobject_cast<plat::ReportPreview*>(w);
                QVERIFY(preview);
                QCOMPARE(preview->windowTitle(), QString("Stampa documento"));
                doc = preview->document();
                // The file name is queued before savePdf, which asks for it while it runs; queued
                // afterwards, it would come too late for the question.
                dialogs->answerText(pdf);
                QVERIFY(preview->savePdf());
            });
            click(dialog, "Command1");
            // Back in the dialog after the preview: it stays open.
            QVERIFY(dialog->isVisible());
        });
        QVariant h = 99;
        CartaIntestata().Main(h);
        QCOMPARE(h, QVariant(0));
        // Sorting first leaves the order in the list untested. The two other names are layouts
        // that come with the database.
        listed.sort();
        QCOMPARE(listed, QStringList({"Dell'ufficio", "Logo a sinistra", "Logo al centro"}));

        QCOMPARE(doc.pageCount(), 1);
        const plat::PrintPage& page = doc.pages.first();
        // Items are placed from the margins inward, while a layout counts from the edge of the
        // sheet. Adding the margins brings the two together: 50 % across and down is 5948.5 and
        // 8330.85.
        const QPointF origin(doc.setup.margins.left(), doc.setup.margins.top());
        const plat::PrintItem* name = textAt(page, "Mia Ditta");
        QVERIFY(name);
        QCOMPARE(name->rect.topLeft() + origin, QPointF(5948.5, 8330.85));
        QCOMPARE(name->font.family(), QString("Arial"));
        // Elements the layout leaves out keep their designed place and caption.
        const plat::PrintItem* vat = textAt(page, "Partita Iva");
        QVERIFY(vat);
        QCOMPARE(vat->rect.topLeft() + origin, QPointF(5214, 339));
        QVERIFY(!textAt(page, "01234567890"));
        const QList<plat::PrintItem> pictures = page.itemsOf(plat::PrintItem::Picture);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().picture.size(), QSize(64, 32));
        // The stored height of 6 is 6 % of the page, about 999.7 twips, and doesn't depend on the
        // 64 x 32 pixels of the file.
        QVERIFY(qAbs(pictures.first().rect.height() - 6 * kLetterheadPageHeight / 100) < 1e-6);

        // Every PDF begins with these four bytes, so this shows that a document was written and
        // not just an empty file.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4) == "%PDF");
        QCOMPARE(boxes->count(), 0);
    }

    // With no layout picked no company data is filled in: each label prints its own designed
    // caption, and the company's name must not appear.
    void withoutSelectionEverythingIsAsDesigned()
    {
        const plat::PrintDocument doc = print({});
        QCOMPARE(doc.pageCount(), 1);
        const QStringList texts = doc.pages.first().texts();
        for (const char* caption : {"Ragione Sociale", "Indirizzo", "Telefono", "Codice Fiscale", "Capitale Sociale",
                                    "NCivico", "Fax", "Partita Iva", "Nazione", "CCIAA"})
            QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
        QVERIFY(!texts.contains("Mia Ditta"));
        // An empty logo path leaves the logo blank.
        QVERIFY(doc.pages.first().itemsOf(plat::PrintItem::Picture).isEmpty());
    }

    // Letterhead paper is pre-printed or read as it comes: printed on a
    // printer with an unprintable border of its own (0,64 cm), every text
    // stands on the paper where the preview shows it.
    void paperHoldsTheTextsWhereThePreviewShows()
    {
        // Has to exist before the dialog opens, so that the print job ends in the recorder and the
        // preview takes up the printer's borders.
        PrintSystemRecorder system;
        system.setPrinterSetup(sheetWithBorder(0.64));
        plat::PrintDocument shown;
        modals->onNext([&](QWidget* dialog) {
            modals->onNext([&](QWidget* w) {
                auto* preview = qobject_cast<plat::ReportPreview*>(w);
                QVERIFY(preview);
                shown = preview->document();
                // Queued before the click on the print button, which brings up the printer dialog.
                // The default PrinterChoice accepts it without changing anything.
                dialogs->answerPrinter(plat::PrinterChoice{});
                clickWhereDrawn(preview, control(preview, "BtnStampa"));
            });
            click(dialog, "Command1");
        });
        QVariant h = 99;
        CartaIntestata().Main(h);
        QCOMPARE(system.count(), 1);
        QCOMPARE(boxes->count(), 0);
        // No layout was picked, so the texts to look for are designed captions and not the
        // company's values. The list returned holds one line for each text out of place, and the
        // failure message prints them all.
        const QStringList misplaced =
            misplacedOnPaper(system.paper().last(), shown, {"Telefono", "NCivico", "Fax", "Nazione", "CCIAA"});
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join('\n')));
    }

    // The size tells the outcomes apart: 128 x 128 is the picture designed into the report, 40 x
    // 40 the company's file, and an invalid size means that no picture item is expected.
    void logoPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("picture"); // invalid: no picture
        QTest::newRow("empty path") << "" << QSize();
        QTest::newRow("missing file: the designed picture") << "manca.png" << QSize(128, 128);
        QTest::newRow("not a picture: the designed picture") << "testo.png" << QSize(128, 128);
        QTest::newRow("the company's") << "logo.png" << QSize(40, 40);
    }
    void logoPicture()
    {
        QFETCH(QString, file);
        QFETCH(QSize, picture);
        // Both files are written for every row; the row only decides which path is stored.
        // manca.png is the one name that is not created.
        writeLogo("logo.png", QSize(40, 40));
        QFile text(folder->file("testo.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("non un'immagine");
        text.close();
        // An empty name has to stay an empty path. Passed through folder->file it would become a
        // path inside the folder and test another case.
        const QString path = file.isEmpty() ? QString() : folder->file(file);
        folder->sql("update azienda set [logo aziendale] = '" + path + "'");
        const plat::PrintDocument doc = print(QStringLiteral("Logo a sinistra"));
        const QList<plat::PrintItem> pictures = doc.pages.first().itemsOf(plat::PrintItem::Picture);
        if (!picture.isValid()) {
            QVERIFY(pictures.isEmpty());
            return;
        }
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().picture.size(), picture);
        // The delivered layout puts the logo at 3.8 % and 1.4 %.
        QVERIFY(qAbs(pictures.first().rect.left() + doc.setup.margins.left() - 3.8 * kLetterheadWidth / 100) < 1e-6);
    }

    // The report prints one page for each row of azienda, but the texts are set once, from the
    // first row. A second company therefore adds a page that again says Mia Ditta.
    void everyCompanyRowPrintsAPageWithTheFirstRowsTexts()
    {
        folder->sql("insert into azienda ([Ragione sociale]) values ('Altra Ditta')");
        const plat::PrintDocument doc = print(QStringLiteral("Logo al centro"));
        QCOMPARE(doc.pageCount(), 2);
        for (const plat::PrintPage& page : doc.pages) {
            QVERIFY(page.findText("Mia Ditta"));
            QVERIFY(!page.findText("Altra Ditta"));
        }
    }

    // The company's row cannot be written for the print: the message says
    // why, naming the scratch file and what to do; no preview opens.
    void unwritableRowsAreReported_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        // A folder in its place is named with what to do.
        QTest::newRow("scratch file cannot be opened") << "folder" << QString();
        QTest::newRow("full disk") << "full" << "Il disco del database è pieno: liberare spazio su disco e riprovare.";
    }
    void unwritableRowsAreReported()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        // Declared outside the if so that the full disk lasts until the end of the test and is
        // still in force while print() runs.
        std::unique_ptr<FullDisk> full;
        if (cause == QLatin1String("full")) {
            full = std::make_unique<FullDisk>(QStringLiteral("/tmp.db"));
        } else {
            // A folder under the scratch file's name makes opening it fail. The file has to be
            // removed first, since mkpath can't create a folder where a file stands.
            QVERIFY(QFile::remove(folder->scratchDatabase()));
            QVERIFY(QDir().mkpath(folder->scratchDatabase()));
        }
        print(QStringLiteral("Logo a sinistra"));
        // One window means that only the letterhead dialog opened: the handler print() queued for
        // the preview was not used.
        QCOMPARE(modals->count(), 1);
        QCOMPARE(boxes->count(), 1);
        // A folder in the way brings the platform's own text for a path that is no regular file. A
        // full disk brings the reason, followed by the scratch file's path in brackets.
        QCOMPARE(boxes->last().prompt,
                 QStringLiteral("Impossibile preparare i dati di stampa.\n") +
                     (reason.isEmpty() ? plat::notRegularText(folder->scratchDatabase())
                                       : QString("%1 (%2)").arg(reason, QDir::toNativeSeparators(
                                                                             folder->scratchDatabase()))));
        QCOMPARE(boxes->last().title, QString("Brontesa 2"));
        QCOMPARE(boxes->last().style, plat::vbCritical | plat::vbOKOnly);
    }

    // A second click on Command1 must open a second preview, so the first print may not leave the
    // dialog or the scratch data in use. Command2 then closes the dialog, which lets Main return.
    void secondPrintInTheSameDialog()
    {
        int previews = 0;
        modals->onNext([&](QWidget* dialog) {
            for (int i = 0; i < 2; ++i) {
                modals->onNext([&](QWidget* w) {
                    if (qobject_cast<plat::ReportPreview*>(w))
                        ++previews;
                });
                click(dialog, "Command1");
            }
            click(dialog, "Command2");
            QVERIFY(!dialog->isVisible());
        });
        QVariant h;
        CartaIntestata().Main(h);
        QCOMPARE(previews, 2);
    }

    // The host knows these classes only by name. The caller owns the object it gets, hence the
    // unique_ptr. The class name is compared by its ending because Qt puts the namespace in front
    // of it.
    void libraryOffersThePrintingClasses()
    {
        for (const char* name : {"CartaIntestata", "GestioneStampe", "EtichetteBeni"}) {
            std::unique_ptr<QObject> object(brontesa_create(name));
            QVERIFY2(object, name);
            QVERIFY(QString::fromLatin1(object->metaObject()->className()).endsWith(QLatin1String(name)));
        }
        int count = 0;
        const plat::ExportedModule* modules = brontesa_modules(&count);
        QStringList menus;
        for (int i = 0; i < count; ++i)
            if (QLatin1String(modules[i].className) == QLatin1String("CartaIntestata"))
                menus << QString::fromUtf8(modules[i].menu);
        // Comparing the whole list also proves that CartaIntestata is offered under one menu only.
        QCOMPARE(menus, QStringList({"Stampa/Carta intestata"}));
    }

    // Main raises an "object required" error, yet the handle is already 0 by then: it is cleared
    // before the failure. A caller that catches the error therefore doesn't keep the 12 it passed
    // in.
    void printModelsMainFails()
    {
        QVariant handle = 12;
        try {
            GestioneStampe().Main(handle);
            QFAIL("Main returned");
        } catch (const plat::RuntimeError& e) {
            QCOMPARE(e.number(), int(plat::ErrObjectRequired));
        }
        QCOMPARE(handle, QVariant(0));
        // Reached by name, as the host does.
        GestioneStampe models;
        QVariantList args{QVariant(qint64(5))};
        // ignoreErrors returns false when the call raised an error and keeps its number for
        // lastErrorNumber, so the error is seen to pass through the call by name unchanged.
        QVERIFY(!plat::ignoreErrors([&] { plat::callByName(&models, "Main", args); }));
        QCOMPARE(plat::lastErrorNumber(), int(plat::ErrObjectRequired));
        QCOMPARE(modals->count(), 0);
    }

    // The list shows only layouts stored for exactly the document set, and an empty document
    // matches rows whose documento is empty. Modello fattura has two rows and must appear once.
    // The apostrophe would end the SQL text early if it weren't quoted.
    void printModelListFollowsTheDocument_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing set") << "" << QStringList{"Senza documento"};
        QTest::newRow("a document") << "Fattura" << QStringList{"Modello fattura"};
        QTest::newRow("an apostrophe") << "Nota d'accredito" << QStringList{"Nota"};
    }
    void printModelListFollowsTheDocument()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, names);
        folder->sql("insert into stampa (documento, Descrizione, Campo) values ('', 'Senza documento', 'Fax'), "
                    "('Fattura', 'Modello fattura', 'Fax'), ('Fattura', 'Modello fattura', 'Logo'), "
                    "('Nota d''accredito', 'Nota', 'Fax')");
        // Set before Form_Load, which fills the list for the document named at that moment.
        DocumentoStampa() = document;
        SelezionaStampa dialog;
        dialog.Form_Load();
        QCOMPARE(dialog.windowTitle(), QString("Modelli di stampa"));
        QCOMPARE(column(dialog.list(), 0), names);
        dialog.show();
        click(&dialog, "Command1");
        QVERIFY(!dialog.isVisible());
    }
};

// These tests open real widgets, so they need the main function that creates a full application
// object.
QTEST_MAIN(TstLetterhead)
#include "tst_letterhead.moc"
