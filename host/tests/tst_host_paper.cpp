// Prints placed on the paper, as a user reaches them in the host: what the
// printer's unprintable border would cut is named before anything is
// printed, and "No" prints nothing. The letterhead (Stampa › Carta
// intestata) and the envelope (Associazione › Rubrica indirizzi) through
// the menus; every other placed report through its preview's "Stampa...".
#include "HostScreens.h"

#include "base/printing/Letterhead.h"
#include "base/printing/PersonListReport.h"
#include "functions/association/AddressBook.h"
#include "functions/association/AssetsScreen.h"
#include "functions/cash/CashBook.h"
#include "functions/cash/ReceiptScreen.h"
#include "platform/printing/DataReport.h"
#include "platform/controls/ListView.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/Menus.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/Ui.h"

#include <QMenuBar>
#include <QTest>

using namespace plat::testing;

namespace {

// With 1440 twips to the inch this is about 567 twips per centimetre.
constexpr double kTwipsPerCm = plat::kTwipsPerInch / 2.54;

// An A4 printer whose border is left, top, right, bottom centimetres.
plat::PageSetup printerWithBorder(const QList<double>& cm)
{
    // value() gives 0 for a missing entry, so a short list means no border on the remaining sides.
    // The order is that of QMarginsF: 1.27 cm as the fourth number becomes a bottom margin of 720
    // twips.
    plat::PageSetup setup;
    setup.margins = QMarginsF(cm.value(0), cm.value(1), cm.value(2), cm.value(3)) * kTwipsPerCm;
    return setup;
}

using ReportMaker = std::function<std::unique_ptr<plat::DataReport>()>;

// One row with a value for every field the report's text boxes show.
std::unique_ptr<plat::DataReport> withRow(std::unique_ptr<plat::DataReport> report)
{
    // Starting with one dummy name keeps the row from being empty when no text box is bound to a
    // field.
    QStringList fields{"x"};
    // Sections are numbered from 1. Field names are compared without regard to case, so two boxes
    // bound to "Nome" and "NOME" share one column.
    for (int s = 1; s <= report->sectionCount(); ++s)
        for (const plat::ReportControl& c : report->section(s)->controls)
            if (!c.dataField.isEmpty() && !fields.contains(c.dataField, Qt::CaseInsensitive))
                fields << c.dataField;
    // The row is built to the length of the field list, so that every column has a value.
    QStringList row;
    for (int i = 0; i < fields.size(); ++i)
        row << QStringLiteral("Valore");
    report->setData(fields, {row});
    return report;
}

} // namespace

// Lets the test table hold a ReportMaker in a QVariant, as addColumn and QFETCH require. The macro
// must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ReportMaker)

class TstHostPaper : public QObject, HostScreens {
    Q_OBJECT

    void fromMenu(const QString& group, const QString& entry) { chooseMenuEntry(m_host->menuBar(), group, entry); }

    // In the preview: "Stampa...", the printer dialog confirmed, and the
    // answer to a question about the border.
    void printFromPreview(QWidget* w, int answer)
    {
        auto* preview = qobject_cast<plat::ReportPreview*>(w);
        // A failed check here leaves only this helper, not the test that called it; the failure is
        // still recorded.
        QVERIFY(preview);
        m_dialogs->answerPrinter(plat::PrinterChoice{});
        // Both answers are set before the click, because the printer dialog and the question come
        // up while the click is being handled. When nothing is cut, this answer isn't used.
        m_boxes->answerNext(answer);
        clickWhereDrawn(preview, control(preview, QStringLiteral("BtnStampa")));
    }

    // The one question asked, or "" when none was.
    QString asked()
    {
        // Anything other than one yes/no question comes back as a descriptive text, so it fails
        // the caller's check and shows up in its message. For a caller that expects silence, each
        // non-empty result is a failure.
        if (m_boxes->count() == 0)
            return {};
        if (m_boxes->count() > 1)
            return QStringLiteral("more than one message: ") + m_boxes->prompts().join(QStringLiteral(" / "));
        const plat::MsgBoxCall& call = m_boxes->last();
        // The style must match exactly; an additional flag, such as another default button, would
        // be reported as well.
        if (call.style != (plat::vbExclamation | plat::vbYesNo))
            return QStringLiteral("not a yes/no question: ") + call.prompt;
        return call.prompt;
    }

