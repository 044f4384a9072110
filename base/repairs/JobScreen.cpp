/*
 * Shows and edits repair jobs on top of RepairRegister, which pages, loads, saves and deletes them
 * from the field table that jobConfig supplies. The constructor builds the card and wires its
 * events; after that, control arrives through user actions and through the overrides the base
 * calls around a load, a new record and a save. The job's state has no box of its own: it is held
 * by which of three buttons is disabled, set by stateClick and read back by stateText for saving
 * and printing. A changed figure runs CalcTot, which rewrites the total and the net amount unless
 * a record is still being filled in.
 */
#include "base/repairs/JobScreen.h"
#include "framework/records/Figures.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/text/Numbers.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"
#include "platform/work/Handlers.h"

#include <QLabel>

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// In the same order as kStates: afterRecord and stateText go from one to the other by index, so
// "Chiusa", index 2, is FCommand4. Reordering one list alone would store the wrong state.
const char* const kStateButtons[] = {"FCommand5", "FCommand3", "FCommand4"};
// Right-aligned on the card; all but the percentage TxtRicarico are also rewritten by
// amountValidate when left.
const char* const kAmounts[] = {"TxtPreventivo", "TxtImporto", "TxtAcconto", "TxtRicarico",
                                "TxtSpese",      "TxtTotale",  "TxtNetto"};
// The boxes whose change recomputes the total and the net amount.
const char* const kCalcInputs[] = {"TxtImporto", "TxtAcconto", "TxtRicarico", "TxtSpese"};

QList<ControlSpec> cardLayout()
{
    // Later entries name their container by control name, so a frame is listed ahead of the
    // buttons placed in it.
    QList<ControlSpec> l;
    auto caption = [&](const char* name, int top, const char* text, int left = 120) {
        // The label sits 30 below the given top, to line up with the text of its box: the caption
        // for the box at 600 is placed at 630.
        l << K{K::Label, QLatin1String(name), "Cont1", left, top + 30, 1440, 255, QString::fromUtf8(text)};
    };
    caption("Label2", 120, "Codice:");
    l << K{K::Box, "TxtCodice", "Cont1", 1560, 120, 1455, 285, {}};
    caption("Label3", 600, "Data:");
    l << K{K::Box, "Data", "Cont1", 1560, 600, 1815, 285, {}};
    caption("Label4", 1080, "Data di consegna:");
    l << K{K::Date, "TxtDIntervento", "Cont1", 1560, 1080, 1815, 285, {}};
    caption("Label5", 1560, "Descrizione:");
    l << K{K::Box, "TxtDescrizione", "Cont1", 1560, 1560, 7935, 285, {}};
    caption("Label6", 2040, "Cliente:");
    l << K{K::Box, "TxtCliente", "Cont1", 1560, 2040, 7575, 285, {}}
      << K{K::Button, "FCommand1", "Cont1", 9240, 2040, 255, 255, QStringLiteral("...")};
    caption("Label7", 2520, "Collaboratore:");
    l << K{K::Box, "TxtCollaboratore", "Cont1", 1560, 2520, 7575, 285, {}}
      << K{K::Button, "FCommand2", "Cont1", 9240, 2520, 255, 255, QStringLiteral("...")};
    caption("Label8", 3000, "Stato lavorazione:");
    // The state buttons are children of this frame, so their positions count from its corner, and
    // disabling the frame blocks all three without touching the enabled flag each one carries.
    l << K{K::Frame, "FFrame1", "Cont1", 1560, 2880, 7935, 495, {}}
      << K{K::Button, "FCommand5", "FFrame1", 120, 120, 1935, 255, QStringLiteral("Da iniziare")}
      << K{K::Button, "FCommand3", "FFrame1", 2640, 120, 1935, 255, QStringLiteral("In lavorazione")}
      << K{K::Button, "FCommand4", "FFrame1", 5040, 120, 1935, 255, QStringLiteral("Chiusa")};
    l << K{K::Frame, "Shape1", "Cont1", 120, 3600, 9375, 2055, {}};
    caption("Label9", 3720, "Preventivo:", 240);
    l << K{K::Box, "TxtPreventivo", "Cont1", 1560, 3720, 2415, 285, {}};
    caption("Label10", 3720, "Acconto:", 4440);
    l << K{K::Box, "TxtAcconto", "Cont1", 6120, 3720, 2415, 285, {}};
    // The longest caption of the amounts takes two lines beside its box.
    l << K{K::Label, "Label11", "Cont1", 240, 4140, 1290, 405, QStringLiteral("Importo intervento:")};
    l << K{K::Box, "TxtImporto", "Cont1", 1560, 4200, 2415, 285, {}};
    caption("Label12", 4680, "Ricarico %:", 240);
    l << K{K::Box, "TxtRicarico", "Cont1", 1560, 4680, 2415, 285, {}};
    caption("Label13", 4680, "Totale intervento:", 4440);
    l << K{K::Box, "TxtTotale", "Cont1", 6120, 4680, 2415, 285, {}};
    caption("Label14", 5160, "Spese:", 240);
    l << K{K::Box, "TxtSpese", "Cont1", 1560, 5160, 2415, 285, {}};
    caption("Label15", 5160, "Netto da pagare:", 4440);
    l << K{K::Box, "TxtNetto", "Cont1", 6120, 5160, 2415, 285, {}};
    caption("Label17", 5880, "Note:");
    l << K{K::Memo, "TxtNote", "Cont1", 1560, 5880, 7935, 1335, {}};
    // On the list's page, not on the card: it shows the state of the row clicked, whose column is
    // hidden in the list.
    l << K{K::Label, "Label16", "Cont2", 5760, 6960, 3735, 255, QStringLiteral("Stato lavorazione: ...")};
    return l;
}

} // namespace

