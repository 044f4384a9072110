// Another workstation changing a record through its screen, as a user
// does: picks the row in the list, "Modifica", types, "Salva"; or picks
// it and presses "Elimina".
//   function_writer event <place>          the event's description
//   function_writer event-amount <place>   its amount (not listed)
//   function_writer event-presence <place> its first participant's
//                                          presence, the event itself
//                                          saved unchanged
//   function_writer asset <code>           the asset's description
//   function_writer asset-place <code>     whom it is given to (not listed)
//   function_writer asset-renumber <code>  the asset gets the code BE00009
//                                          and a new asset "nuovo di B"
//                                          takes <code>
//   function_writer movement <description> the cash movement's amount
//   function_writer declaration <client>   the declaration's signatory and
//                                          client
//   function_writer declaration-signatory <client>  its signatory alone
//   function_writer deadline <customer>    the amount to collect
//   function_writer delete-<change> <key>  deletes what that change edits
#include "functions/association/AssociationModule.h"
#include "functions/cash/CashModule.h"
#include "functions/conformity/ConformityModule.h"
#include "functions/tests/AssociationTesting.h"
#include "tools/deadlines/Scadenzario.h"

#include "platform/controls/ListView.h"
#include "platform/testing/OtherWorkstation.h"
#include "platform/testing/Ui.h"

using namespace plat::testing;

namespace {

template <class Module>
QWidget* openScreen()
{
    return assoc_testing::openScreen<QWidget, Module>();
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
    {"event-amount", openScreen<BRT2Funzioni::CEventi>, true, 1, "TxtImporto", "12,50"},
    {"event-presence", openScreen<BRT2Funzioni::CEventi>, true, 1, nullptr, nullptr},
    {"asset", openScreen<BRT2Funzioni::Beni>, true, 0, "TxtDescrizione", "Descrizione di B"},
    {"asset-place", openScreen<BRT2Funzioni::Beni>, true, 0, "TxtLocazione", "Sede di B"},
    {"asset-renumber", openScreen<BRT2Funzioni::Beni>, true, 0, "TxtCodice", "BE00009"},
    {"movement", openScreen<BRT2Funzioni::Cassa>, true, 1, "TxtImporto", "99,50"},
    {"declaration", openScreen<BRT2Funzioni::Dichiarazione>, true, 1, "TxtSottoscritto", "Sottoscritto di B",
     "TxtCommissionato", "Commissionato da B"},
    {"declaration-signatory", openScreen<BRT2Funzioni::Dichiarazione>, true, 1, "TxtSottoscritto",
     "Sottoscritto di B"},
    {"deadline", openScreen<BRT2Strumenti::Scadenzario>, false, 0, "RicImporto", "77"},
};

bool make(const QByteArray& mode, const QString& key)
{
    const bool remove = mode.startsWith("delete-");
    const QByteArray name = remove ? mode.mid(7) : mode;
    for (const Change& c : kChanges) {
        if (name != c.mode)
            continue;
        QWidget* screen = c.open();
        if (!screen)
            return false;
        if (c.tabs)
            assoc_testing::clickTab(screen, 1);
        if (!pickRowShowing(screen, QStringLiteral("ListView1"), c.column, key))
            return false;
        if (remove) {
            click(screen, QStringLiteral("BtnElimina"));
            return true;
        }
        click(screen, QStringLiteral("BtnModifica"));
        if (c.box) {
            type(screen, QLatin1String(c.box), QString::fromUtf8(c.typed));
        } else {
            // The participant's row, then "Presente all'evento" toggled.
            pickRow(control<plat::ListView>(screen, QStringLiteral("ListView2")), 1);
            click(screen, QStringLiteral("CmdPresente"));
        }
        if (c.box2)
            type(screen, QLatin1String(c.box2), QString::fromUtf8(c.typed2));
        click(screen, QStringLiteral("BtnSalva"));
        if (name == "asset-renumber") {
            click(screen, QStringLiteral("BtnNuovo"));
            type(screen, QStringLiteral("TxtCodice"), key);
            type(screen, QStringLiteral("TxtDescrizione"), QStringLiteral("nuovo di B"));
            click(screen, QStringLiteral("BtnSalva"));
        }
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    return runWorkstation(argc, argv, make);
}
