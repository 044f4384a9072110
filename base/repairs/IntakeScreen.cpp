/*
 * Describes the device intake screen and fills in what the general repair register leaves to it.
 * The configuration names the table, the columns and the filters, cardLayout places the card, and
 * the constructor builds both and wires the print and pick buttons. Locking, unlocking and the
 * edit state decide which controls are enabled, and the pick handlers copy texts from a chooser
 * into the card. Control names tie these parts together, so a name changed in the layout must be
 * changed in the configuration, the handlers and the prints too.
 */
#include "base/repairs/IntakeScreen.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

namespace BRT2Base {

using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// The "..." buttons beside the card fields; setPickers turns them on and off together.
const char* const kPickButtons[] = {"FCommand1", "FCommand2", "FCommand3", "FCommand4"};

// Measures are in twips, 15 to a pixel, and count from the parent's corner, so the rows in Frame1
// start again near the top.
QList<ControlSpec> cardLayout()
{
    QList<ControlSpec> l;
    // Adds a caption and its control as a pair, the control last. The control starts 1680 twips
    // right of the caption, which is 1620 wide, leaving a gap of 60. For Codice at 120 the box
    // starts at 1800, or 120 pixels.
    auto row = [&](const char* parent, int left, int top, const char* caption, ControlSpec::Kind kind,
                   const char* name, int width, int maxLength = 45) {
        l << K{K::Label, QStringLiteral("Lbl") + QLatin1String(name), QLatin1String(parent), left, top + 30, 1620, 255,
               QString::fromUtf8(caption)};
        l << K{kind, QLatin1String(name), QLatin1String(parent), left + 1680, top, width, 285, {}, maxLength};
    };
    // The caller leaves room for this button: TxtAssistenza starts at 1800, is 7200 wide and ends
    // at 9000, so its button stands at 9060.
    auto dots = [&](const char* parent, const char* name, int left, int top) {
        l << K{K::Button, QLatin1String(name), QLatin1String(parent), left, top, 255, 255, QStringLiteral("...")};
    };
    row("Cont1", 120, 120, "Codice:", K::Box, "Codice", 1695, 15);
    row("Cont1", 120, 540, "Data ricezione:", K::Date, "DRicezione", 1815, 0);
    row("Cont1", 4200, 540, "Data consegna:", K::Date, "DConsegna", 1815, 0);
    row("Cont1", 120, 960, "Apparecchio:", K::Box, "TxtApparecchio", 7500);
    row("Cont1", 120, 1380, "Modello:", K::Box, "TxtModello", 7500);
    row("Cont1", 120, 1800, "Note:", K::Box, "TxtNote", 7500);
    l << K{K::Frame, "Frame1", "Cont1", 120, 2220, 9300, 1860, QStringLiteral("Cliente")};
    row("Frame1", 120, 300, "Nome:", K::Box, "TxtCNome", 7080);
    dots("Frame1", "FCommand2", 8940, 300);
    row("Frame1", 120, 660, "Indirizzo:", K::Box, "TxtCIndirizzo", 7380);
    row("Frame1", 120, 1020, "Telefono:", K::Box, "TxtCTelefono", 7380);
    row("Frame1", 120, 1380, "Cellulare:", K::Box, "TxtCCellulare", 7380);
    row("Cont1", 120, 4260, "Centro assistenza:", K::Box, "TxtAssistenza", 7200);
    dots("Cont1", "FCommand1", 9060, 4260);
    row("Cont1", 120, 4680, "Negozio affiliato:", K::Box, "TxtAffiliato", 7200);
    dots("Cont1", "FCommand3", 9060, 4680);
    row("Cont1", 120, 5100, "Collaboratore:", K::Box, "TxtCollaboratore", 7200);
    dots("Cont1", "FCommand4", 9060, 5100);
    // The length 0 lifts the usual limit of 45 characters for the fault description.
    row("Cont1", 120, 5520, "Descrizione guasto:", K::Memo, "TxtGuasto", 7500, 0);
    // Works because row adds the control after its caption, so the last entry is the memo. It
    // grows from one line, 285 twips, to 1800.
    l.last().height = 1800;
    return l;
}

} // namespace