const RepairRegisterConfig& jobConfig()
{
    using F = RepairField;
    // Each field ties a card control to its column; the base uses the bracketed name in SQL and
    // strips the brackets to look up the loaded value. The state is missing from the fields
    // because no box holds it, so extraValues adds it to a save. In the list statement stato must
    // stay fourth: sizeColumns hides that column and ListView1_ItemClick reads it by position.
    static const RepairRegisterConfig config{
        QStringLiteral("FMagazzinoS"),
        QStringLiteral("Gestione lavori"),
        QStringLiteral("Lavori"),
        QStringLiteral("Select Codice,[Data intervento],Descrizione,stato from lavori"),
        QStringLiteral("TxtCodice"),
        QStringLiteral("LA"),
        {{"TxtCodice", "codice"},
         {"Data", "[data]", F::DateText, "Data"},
         {"TxtDIntervento", "[data intervento]", F::Picker},
         {"TxtDescrizione", "Descrizione"},
         {"TxtCliente", "cliente"},
         {"TxtCollaboratore", "[collaboratore]"},
         {"TxtPreventivo", "preventivo", F::Amount, "Preventivo"},
         {"TxtImporto", "[importo intervento]", F::Amount, "Importo intervento"},
         {"TxtAcconto", "[acconto]", F::Amount, "Acconto"},
         {"TxtRicarico", "ricarico", F::Percent, "Ricarico %"},
         {"TxtTotale", "[totale intervento]", F::Amount, "Totale intervento"},
         {"TxtSpese", "[spese]", F::Amount, "Spese"},
         {"TxtNetto", "[netto da pagare]", F::Amount, "Netto da pagare"},
         {"TxtNote", "[note]"}},
        {{"Codice", "Codice"},
         {"Descrizione", "[Descrizione]"},
         {"Cliente:", "Cliente"},
         {"Collaboratore:", "Collaboratore"},
         {"Stato lavorazione", "Stato", QStringLiteral(",Da iniziare,In lavorazione,Chiusa")},
         {"Note:", "Note"}},
        false};
    return config;
}

