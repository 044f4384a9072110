// The print road of a long invoice: the previewer started on the delivered
// invoice template until its first page is painted, and the whole document
// exported to PDF, for 50 and 1,000 lines, beside the bare SQLite read of
// the same rows. The clock stops after the events that lay out the window
// are processed and what changed on it is painted. Also counts how often
// the print system was asked, and how often the window painted while the
// PDF was made (its progress bar included). Medians of the runs.
#include "bench/Bare.h"
#include "bench/ProgramFolder.h"
#include "bench/Timing.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/Printer.h"
#include "platform/files/Settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::median;
using bench::settle;
using bench::timed;

// Set once in main, before any helper runs, to the copy in the temporary folder, so the DELETEs of
// makeInvoice never reach the delivered file.
QString g_data; // RPTDATA.db

// Runs all the statements of sql on a connection of its own, closed before it returns, so that no
// lock of ours is left on the file when the previewer starts. The first failing statement ends the
// run, and closing rolls back a transaction still open.
bool exec(const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(g_data.toUtf8().constData(), &db);
    char* err = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "data: %s\n", err);
    sqlite3_free(err);
    sqlite3_close(db);
    return ok;
}

// An invoice of lines rows, as the document screen writes it.
bool makeInvoice(int lines)
{
    // The two DELETEs stand before BEGIN and commit one by one; the inserts share one transaction,
    // so 1,000 lines cost one commit and not 1,000.
    QString sql = QStringLiteral(
        "DELETE FROM [Fattura-Intestazione]; DELETE FROM [Fattura-Dettagli]; BEGIN;"
        "INSERT INTO [Fattura-Intestazione] ([Tipo di documento], [Dati azienda], [Numero documento], "
        "[Data documento], Destinatario, [Codice fiscale], [Partita iva], [Condizioni di pagamento], Banca, Iban, "
        "Imponibile, [Iva %], Imposta, Totale) VALUES ('Fattura', 'Laboratorio Rossi S.r.l.' || char(13) || char(10) "
        "|| 'Via Garibaldi 12, 20121 Milano', '1234', '14/12/2026', 'Bianchi Impianti S.p.A.' || char(13) || "
        "char(10) || 'Corso Vittorio Emanuele II 245' || char(13) || char(10) || '10121 Torino (TO)', "
        "'BNCMRA80A01F205X', '01234567890', 'Bonifico bancario a 30 giorni data fattura', 'Banca Uno', "
        "'IT60X0542811101000000123456', '123.456,00', '22', '27.160,32', '150.616,32');");
    // k counts from 1 to lines. For i = 7 the code is the last six characters of '000007', so
    // 'AR000007', and the quantity is 1 + 7 % 5 = 3, written '3,00'. The first SELECT has no
    // condition, so even lines = 0 gives one row.
    sql += QStringLiteral(
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
               "INSERT INTO [Fattura-Dettagli] (Codice, Descrizione, UM, [Quantità], [Prezzo unitario], Sconto, "
               "Importo, Iva) SELECT 'AR' || substr('00000' || i, -6), 'Sostituzione scheda di controllo modello "
               "' || i || ' con verifica funzionale', 'pz', (1 + i % 5) || ',00', '123,45', '', "
               "((1 + i % 5) * 123.45) || '', '22' FROM k; COMMIT;")
               .arg(lines);
    return exec(sql);
}

// The bare statement: the rows read and turned into text.
double bareRead()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_data.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<double> runs;
    // The connection is opened once, off the clock. The first reading also loads the schema, which
    // the median of five keeps from weighing on the figure.
    for (int r = 0; r < 5; ++r)
        runs.push_back(timed([&] {
            for (const char* q : {"SELECT * FROM [Fattura-Intestazione]", "SELECT * FROM [Fattura-Dettagli]"})
                bench::readRows(db, q);
        }));
    sqlite3_close(db);
    return median(runs);
}

void line(const char* what, double ms, double bareMs)
{
    // A bare time of 0 prints a ratio of 0 instead of dividing by it; 300 ms beside 2 ms prints
    // 150.0.
    std::printf("  %-34s %10.2f ms   bare %8.2f ms   ratio %8.1f\n", what, ms, bareMs, bareMs > 0 ? ms / bareMs : 0);
}

// Counts, while it lives, the paints of a window's widgets and of the
// long work's bar at its foot: an export that keeps its window painting.
class PaintWatch : public QObject {
public:
    // The filter sits on the application, so it sees the events of every widget and needs the
    // QApplication to exist; QObject's destructor takes it off again.
    explicit PaintWatch(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    int paints = 0, barPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // isAncestorOf is false for the window itself, hence the separate comparison, and for
        // widgets in another top-level window, whose paints are left out.
        if (event->type() == QEvent::Paint && w && m_window && (w == m_window || m_window->isAncestorOf(w))) {
            ++paints;
            // Climbs from the painted widget to the window, so a child of the bar counts as the
            // bar. The break keeps it to one count a paint, and barPaints never exceeds paints.
            for (QWidget* p = w; p && p != m_window; p = p->parentWidget())
                if (p->objectName() == QLatin1String("LongWork")) {
                    ++barPaints;
                    break;
                }
        }
        return false;
    }

private:
    // Turns null if the window is deleted while the watch lives, which the filter tests before
    // using it.
    QPointer<QWidget> m_window;
};