    void verifyNamed(const QString& prompt, const QStringList& named, const QStringList& notNamed)
    {
        QVERIFY2(prompt.contains(QLatin1String("non stanno per intero nell'area stampabile")), qPrintable(prompt));
        QVERIFY2(prompt.endsWith(QLatin1String("Stampare comunque?")), qPrintable(prompt));
        // A name has to fill its whole line: the dash before it and the line break after it are
        // part of the match. A longer entry that merely begins with the name doesn't count.
        for (const QString& name : named)
            QVERIFY2(prompt.contains(QStringLiteral("\n- ") + name + QLatin1Char('\n')), qPrintable(name + " in: " + prompt));
        // These may not occur anywhere in the prompt, not even inside another entry. To rule out
        // just a line of its own, the caller puts the dash into the text, as in - "Via Roma 1".
        for (const QString& name : notNamed)
            QVERIFY2(!prompt.contains(name), qPrintable(name + " in: " + prompt));
    }

private slots:
    void init()
    {
        // The host must exist before its menus can be built, and the modules are registered ahead
        // of that, since the tests reach their screens through menu entries.
        startHost();
        host::HostWindow::registerInstalledModules();
        m_host->buildMenus();
        // The letterhead prints these company values, and the question quotes cut texts, so the
        // expected names in the test table are these same words. Changing one here means changing
        // it there.
        sql("update azienda set [Ragione sociale] = 'Mia Ditta', Indirizzo = 'Via Roma 1', ncivico = 'MI', "
            "Nazione = 'Italia', Telefono = '02 123', Fax = '02 456', "
            "[numero di iscrizione alla cciaa] = 'MI-998877', [capitale sociale] = '10.000 euro', "
            "[Partita iva] = '01234567890', [Codice fiscale] = 'RSSMRA70A01F205X', [logo aziendale] = ''");
        // The four corners of the sheet, and one text in the middle.
        sql("insert into stampa (documento, Descrizione, Campo, [left], [top], [width], [height]) values "
            "('Carta intestata', 'Angoli', 'RagioneSociale', 1, 0.5, 30, NULL), "
            "('Carta intestata', 'Angoli', 'PartitaIva', 85, 0.5, 15, NULL), "
            "('Carta intestata', 'Angoli', 'Indirizzo', 95, 50, 10, NULL), "
            "('Carta intestata', 'Angoli', 'CCIAA', 1, 98, 30, NULL), "
            "('Carta intestata', 'Angoli', 'Fax', 80, 98, 15, NULL), "
            "('Carta intestata', 'Angoli', 'Telefono', 40, 50, 20, NULL)");
    }
    void cleanup() { closeHost(); }