// Values are given by position, so their order must match the members of RepairRegisterConfig. The
// select returns six columns, a number that sizeColumns and the list print rely on. Date fields
// are marked as pickers on the card and as dates in the filter.
const RepairRegisterConfig& intakeConfig()
{
    using F = RepairField;
    using Type = plat::FilterBuilder::FieldType;
    static const RepairRegisterConfig config{
        QStringLiteral("AApparecchiature"),
        QStringLiteral("Ricezione apparecchiature"),
        QStringLiteral("apparecchiature"),
        QStringLiteral("select Codice,[Data ricezione], [Data consegna], [Apparecchio], [cNome] as Cliente, "
                       "[Descrizione] from apparecchiature"),
        QStringLiteral("Codice"),
        QStringLiteral("AP"),
        {{"Codice", "Codice"},
         {"DRicezione", "[data ricezione]", F::Picker},
         {"DConsegna", "[data consegna]", F::Picker},
         {"TxtApparecchio", "Apparecchio"},
         {"TxtModello", "Modello"},
         {"TxtNote", "[Note]"},
         {"TxtCNome", "CNome"},
         {"TxtCIndirizzo", "cindirizzo"},
         {"TxtCTelefono", "ctelefono"},
         {"TxtCCellulare", "CCellulare"},
         {"TxtAssistenza", "[Centro assistenza]"},
         {"TxtAffiliato", "[Negozio affiliato]"},
         {"TxtCollaboratore", "Collaboratore"},
         {"TxtGuasto", "[descrizione]"}},
        {{"Codice", "Codice"},
         {"Data ricezione:", "[Data ricezione]", {}, Type::Date},
         {"Data consegna:", "[Data consegna]", {}, Type::Date},
         {"Apparecchio:", "Apparecchio"},
         {"Nome cliente:", "[CNome]"},
         {"Descrizione guasto:", "[Descrizione]"}},
        true};
    return config;
}

AApparecchiature::AApparecchiature(QWidget* parent)
    : RepairRegister(intakeConfig(), parent)
{
    // Has to come before the wiring below, which finds the buttons, the list and the date picker
    // it creates.
    buildRegister({{"BtnNuovo", "Nuovo...", 840},
                   {"BtnModifica", "Modifica", 1440},
                   {"BtnSalva", "Salva", 2040},
                   {"BtnAnnulla", "Annulla", 2640},
                   {"BtnElimina", "Elimina", 3360},
                   {"Command3", "Stampa scheda...", 4080},
                   {"Command4", "Stampa lista...", 4680},
                   {"BtnCerca", "Filtro non attivo", 5400, true},
                   {"BtnChiudi", "Chiudi", 6120}},
                  cardLayout());
    // The numbers do not follow the card from top to bottom: 2 picks the customer, 1 the service
    // centre, 3 the affiliated shop and 4 the collaborator.
    onClick(this, "FCommand1", [this] { FCommand1_Click(); });
    onClick(this, "FCommand2", [this] { FCommand2_Click(); });
    onClick(this, "FCommand3", [this] { FCommand3_Click(); });
    onClick(this, "FCommand4", [this] { FCommand4_Click(); });
    onClick(this, "Command3", [this] { Command3_Click(); });
    onClick(this, "Command4", [this] { Command4_Click(); });
    plat::on(listView(), &plat::ListView::columnClicked, this, [this](int column) { ListView1_ColumnClick(column); });
    // A device is received on a day: its lists and prints go by it.
    findChild<DTPicker*>(QStringLiteral("DRicezione"))->setRequired(true);
}

AApparecchiature::~AApparecchiature() = default;

void AApparecchiature::sizeColumns()
{
    plat::ListView* list = listView();
    // The widths are meant for the six columns of the select; with fewer headers there is nothing
    // to size yet.
    if (list->columnHeaderCount() < 6)
        return;
    list->setColumnHeaderWidth(0, 100);
    const double rest = list->width() - 100;
    // Divisors, not widths: a larger number makes a narrower column. In a list 800 wide, 700
    // remain after the code column, shared as 100, 100, 116, 175 and 200. The total stays a little
    // under the list's width.
    const double parts[] = {7, 7, 6, 4, 3.5};
    // Column 0 already has its fixed width, so column c takes the divisor at c - 1.
    for (int c = 1; c < 6; ++c)
        list->setColumnHeaderWidth(c, int(rest / parts[c - 1]));
}

