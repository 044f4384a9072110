// Another workstation saving documents through the document card.
//   document_writer number <count>  saves <count> new invoices, taking the
//       proposed number each time and trying again when another
//       workstation got there first; prints "done".
//   document_writer stop  saves one invoice with two lines and halts just
//       before its transaction commits, after printing "ready", so a test
//       can kill it at a known point.
//   document_writer hold  opens the first document for a change, prints
//       "editing", waits for a line on its input, then saves it unchanged
//       and prints whether the edit is still open and the last message.
//   document_writer change  changes the first document's recipient,
//       payment terms and first line's quantity (5) and saves it.
//   document_writer pricelist  changes the first price list and halts in
//       the same way inside its save.
//   document_writer renumber <n>  gives the first document the number n.
//   document_writer new <n> <date>  saves a new document numbered n on
//       that date with one line (N1, 1 x 10).
//   document_writer delete  deletes the first document.
// The documents are invoices unless DOCUMENT_WRITER_TYPE names another
// type. Each change prints "saved" (or "editing" when refused) and the
// last message.
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "platform/core/RuntimeError.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

using namespace plat::testing;

namespace {

bool g_stopAtCommit = false;

int haltBeforeCommit(void*)
{
    if (g_stopAtCommit) {
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }
    return 0;
}

int hookConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_commit_hook(db, haltBeforeCommit, nullptr);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QByteArray mode = argv[1];
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookConnection));
    MsgBoxRecorder boxes(plat::vbYes);
    ModalDriver modals;

    if (mode == "pricelist") {
        BRT2Base::PriceListScreen* lists = BRT2Base::FListini();
        lists->show();
        click(lists, QStringLiteral("BtnModifica"));
        g_stopAtCommit = true;
        click(lists, QStringLiteral("BtnSalva"));
        return 4;
    }

    BRT2Base::Fatture module;
    module.TipoDoc = qEnvironmentVariable("DOCUMENT_WRITER_TYPE", QStringLiteral("Fattura"));
    QVariant handle;
    // Opened as a user opens it again: kept out while the other workstation
    // commits, which takes long on a slow disk.
    for (int attempt = 1;; ++attempt) {
        try {
            module.Main(handle);
            break;
        } catch (const plat::RuntimeError& e) {
            if (e.number() != plat::ErrDatabase + SQLITE_BUSY || attempt == 50)
                throw;
        }
    }
    auto* screen = qobject_cast<BRT2Base::FFatture*>(plat::widgetFor(handle.toLongLong()));
    if (!screen)
        return 3;
    screen->show();

    if (mode == "number") {
        const int wanted = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
        int saved = 0;
        for (int attempt = 0; saved < wanted && attempt < wanted * 50; ++attempt) {
            click(screen, QStringLiteral("BtnNuovo"));
            // A new document refused (its number could not be read while
            // the other workstation commits) has nothing to save.
            if (!isEnabled(screen, QStringLiteral("BtnSalva")))
                continue;
            click(screen, QStringLiteral("BtnSalva"));
            if (!isEnabled(screen, QStringLiteral("BtnSalva")))
                ++saved;
            else
                click(screen, QStringLiteral("BtnAnnulla")); // number taken elsewhere or database busy
        }
        std::printf(saved == wanted ? "done\n" : "gave up\n");
        std::fflush(stdout);
        return saved == wanted ? 0 : 1;
    }
    // A free line at 10, rate 22, through the line dialog.
    const auto addFreeLine = [&](const QString& code, const QString& description, const QString& quantity) {
        modals.onNext([=](QWidget* dialog) {
            type(dialog, QStringLiteral("Codice"), code);
            type(dialog, QStringLiteral("Descrizione"), description);
            type(dialog, QStringLiteral("Prezzo"), QStringLiteral("10"));
            type(dialog, QStringLiteral("Quantita"), quantity);
            type(dialog, QStringLiteral("Iva"), QStringLiteral("22"));
            click(dialog, QStringLiteral("FCommand1"));
        });
        click(screen, QStringLiteral("FCommand3"));
    };
    if (mode == "stop") {
        click(screen, QStringLiteral("BtnNuovo"));
        for (const char* code : {"R1", "R2"})
            addFreeLine(QLatin1String(code), QStringLiteral("Riparazione"), QStringLiteral("2"));
        g_stopAtCommit = true;
        click(screen, QStringLiteral("BtnSalva"));
        return 4; // the save never reached its commit
    }
    const auto report = [&] {
        std::printf("%s\n%s\n", isEnabled(screen, QStringLiteral("BtnSalva")) ? "editing" : "saved",
                    boxes.count() ? qPrintable(boxes.last().prompt) : "");
        std::fflush(stdout);
        return 0;
    };
    auto* documents = control<plat::ListView>(screen, QStringLiteral("ListView1"));
    if (mode == "renumber" && argc > 2) {
        pickRow(documents, 1);
        click(screen, QStringLiteral("BtnModifica"));
        type(screen, QStringLiteral("NDoc"), QString::fromLatin1(argv[2]));
        boxes.clear();
        click(screen, QStringLiteral("BtnSalva"));
        return report();
    }
    if (mode == "new" && argc > 3) {
        click(screen, QStringLiteral("BtnNuovo"));
        type(screen, QStringLiteral("NDoc"), QString::fromLatin1(argv[2]));
        type(screen, QStringLiteral("TxtData"), QString::fromLatin1(argv[3]));
        addFreeLine(QStringLiteral("N1"), QStringLiteral("Nuova riga"), QStringLiteral("1"));
        boxes.clear();
        click(screen, QStringLiteral("BtnSalva"));
        return report();
    }
    if (mode == "delete") {
        pickRow(documents, 1);
        boxes.clear();
        click(screen, QStringLiteral("BtnElimina"));
        return report();
    }
    if (mode == "hold" || mode == "change") {
        // The first document of the list, as a user clicks it.
        pickRow(documents, 1);
        click(screen, QStringLiteral("BtnModifica"));
        if (mode == "change") {
            type(screen, QStringLiteral("TxtDestinatario"), QStringLiteral("Bianchi Srl"));
            type(screen, QStringLiteral("TxtMPagamento"), QStringLiteral("Bonifico 30 giorni"));
            pickRow(control<plat::ListView>(screen, QStringLiteral("ListView2")), 1);
            type(screen, QStringLiteral("TxtQT"), QStringLiteral("5"));
        } else {
            // Waits, the edit open, until told to save.
            std::printf("editing\n");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 5;
        }
        boxes.clear();
        click(screen, QStringLiteral("BtnSalva"));
        return report();
    }
    return 2;
}