// Measures one invoice size. runs must be at least 1, since the paint counts are divided by it.
void road(int lines, int runs, const QString& folder)
{
    const QStringList args{QStringLiteral("-0"), QStringLiteral("-") + folder + QStringLiteral("/"),
                           QStringLiteral("-Fattura")};
    const QString pdf = QFileInfo(g_data).absolutePath() + QStringLiteral("/fattura.pdf");
    // Answers the export's file dialog with the path of the PDF, so that no run waits for a user.
    plat::setFileDialogHandler([&](const plat::FileDialogCall& call) {
        if (call.chosenFilter)
            *call.chosenFilter = 1;
        return pdf;
    });
    std::vector<double> opens, exports;
    int pages = 0;
    int exportPaints = 0, barPaints = 0;
    // The counter runs on through the whole program, so only the difference belongs to this size.
    const int askedBefore = plat::printSystemLookups();
    for (int r = 0; r < runs; ++r) {
        // Closing the previewer empties the report data, as the suite expects.
        if (!makeInvoice(lines))
            std::exit(1);
        QPointer<stampiro::Form1> form;
        opens.push_back(timed([&] {
            form = stampiro::startPreviewer(args);
            settle(form);
        }));
        if (!form) {
            std::fprintf(stderr, "the previewer did not start\n");
            std::exit(1);
        }
        pages = form->pageCount();
        // Without this, the PDF of the run before would pass the size check below even if this
        // export wrote nothing.
        QFile::remove(pdf);
        exports.push_back(timed(
            [&] {
                // Lives only around the trigger, so paints that come after it returns are not
                // counted as the export's.
                PaintWatch watch(form);
                form->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
                exportPaints += watch.paints;
                barPaints += watch.barPaints;
            },
            form));
        if (QFileInfo(pdf).size() <= 0) {
            std::fprintf(stderr, "no PDF written\n");
            std::exit(1);
        }
        form->close();
        settle();
        // Outside a running event loop, processing events does not carry out deleteLater, so those
        // deletions are sent by hand; otherwise closed windows could pile up from run to run and
        // weigh on the later ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const int asked = plat::printSystemLookups() - askedBefore;
    // The last close emptied the tables, so they are filled again to give the bare read the same
    // rows.
    makeInvoice(lines);
    const double bare = bareRead();
    std::printf("Invoice of %d lines (%d pages; print system asked %d times in %d runs)\n", lines, pages, asked,
                runs);
    line("previewer start to first page", median(opens), bare);
    line("PDF of the whole document", median(exports), bare);
    // Whole-number averages, rounded down: 37 paints in 5 runs print as 7.
    std::printf("  while the PDF was made: %d paints of the window a run, %d of them of the progress bar and "
                "\"Annulla\"\n",
                exportPaints / runs, barPaints / runs);
    // The sum of the two medians, not the median of the sums: opens of 1, 2, 9 with exports of 9,
    // 2, 1 give 4, where the sums 10, 4, 10 would give 10.
    line("first page + PDF", median(opens) + median(exports), bare);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when it is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString delivered = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/Iniziali/ComponenteStampa");
    const QString component = dir.filePath(QStringLiteral("ComponenteStampa"));
    // Makes the component folder on the way too; QFile::copy creates no folders, so this precedes
    // the copies.
    QDir().mkpath(component + QStringLiteral("/Report/Fattura"));
    g_data = component + QStringLiteral("/RPTDATA.db");
    bool copied = QFile::copy(delivered + QStringLiteral("/RPTDATA.db"), g_data);
    // Once a copy has failed, copied stays false and the remaining files are skipped.
    for (const QString& f : QDir(delivered + QStringLiteral("/Report/Fattura")).entryList(QDir::Files))
        copied = copied && QFile::copy(delivered + QStringLiteral("/Report/Fattura/") + f,
                                       component + QStringLiteral("/Report/Fattura/") + f);
    if (!copied) {
        std::fprintf(stderr, "no delivered report data at %s\n", qPrintable(delivered));
        return 1;
    }
    qputenv("BRONTESA_PROGRAM_DIR", dir.path().toLocal8Bit());
    plat::setSettingsFolder(dir.path());
    bench::stopOnMessages(1);
    std::printf("printer: %s\n\n", plat::printer().backend()->isAvailable()
                                        ? qPrintable(plat::printer().backend()->deviceName())
                                        : "none installed (laid out on A4)");
    const QString folder = component + QStringLiteral("/Report/Fattura");
    // Lines as arguments, or 50 and 1,000.
    QList<int> sizes;
    // A word that is no number becomes 0, for which makeInvoice still writes one line.
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {50, 1000};
    for (int lines : sizes)
        road(lines, lines > 100 ? 3 : 5, folder);
    return 0;
}