    // Stampa › Carta intestata, a layout chosen, "OK", then "Stampa..."
    // in the preview on a printer with that border.
    void letterheadNamesWhatTheBorderCuts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QList<double>>("border"); // cm: left, top, right, bottom
        QTest::addColumn<int>("answer");
        // Besides listing texts, this column picks the branch in the test: an empty list demands
        // that no message appears at all.
        QTest::addColumn<QStringList>("named");    // empty: nothing asked
        QTest::addColumn<QStringList>("notNamed");
        QTest::addColumn<bool>("printed");
        // The address of "Angoli" starts near the right edge, so only its end is cut. Such an
        // entry names the lost part first and then the whole text: "Roma 1" di "Via Roma 1".
        const QStringList corners{"\"Mia Ditta\"", "\"01234567890\"", "\"Roma 1\" di \"Via Roma 1\"",
                                  "\"MI-998877\"", "\"02 456\""};
        // "Logo a sinistra" isn't inserted by init(), so it has to be among the layouts the host's
        // database starts with. This row and the next share layout and border and differ in the
        // answer, which alone decides whether anything is printed.
        QTest::newRow("company name in a 0,635 cm top border, cancelled")
            << "Logo a sinistra" << QList<double>{0.635, 0.635, 0.635, 0.635} << int(plat::vbNo)
            << QStringList{"\"Mia Ditta\"", "\"01234567890\""} << QStringList{"Via Roma 1", "02 123"} << false;
        QTest::newRow("company name in a 0,635 cm top border, printed anyway")
            << "Logo a sinistra" << QList<double>{0.635, 0.635, 0.635, 0.635} << int(plat::vbYes)
            << QStringList{"\"Mia Ditta\""} << QStringList{} << true;
        // The answer is "No" and yet a print is expected: that is only possible when the question
        // never comes up.
        QTest::newRow("no border") << "Logo a sinistra" << QList<double>{0, 0, 0, 0} << int(plat::vbNo)
                                   << QStringList{} << QStringList{} << true;
        // All five texts near an edge are named, while the telephone number in the middle is not.
        // The larger bottom border shows that each side is measured by itself.
        QTest::newRow("corners in a 0,30 / 1,27 cm border")
            << "Angoli" << QList<double>{0.3, 0.3, 0.3, 1.27} << int(plat::vbNo) << corners
            << QStringList{"02 123", "- \"Via Roma 1\""} << false;
    }
    void letterheadNamesWhatTheBorderCuts()
    {
        QFETCH(QString, layout);
        QFETCH(QList<double>, border);
        QFETCH(int, answer);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        QFETCH(bool, printed);
        // Takes the place of the print system during the test and counts the prints. It gets its
        // border before the preview opens, because the check against the paper depends on it.
        PrintSystemRecorder system;
        system.setPrinterSetup(printerWithBorder(border));
        bool previewed = false;
        // Two modal windows are nested here: this handler drives the layout dialog and, before
        // clicking on, queues the one for the preview. A check that fails inside a lambda leaves
        // just that lambda, which is why the flag "previewed" is verified again outside.
        m_modals->onNext([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QString("FCartaIntestata"));
            auto* list = control<plat::ListView>(dialog, "ListView1");
            // Rows count from 1. The layout is found by its text, as its position depends on which
            // other layouts are stored.
            for (int i = 1; i <= list->itemCount(); ++i)
                if (list->itemText(i) == layout)
                    pickRow(list, i);
            // Catches a layout missing from the list before another one is previewed in its place.
            QCOMPARE(list->itemText(list->selectedIndex()), layout);
            m_modals->onNext([&](QWidget* w) {
                previewed = true;
                printFromPreview(w, answer);
            });
            clickWhereDrawn(dialog, control(dialog, "Command1"));
            clickWhereDrawn(dialog, control(dialog, "Command2"));
        });
        // Returns once both modal windows are closed, so everything below looks at the finished
        // run.
        fromMenu(QStringLiteral("Stampa"), QStringLiteral("Carta intestata"));
        QVERIFY(previewed);
        const QString prompt = asked();
        if (named.isEmpty())
            QVERIFY2(prompt.isEmpty(), qPrintable(prompt));
        else
            verifyNamed(prompt, named, notNamed);
        // Checks the border as the user reads it: in the order left, top, right, bottom, with
        // decimal commas, and with 1,27 not shortened to one decimal.
        if (layout == QLatin1String("Angoli"))
            QVERIFY2(prompt.contains(QLatin1String("0,3 cm a sinistra, 0,3 cm in alto, 0,3 cm a destra, 1,27 cm in basso")),
                     qPrintable(prompt));
        QCOMPARE(system.count(), printed ? 1 : 0);
    }

    // Associazione › Rubrica indirizzi: a member picked with a click,
    // "Stampa...", then "Stampa..." in the preview on a printer whose right
    // border reaches past where the address begins.
    void envelopeNamesTheAddressTheBorderCuts()
    {
        // The province is stored as "to" and expected as "TO" in the question, so the prompt
        // quotes the text as printed, not as stored.
        sql("insert into Soci (Codice, Nome, Cognome, Indirizzo, cap, localita, provincia) values "
            "('S01','Mario','Bianchi','Via Po 2','10100','Torino','to')");
        PrintSystemRecorder system;
        system.setPrinterSetup(printerWithBorder({0.5, 0.5, 9, 0.5}));
        fromMenu(QStringLiteral("Associazione"), QStringLiteral("Rubrica indirizzi"));
        // value(0) gives a null pointer when no screen was opened, which the next check reports
        // instead of the test crashing.
        QWidget* screen = m_host->screens().value(0);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QString("FBuste"));
        auto* list = control<plat::ListView>(screen, "ListView1");
        // init() adds no members in this class, so the one inserted above must be the only row.
        QCOMPARE(list->itemCount(), 1);
        pickRow(list, 1);
        bool previewed = false;
        m_modals->onNext([&](QWidget* w) {
            previewed = true;
            printFromPreview(w, plat::vbNo);
        });
        press(screen, QStringLiteral("FCommand3"));
        QVERIFY(previewed);
        // The right border reaches past the start of the address, so all three lines are cut and
        // each must have its own entry.
        verifyNamed(asked(), {"\"Mario Bianchi\"", "\"Via Po 2\"", "\"10100 Torino TO\""}, {});
        QCOMPARE(system.count(), 0);
    }

    // Every other report placed on the paper asks the same from its
    // preview: nothing within a narrow border, the texts a wide one cuts.
    void placedReportsNameWhatTheBorderCuts_data()
    {
        // The table holds functions, not reports: Qt Test fills it before init() runs, while
        // make() is called in the test itself, when the host is up. A report owned by a unique_ptr
        // couldn't be copied into the table anyway.
        QTest::addColumn<ReportMaker>("make");
        QTest::addColumn<QList<double>>("border");
        QTest::addColumn<QString>("named"); // empty: nothing asked
        const QList<double> narrow{0.5, 0.5, 0.5, 0.5};
        const QList<double> wide{3.5, 3.5, 3.5, 3.5};
        const ReportMaker receipt = [] { return withRow(BRT2Funzioni::receiptReport()); };
        const ReportMaker envelope = [] {
            return withRow(BRT2Funzioni::envelopeReport("Mario Bianchi", "Via Po 2", "10100 Torino TO"));
        };
        // With the margins at 0, a control's position in the report is also its distance from the
        // sheet's edge, which the distances expected below rely on. The report is moved into
        // withRow(), so r is empty afterwards.
        const ReportMaker letterhead = [] {
            auto r = BRT2Base::letterheadReport();
            r->leftMargin = r->rightMargin = r->topMargin = r->bottomMargin = 0;
            r->reportWidth = BRT2Base::kLetterheadWidth;
            return withRow(std::move(r));
        };
        QTest::newRow("deposit receipt, narrow border") << receipt << narrow << QString();
        QTest::newRow("envelope, narrow border") << envelope << narrow << QString();
        QTest::newRow("envelope, wide border") << envelope << wide << "\"Mario Bianchi\"";
        // The logo's frame at 0,49 cm lies clear of a 0,3 cm border but inside one of 0,5 cm. The
        // next row expects the distance as 0,4: it is cut to one decimal, not rounded, as 0,5
        // would equal the border.
        QTest::newRow("letterhead as designed, 0,3 cm border")
            << letterhead << QList<double>{0.3, 0.3, 0.3, 0.3} << QString();
        // The designed logo's frame starts 0,49 cm from the sheet's corner.
        QTest::newRow("letterhead as designed, narrow border")
            << letterhead << narrow << "l'immagine di 1,4 × 1,4 cm a 0,4 cm dal bordo sinistro";
        QTest::newRow("letterhead as designed, wide border") << letterhead << wide << "\"Ragione Sociale\"";
        // The first pair spells out its type so that the compiler can deduce the list's element
        // type; the others convert to it. The expected text is a lone quotation mark, so any entry
        // that quotes a text will do, whichever it is.
        for (const auto& [name, make] :
             {std::pair<const char*, ReportMaker>{"deposit receipt", receipt},
              {"cash book", [] { return withRow(BRT2Funzioni::cashBookReport()); }},
              {"assets list", [] { return withRow(BRT2Funzioni::assetsReport()); }},
              {"person list", [] { return withRow(BRT2Base::personListReport()); }}})
            QTest::newRow(qPrintable(QStringLiteral("%1, wide border").arg(QLatin1String(name))))
                << make << wide << "\"";
    }
    void placedReportsNameWhatTheBorderCuts()
    {
        QFETCH(ReportMaker, make);
        QFETCH(QList<double>, border);
        QFETCH(QString, named);
        PrintSystemRecorder system;
        system.setPrinterSetup(printerWithBorder(border));
        // The report belongs to this function and outlives the preview shown from it.
        std::unique_ptr<plat::DataReport> report = make();
        bool previewed = false;
        m_modals->onNext([&](QWidget* w) {
            previewed = true;
            printFromPreview(w, plat::vbNo);
        });
        // Shown modally: the call comes back after the handler has closed the preview, so the flag
        // and the recorded prompts are final.
        report->show(true);
        QVERIFY(previewed);
        const QString prompt = asked();
        // The preview was given "No" here too, so the single print confirms that no question stood
        // in the way.
        if (named.isEmpty()) {
            QVERIFY2(prompt.isEmpty(), qPrintable(prompt));
            QCOMPARE(system.count(), 1);
            return;
        }
        // Only the beginning of an entry is compared, unlike in verifyNamed(), since "named" may
        // be as short as one quotation mark.
        QVERIFY2(prompt.contains(QStringLiteral("\n- ") + named), qPrintable(prompt + " / " + m_boxes->prompts().join(" / ")));
        QCOMPARE(system.count(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstHostPaper)
#include "tst_host_paper.moc"