FMagazzinoS::FMagazzinoS(QWidget* parent)
    : RepairRegister(jobConfig(), parent)
{
    // Has to come first: it creates the controls that the rest of the constructor looks up by
    // name.
    buildRegister({{"BtnNuovo", "Nuovo...", 840},
                   {"BtnModifica", "Modifica", 1440},
                   {"BtnSalva", "Salva", 2040},
                   {"BtnAnnulla", "Annulla", 2640},
                   {"BtnElimina", "Elimina", 3480},
                   {"BtnCerca", "Filtro non attivo", 4200, true},
                   {"FCommand6", "Stampa scheda...", 4920},
                   {"BtnChiudi", "Chiudi", 5640}},
                  cardLayout());
    if (auto* amount = findChild<QLabel*>(QStringLiteral("Label11")))
        amount->setWordWrap(true);
    // "Modifica" waits for a listed job; the state "Da iniziare" is shown.
    for (const char* off : {"BtnModifica", "FCommand1", "FCommand2", "FFrame1", "FCommand5"})
        setEnabled(QLatin1String(off), false);
    onClick(this, "FCommand1", [this] { FCommand1_Click(); });
    onClick(this, "FCommand2", [this] { FCommand2_Click(); });
    onClick(this, "FCommand6", [this] { FCommand6_Click(); });
    for (const char* b : kStateButtons)
        onClick(this, b, [this, b] { stateClick(QLatin1String(b)); });
    plat::on(listView(), &plat::ListView::itemClick, this, [this](int index) { ListView1_ItemClick(index); });

    // The alignment is set on the document's default text option, so it holds for whatever text is
    // put in later. The handler captures the name by value because it outlives this loop.
    for (const char* name : kAmounts) {
        auto* box = findChild<FText*>(QLatin1String(name));
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(Qt::AlignRight);
        box->document()->setDefaultTextOption(option);
        const QString n = QLatin1String(name);
        if (n != QLatin1String("TxtRicarico"))
            plat::on(box, &FText::Validate, this, [this, n](bool&) { amountValidate(n); });
    }
    // The total and the net amount are not among these inputs, so CalcTot writing them does not
    // set itself off again.
    for (const char* name : kCalcInputs)
        plat::on(findChild<FText*>(QLatin1String(name)), &FText::Change, this, [this] { CalcTot(); });
}

FMagazzinoS::~FMagazzinoS() = default;

void FMagazzinoS::sizeColumns()
{
    // The base calls this on each page it fills, before the refill ends. A list 700 wide gets
    // columns of 100, 70 and 466; the state column gets 0, which hides it but leaves its text
    // readable.
    plat::ListView* list = listView();
    if (list->columnHeaderCount() < 4)
        return;
    const int w = list->width();
    list->setColumnHeaderWidth(0, int(w / 7));
    list->setColumnHeaderWidth(1, int(w / 10));
    list->setColumnHeaderWidth(2, int(w / 1.5));
    list->setColumnHeaderWidth(3, 0);
}

void FMagazzinoS::ListView1_ItemClick(int index)
{
    setCaption(ctl(QStringLiteral("Label16")),
               QStringLiteral("Stato lavorazione: ") + listView()->itemText(index, 3));
}

void FMagazzinoS::beforeRecord()
{
    // Runs before the record is queried, so the label does not go on showing the state of a row
    // clicked earlier, even when no record is found.
    setCaption(ctl(QStringLiteral("Label16")), QStringLiteral("Stato lavorazione: ..."));
}

void FMagazzinoS::afterRecord(const Datovia::DbRecordset& row)
{
    // The base calls this once the boxes are filled and their stored values noted, and skips it
    // when no row was found. The buttons must be set before m_loadedState is taken from them, and
    // CalcTot only works here because the filling is over.
    const QString stored = row.GetFieldValue(0, QStringLiteral("stato"));
    const int state = kStates.indexOf(stored);
    if (state >= 0)
        stateClick(QLatin1String(kStateButtons[state]));
    else if (stored.isEmpty())
        stateClick({}); // a job stored without a state shows none, not the previous job's
    // Saved with the state left as shown, the job keeps what it had.
    m_loadedState = stateText();
    // The card shows the total its figures come to, as a save stores it.
    CalcTot();
}