// The rows of a page show in the order of the sort column, as text.
void AApparecchiature::listPage(QVariant& Start, QVariant& Length)
{
    // The statement is put together anew for each page, so a changed m_tail counts from the next
    // call. The sizing is passed along as a callback because it needs the headers in place.
    fillPage(m_cfg.listSql + orderedById(m_tail), Start, Length, [this] { sizeColumns(); });
}

// Covers the controls that this screen adds to the register's own locking, so that dates and picks
// cannot change a card that is locked.
void AApparecchiature::setPickers(bool on)
{
    for (const char* b : kPickButtons)
        setEnabled(QLatin1String(b), on);
    setEnabled(QStringLiteral("DRicezione"), on);
    setEnabled(QStringLiteral("DConsegna"), on);
}

void AApparecchiature::LockText()
{
    // The register locks its part first, then the pickers follow; UnLockText mirrors this order.
    RepairRegister::LockText();
    setPickers(false);
}

void AApparecchiature::UnLockText()
{
    RepairRegister::UnLockText();
    setPickers(true);
}

void AApparecchiature::newDefaults()
{
    // A new intake starts with both dates set to today. The delivery date is only a starting
    // value, to be changed in the edit.
    setPickerDate(QStringLiteral("DRicezione"), plat::today());
    setPickerDate(QStringLiteral("DConsegna"), plat::today());
}

// Switches between viewing and editing. Changing tabs, filtering and starting another record are
// blocked while an edit is open.
void AApparecchiature::setEditState(bool edit)
{
    for (const char* b : {"BtnNuovo", "BtnModifica", "BtnCerca", "TabStrip1"})
        setEnabled(QLatin1String(b), !edit);
    // Delete is only turned off here. Leaving an edit does not turn it on again, so that is left
    // to other code.
    if (edit)
        setEnabled(QStringLiteral("BtnElimina"), false);
    for (const char* b : {"BtnSalva", "BtnAnnulla"})
        setEnabled(QLatin1String(b), edit);
}

// The picks replace their fields only when the user confirmed a row.
void AApparecchiature::FCommand2_Click()
{
    // Copies the customer's details as text; the card keeps no customer code, so later changes to
    // the customer do not reach this intake.
    pick(QStringLiteral("BRT2Base.SelezionaClienti"), [&](QObject* p) {
        const auto prop = [&](const char* name) { return plat::getProperty(p, name).toString(); };
        const QString company = prop("RagioneSociale");
        // The blank after the company is added only when there is one: company X, name A and
        // surname B give "X A B", and without a company "A B".
        setText(QStringLiteral("TxtCNome"), (company.isEmpty() ? QString() : company + QLatin1Char(' '))
                                                 + prop("Nome") + QLatin1Char(' ') + prop("Cognome"));
        // An empty part still gets its separator, so a missing CAP leaves two blanks in a row.
        setText(QStringLiteral("TxtCIndirizzo"),
                QStringList{prop("Indirizzo"), prop("CAP"), prop("Localita"), prop("Provincia")}.join(u' '));
        setText(QStringLiteral("TxtCTelefono"), prop("Telefono"));
        setText(QStringLiteral("TxtCCellulare"), prop("Cellulare"));
    });
}

namespace {

// Text for a service centre or an affiliated shop. The dash is always there: company X with
// surname B gives "X - B", and without a surname "X - ".
QString partnerText(QObject* p)
{
    return plat::getProperty(p, "RagioneSociale").toString() + QStringLiteral(" - ")
           + plat::getProperty(p, "Cognome").toString();
}

} // namespace

void AApparecchiature::FCommand1_Click()
{
    pick(QStringLiteral("BRT2Base.SelezionaAssistenza"),
         [&](QObject* p) { setText(QStringLiteral("TxtAssistenza"), partnerText(p)); });
}

void AApparecchiature::FCommand3_Click()
{
    pick(QStringLiteral("BRT2Base.SelezionaAffiliati"),
         [&](QObject* p) { setText(QStringLiteral("TxtAffiliato"), partnerText(p)); });
}

void AApparecchiature::FCommand4_Click()
{
    // Collaborators are shown by name and surname, without the company that partnerText puts
    // first.
    pick(QStringLiteral("BRT2Base.SelezionaCollaboratori"), [&](QObject* p) {
        setText(QStringLiteral("TxtCollaboratore"),
                plat::getProperty(p, "Nome").toString() + QLatin1Char(' ') + plat::getProperty(p, "Cognome").toString());
    });
}

} // namespace BRT2Base
