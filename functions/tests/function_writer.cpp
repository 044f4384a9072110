// Another workstation changing a record through its screen, as a user
// does: picks the row in the list, "Modifica", types, "Salva"; prints
// "done" and the message boxes it met.
//   function_writer event <place>          the event's description
//   function_writer asset <code>           the asset's description
//   function_writer movement <description> the cash movement's amount
//   function_writer declaration <client>   the declaration's signatory
//   function_writer deadline <customer>    the amount to collect
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "functions/conformity/ConformityModule.h"
#include "functions/tests/AssociationTesting.h"
#include "tools/deadlines/Scadenzario.h"

#include "platform/CommonControls.h"
#include "platform/Handles.h"
#include "platform/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <cstdio>

using namespace plat::testing;

namespace {

template <class Module>
QWidget* openScreen()
{
    return assoc_testing::openScreen<QWidget, Module>();
}

// The row whose text in column is text, clicked where it is drawn.
bool pickText(QWidget* screen, const QString& list, int col, const QString& text)
{
    auto* view = control<plat::ListView>(screen, list);
    const int row = int(column(view, col).indexOf(text)) + 1;
    if (row < 1)
        return false;
    pickRow(view, row);
    return true;
}

struct Change {
    const char* mode;
    QWidget* (*open)();
    bool tabs;       // a list/card screen: the list is on "Elenco"
    int column;      // where the list shows the argument
    const char* box; // what is typed, and into which box
    const char* typed;
    const char* box2 = nullptr; // and a second one
    const char* typed2 = nullptr;
};

const Change kChanges[] = {
    {"event", openScreen<BRT2Funzioni::CEventi>, true, 1, "TxtDescrizione", "Descrizione di B"},
    {"asset", openScreen<BRT2Funzioni::Beni>, true, 0, "TxtDescrizione", "Descrizione di B"},
    {"movement", openScreen<BRT2Funzioni::Cassa>, true, 1, "TxtImporto", "99,50"},
    {"declaration", openScreen<BRT2Funzioni::Dichiarazione>, true, 1, "TxtSottoscritto", "Sottoscritto di B",
     "TxtCommissionato", "Commissionato da B"},
    {"deadline", openScreen<BRT2Strumenti::Scadenzario>, false, 0, "RicImporto", "77"},
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString key = QString::fromLocal8Bit(argv[2]);
    MsgBoxRecorder boxes(plat::vbYes);
    ModalDriver modals;
    for (const Change& c : kChanges) {
        if (mode != c.mode)
            continue;
        QWidget* screen = c.open();
        if (!screen)
            return 3;
        if (c.tabs)
            assoc_testing::clickTab(screen, 1);
        if (!pickText(screen, QStringLiteral("ListView1"), c.column, key))
            return 4;
        click(screen, QStringLiteral("BtnModifica"));
        type(screen, QLatin1String(c.box), QString::fromUtf8(c.typed));
        if (c.box2)
            type(screen, QLatin1String(c.box2), QString::fromUtf8(c.typed2));
        click(screen, QStringLiteral("BtnSalva"));
        std::printf("done %s\n", qPrintable(boxes.prompts().join(QLatin1Char('|'))));
        std::fflush(stdout);
        return 0;
    }
    return 2;
}