void FMagazzinoS::stateClick(const QString& button)
{
    // The named button is disabled and the other two enabled, so exactly one state shows as
    // chosen. An empty name matches none and leaves all three enabled, which stateText reads as no
    // state.
    for (const char* b : kStateButtons)
        setEnabled(QLatin1String(b), button != QLatin1String(b));
}

QString FMagazzinoS::stateText() const
{
    // The frame is disabled outside an edit: the button's own state counts.
    for (int i = 0; i < 3; ++i)
        if (ctl(QLatin1String(kStateButtons[i]))->testAttribute(Qt::WA_ForceDisabled))
            return kStates.at(i);
    return {};
}

QList<QPair<QString, QString>> FMagazzinoS::extraValues()
{
    // No state chosen (a job stored without one) stays empty.
    const QString state = stateText();
    // An existing job whose state was not changed gets back the value read at load, in its stored
    // form, so saving another field does not alter it.
    if (!m_newRecord && m_stored.isTaken() && state == m_loadedState)
        return {{QStringLiteral("Stato"), Datovia::RowSnapshot::storedLiteral(m_stored.value(QStringLiteral("Stato")))}};
    // The base puts this text into the INSERT or UPDATE as it stands, so the quotes and the
    // escaping must be complete here.
    return {{QStringLiteral("Stato"), state.isEmpty() ? QStringLiteral("NULL")
                                                      : QLatin1Char('\'') + Datovia::DataAccess::quote(state)
                                                            + QLatin1Char('\'')}};
}

void FMagazzinoS::newDefaults()
{
    // Called after the base has cleared and unlocked the card and proposed a code. Errors are
    // swallowed there, so a step that throws leaves out the ones after it.
    setText(QStringLiteral("Data"), plat::dateText(plat::today()));
    setEnabled(QStringLiteral("FCommand1"), true);
    setEnabled(QStringLiteral("FCommand2"), true);
    setPickerDate(QStringLiteral("TxtDIntervento"), plat::today());
    stateClick(QStringLiteral("FCommand5"));
    const QString zero = plat::formatNumber(0);
    setText(QStringLiteral("TxtPreventivo"), zero);
    setText(QStringLiteral("TxtImporto"), zero);
    setText(QStringLiteral("TxtSpese"), zero);
    // A plain "0", since the markup is a percentage and does not take the amount format.
    setText(QStringLiteral("TxtRicarico"), QStringLiteral("0"));
    setText(QStringLiteral("TxtAcconto"), zero);
    setEnabled(QStringLiteral("FFrame1"), true);
}

void FMagazzinoS::setEditState(bool edit)
{
    // Leaving an edit does not bring "Modifica" back here: BtnSalva_Click enables it after a save,
    // and GetRecord does when a cancel reloads the selected job. With no job to reload it stays
    // off.
    if (edit) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
    } else {
        setEnabled(QStringLiteral("BtnElimina"), true);
    }
    // The tabs are blocked during an edit, so the user cannot go to the list and load another job
    // over what was typed.
    for (const char* b : {"BtnNuovo", "TabStrip1"})
        setEnabled(QLatin1String(b), !edit);
    for (const char* b : {"BtnSalva", "BtnAnnulla", "FCommand1", "FCommand2", "FFrame1"})
        setEnabled(QLatin1String(b), edit);
}

bool FMagazzinoS::workedOut(const QString& control) const
{
    // For an existing job the base's literal() writes these two through figureLiteral, from the
    // stored value and the text shown, instead of treating them as typed boxes.
    return control == QLatin1String("TxtTotale") || control == QLatin1String("TxtNetto");
}

// The total and the net amount from the figures as they will be stored,
// never from the two decimals their boxes show.
void FMagazzinoS::CalcTot()
{
    // While GetRecord fills the boxes one by one, a total would mix figures of two jobs;
    // afterRecord runs this once when all are in.
    if (filling())
        return;
    // An empty charge, amount, markup or deposit is none (0), never a
    // reason to keep a total worked out before.
    const auto number = [&](const char* box) { return Datovia::figureInput(figure(QLatin1String(box))); };
    // The markup applies to the amount of the work, not to the expenses: 200 with 10% and expenses
    // of 15 gives 15 + 200 * 110 / 100 = 235.
    setText(QStringLiteral("TxtTotale"),
            plat::formatNumber(number("TxtSpese") + number("TxtImporto") * (100 + number("TxtRicarico")) / 100));
    // From the total as shown and stored.
    const double total = Datovia::figureInput(plat::parseNumber(text(QStringLiteral("TxtTotale"))));
    // With that total of 235 and a deposit of 50, the net is 185. A deposit above the total gives
    // a negative net.
    setText(QStringLiteral("TxtNetto"), plat::formatNumber(total - number("TxtAcconto")));
}

void FMagazzinoS::amountValidate(const QString& box)
{
    // The event's bool is left alone, so this step does not hold the user in the box; a figure
    // that cannot be read is refused at save, by typedValuesRead.
    setText(box, plat::numberOnLeaving(text(box)));
}

QString FMagazzinoS::partyText(QObject* picker)
{
    // Properties are read by name, so the same code serves the customer and the collaborator
    // pickers, which share no type here.
    const auto prop = [&](const char* name) { return plat::getProperty(picker, name).toString(); };
    const QString company = prop("RagioneSociale");
    return QStringLiteral("(Cod.") + prop("Codice") + QStringLiteral(") ")
           + (company.isEmpty() ? prop("Nome") + QLatin1Char(' ') + prop("Cognome") : company);
}

// A cancelled pick leaves the field as it was.
void FMagazzinoS::FCommand1_Click()
{
    // The text has to be taken inside the callback, because pick destroys the picker before it
    // returns. The cliente column stores this whole text, code and name together, not a key.
    pick(QStringLiteral("BRT2Base.SelezionaClienti"),
         [&](QObject* p) { setText(QStringLiteral("TxtCliente"), partyText(p)); });
}

void FMagazzinoS::FCommand2_Click()
{
    pick(QStringLiteral("BRT2Base.SelezionaCollaboratori"),
         [&](QObject* p) { setText(QStringLiteral("TxtCollaboratore"), partyText(p)); });
}

// The card on the default printer: during an edit as typed, otherwise
// only while it shows the job as stored.
void FMagazzinoS::FCommand6_Click()
{
    if (!cardAsStored(m_cfg.table))
        return;
    // A true answer means a preview takes the place of printing. The callback runs this method
    // again, so the card is checked and its lines are built afresh from what it shows then.
    if (plat::previewInstead(QStringLiteral("Scheda lavoro ") + text(QStringLiteral("TxtCodice")),
                             [this] { FCommand6_Click(); }))
        return;
    const auto t = [&](const char* box) { return text(QLatin1String(box)); };
    // The figures are printed as the boxes show them, and the state comes from the buttons. The
    // notes are not printed.
    const QStringList lines = {
        QStringLiteral("Codice: ") + t("TxtCodice"),
        QStringLiteral("Data: ") + t("Data"),
        QStringLiteral("Data di consegna: ") + plat::dateText(pickerDate(QStringLiteral("TxtDIntervento"))),
        QStringLiteral("Descrizione: ") + t("TxtDescrizione"),
        QStringLiteral("Cliente: ") + t("TxtCliente"),
        QStringLiteral("Collaboratore: ") + t("TxtCollaboratore"),
        QStringLiteral("Stato lavorazione: ") + stateText(),
        QStringLiteral("Preventivo:") + t("TxtPreventivo"),
        QStringLiteral("Importo intervento: ") + t("TxtImporto"),
        QStringLiteral("Ricarico %: ") + t("TxtRicarico"),
        QStringLiteral("Spese: ") + t("TxtSpese"),
        QStringLiteral("Acconto: ") + t("TxtAcconto"),
        QStringLiteral("Totale intervento: ") + t("TxtTotale"),
        QStringLiteral("Netto da pagare: ") + t("TxtNetto"),
    };
    // False is reported to the user as having no printer.
    if (!plat::printTextLines(lines, {QStringLiteral("Arial"), 10}))
        plat::MsgBox(plat::kNoPrinter, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
}

} // namespace BRT2Base
