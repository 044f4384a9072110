/*
 * Keeps the register of conformity declarations: a paged list on tab 1, a card on tab 2, a legend
 * laid over the card, and printing of card or legend. Two tables drive it: one lays out the card,
 * the other ties each database column to its control and is walked by loading and saving alike.
 * Opening an edit unlocks the card, and saving or cancelling locks it again. m_loaded remembers
 * the row as read, so that saving, deleting and printing can notice a change made elsewhere. The
 * constructor only builds the controls; Form_Load must run before anything uses the database.
 */
#include "functions/conformity/ConformityScreen.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/SaveLoaded.h"
#include "base/shared/UntouchedCard.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/records/DeleteQuestion.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Clock.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QCloseEvent>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

const QString kTitle = QStringLiteral("Quillon 2");
// These captions double as state: FCommand1_Click and Command3_Click compare them to learn whether
// the legend is open. build() spells the starting captions out again, so both places must stay
// equal, or the first click on the legend button would hide instead of show.
const QString kShowLegend = QStringLiteral("Visualizza legenda...");
const QString kHideLegend = QStringLiteral("Nascondi legenda...");
const QString kPrint = QStringLiteral("Stampa...");
const QString kPrintLegend = QStringLiteral("Stampa legenda...");
// ID must stay the first column and the statement must end without a clause: listRowId reads the
// key from the first column, afterResize hides that column, and currentListSql appends the filter
// or the order.
const QString kListSql = QStringLiteral("select ID,Commissionato from dconformita");

// One item of a card line: a caption of the Conform array (control empty)
// or a field; width in twips.
struct CardItem {
    int caption; // index in Conform, -1 for a field
    const char* text;
    int width;
};

// The card's room from its left margin to its right one, in twips.
constexpr int kWholeLine = 9345;

// Widths are chosen so that a line, with 60 twips between items, ends inside the card. The line of
// "operante nel settore" has twelve items totalling 8685 and eleven gaps making 660, together
// 9345, which is exactly kWholeLine. Widening an item there means narrowing another on the same
// line.
const QList<QList<CardItem>>& cardLines()
{
    static const QList<QList<CardItem>> lines = {
        {{0, "Il sottoscritto", 1000}, {-1, "TxtSottoscritto", 4000}},
        {{1, "titolare e legale rappresentante dell'impresa (ragione sociale)", 4800}, {-1, "TxtRagioneSociale", 4000}},
        {{2, "operante nel settore", 1560}, {-1, "TxtSettore", 1000}, {3, "con sede in Via", 1200},
         {-1, "TxtViaSede", 1100}, {4, "n", 150}, {-1, "TxtNCivico", 400}, {5, "Comune", 690},
         {-1, "TxtComune", 960}, {6, "Prov", 390}, {-1, "TxtProv", 365}, {7, "Tel", 270}, {-1, "TxtTel", 600}},
        {{8, "P.Iva", 420}, {-1, "TxtPIva", 1100},
         {9, "iscritta nel registro delle ditte (R.D. 20/9/1934, n. 2001) Camera C.I.A.A. di", 5700},
         {-1, "TxtCCIAA", 1000}, {10, "n", 150}, {-1, "TxtNIscr", 675}},
        {{11, "Iscritta all'albo provinciale delle imprese artigiane (legge 8/8/1985, n 443 di", 5700},
         {-1, "TxtAlbo", 2000}, {12, "n", 150}, {-1, "TxtNAlbo", 1200}},
        {{13, "esecutrice dell'impianto (descrizione schematica)", 3800}, {-1, "TxtDImpianto", 5485}},
        {{14, "inteso come:", 1020}, {-1, "CImpianto", 1600}, {-1, "CTrasformazione", 1600},
         {-1, "CAmpliamento", 1600}, {-1, "CManutenzione", 2600}},
        {{15, "Commissionato da:", 1520}, {-1, "TxtCommissionato", 1550},
         {16, "installato nei locali siti nel Comune di", 2880}, {-1, "TxtDComune", 1010}, {17, "prov", 350},
         {-1, "TxtDProv", 400}, {18, "via", 260}, {-1, "TxtDVia", 955}},
        {{19, "n", 150}, {-1, "TxtDNCivico", 400}, {20, "scala", 430}, {-1, "TxtScala", 400}, {21, "piano", 440},
         {-1, "TxtPiano", 400}, {22, "interno", 560}, {-1, "TxtInterno", 400}, {23, "di proprietà", 900},
         {-1, "TxtProp", 2000}, {24, "in edificio adibito ad uso:", 1950}},
        {{-1, "CIndustriale", 1600}, {-1, "CCivile", 1600}, {-1, "CCommercio", 1600}, {-1, "CAltro", 1600}},
        {{25, "Dichiara", 1000}},
        {{26,
          "sotto la propria personale responsabilità, che l'impianto è stato realizzato in modo conforme alla "
          "regola dell'arte, secondo quanto previsto",
          kWholeLine}},
        {{27,
          "dall'art. 7 della legge n. 46/1990, tenuto conto delle condizioni di esercizio e degli usi a cui è "
          "destinato l'edificio, avendo in particolare:",
          kWholeLine}},
        {{-1, "CRispettato", kWholeLine}},
        {{-1, "CSeguito", kWholeLine}},
        {{-1, "CInstallato", kWholeLine}},
        {{-1, "CControllato", kWholeLine}},
        {{28, "Allegati obbligatori:", 2000}},
        {{-1, "CProgetto", 4600}, {-1, "CRelazione", 4600}},
        {{-1, "CSchema", 3000}, {-1, "CRiferimento", 6285}},
        {{-1, "CCopia", kWholeLine}},
        {{29, "Allegati facoltativi (8):", 2000}},
        {{30,
          "declina ogni responsabilità per sinistri a persone o a cose derivanti da manomissione dell'impianto da "
          "parte di terzi ovvero da carenze di manutenzione o riparazione.",
          kWholeLine}},
        {{31, "Il dichiarante", 3000}, {32, "Data", 3000}, {33, "(timbro e firma)", 3000}},
    };
    return lines;
}

// Keyed by control name. A check box on the card without an entry here would show an empty
// caption, because the lookup falls back to an empty string.
const QHash<QString, QString>& checkCaptions()
{
    static const QHash<QString, QString> captions = {
        {"CImpianto", "nuovo impianto"},
        {"CTrasformazione", "trasformazione"},
        {"CAmpliamento", "ampliamento"},
        {"CManutenzione", "manutenzione straordinaria"},
        {"CIndustriale", "industriale"},
        {"CCivile", "civile (2)"},
        {"CCommercio", "commercio"},
        {"CAltro", "altri usi;"},
        {"CRispettato",
         "rispettato il progetto (per impianti ad obbligo di progetto, ai sensi dell'art. 6 della legge n. 46/1990)"},
        {"CSeguito", "seguito la normativa tecnica applicabile all'impiego (3)"},
        {"CInstallato", "installato componenti e materiali costruiti a regola d'arte adatti al luogo di "
                        "installazione, art 7 della legge n. 46/1990"},
        // Two lines high: a check box breaks its caption only where told.
        {"CControllato", "controllato l'impianto ai fini della sicurezza e della funzionalità con esito positivo,\n"
                         "avendo eseguito le verifiche richieste dalle norme e dalle disposizioni di legge."},
        {"CProgetto", "progetto (solo per impianto con obbligo progetto) (4)"},
        {"CRelazione", "relazione con tipologie dei materiali usati (5)"},
        {"CSchema", "schema di impianto realizzato (6)"},
        {"CRiferimento", "riferimento a dichiarazioni di conformità precedenti o parziali, già esistenti (7)"},
        {"CCopia", "copia del certificato di riconoscimento dei requisiti tecnico-professionali."},
    };
    return captions;
}

// The captions longer than the card is wide take two lines.
bool twoLines(const CardItem& item)
{
    // The numbers are caption indexes. build() switches word wrap on for the labels Conform26,
    // Conform27 and Conform30, so another long caption has to be added in both places.
    return item.caption == 26 || item.caption == 27 || item.caption == 30;
}

// The card's lines one under the other, each as high as what it holds, so
// the last line still lies on the card.
int lineHeight(const QList<CardItem>& line)
{
    int height = 255;
    for (const CardItem& item : line) {
        // One tall item settles the height of the whole line, so the loop ends at once here and
        // for the two-line captions.
        if (QLatin1String(item.text) == QLatin1String("CControllato"))
            return 465;
        if (twoLines(item))
            return 450;
        // Captions alone leave 255; a text box gives 285, and a check box 270 unless a text box
        // before it already gave more. The 24 lines add up to 7275 twips, so from a top of 120
        // they end at 7395, within the 7440 given to the legend box.
        if (item.caption < 0)
            height = QLatin1String(item.text).startsWith(QLatin1String("Txt")) ? 285 : std::max(height, 270);
    }
    return height;
}

// Takes the limit from declarationFields, so that the box and the table share one number. A
// control that is not listed gets 0.
int maxLengthOf(const QString& control)
{
    for (const DeclarationField& f : declarationFields())
        if (control == QLatin1String(f.control))
            return f.maxLength;
    return 0;
}

// A list row's text as a key: digits only, so it can stand unquoted.
bool isKey(const QString& id)
{
    bool ok = false;
    // The conversion refuses empty text, letters and numbers beyond 64 bits. It would accept
    // surrounding blanks and a leading plus sign, which is why the next line turns those away:
    // "12" passes, "+12" and " 12" do not.
    id.toLongLong(&ok);
    return ok && !id.contains(QLatin1Char(' ')) && !id.contains(QLatin1Char('+'));
}

} // namespace

// An entry gives the column, its control and the longest text; a length of 0 marks a check box,
// kept as "1" or "0". Column and control names differ in places: CNImpianto belongs to CImpianto,
// DScala to TxtScala. A new entry takes part in loading, inserting and updating without further
// code, but its control must also stand in cardLines and its column in the database table.
const QList<DeclarationField>& declarationFields()
{
    static const QList<DeclarationField> fields = {
        {"Sottoscritto", "TxtSottoscritto", 50}, {"Ragione sociale", "TxtRagioneSociale", 50},
        {"Settore", "TxtSettore", 40},           {"ViaSede", "TxtViaSede", 30},
        {"NCivico", "TxtNCivico", 5},            {"Comune", "TxtComune", 30},
        {"Prov", "TxtProv", 5},                  {"Tel", "TxtTel", 50},
        {"Piva", "TxtPIva", 40},                 {"CCIAA", "TxtCCIAA", 50},
        {"NIScr", "TxtNIscr", 50},               {"Albo", "TxtAlbo", 50},
        {"NAlbo", "TxtNAlbo", 40},               {"DImpianto", "TxtDImpianto", 50},
        {"CNImpianto", "CImpianto", 0},          {"CTrasformazione", "CTrasformazione", 0},
        {"CAmpliamento", "CAmpliamento", 0},     {"CManutenzione", "CManutenzione", 0},
        {"Commissionato", "TxtCommissionato", 50}, {"DComune", "TxtDComune", 40},
        {"DProv", "TxtDProv", 10},               {"DVia", "TxtDVia", 50},
        {"DNCivico", "TxtDNCivico", 5},          {"DScala", "TxtScala", 5},
        {"DPiano", "TxtPiano", 5},               {"DInterno", "TxtInterno", 5},
        {"DProp", "TxtProp", 50},                {"CIndustriale", "CIndustriale", 0},
        {"CCivile", "CCivile", 0},               {"CCommercio", "CCommercio", 0},
        {"CAltro", "CAltro", 0},                 {"CRispettato", "CRispettato", 0},
        {"CSeguito", "CSeguito", 0},             {"CInstallato", "CInstallato", 0},
        {"CControllato", "CControllato", 0},     {"CProgetto", "CProgetto", 0},
        {"CRelazione", "CRelazione", 0},         {"CSchema", "CSchema", 0},
        {"CRiferimento", "CRiferimento", 0},     {"CCopia", "CCopia", 0},
    };
    return fields;
}

ConformityScreen::ConformityScreen(QWidget* parent)
    : RegistryScreen(QStringLiteral("Form2"), QStringLiteral("Dichiarazione di conformità"), parent)
{
    plat::setMessageTitle(this, kTitle);
    build();
}

ConformityScreen::~ConformityScreen() = default;

void ConformityScreen::build()
{
    // The first text of an entry is the object name under which the handlers find the button
    // again; Command3 is the print button and FCommand1 the legend button.
    QList<ControlSpec> layout = BRT2Base::registryFrame(QStringLiteral("Dichiarazione di conformità"),
                                                        {{"BtnNuovo", "Nuovo...", 840},
                                                         {"BtnModifica", "Modifica", 1440},
                                                         {"BtnSalva", "Salva", 2040},
                                                         {"BtnAnnulla", "Annulla", 2640},
                                                         {"BtnElimina", "Elimina", 3480},
                                                         {"Command3", "Stampa...", 4200},
                                                         {"BtnCerca", "Filtro non attivo", 5160, true},
                                                         {"BtnChiudi", "Chiudi", 5880},
                                                         {"FCommand1", "Visualizza legenda...", 6960}}, 7935);
    // First pass: labels and text boxes join the layout that buildFrame turns into controls.
    // Positions are twips from the card's corner; the second line, for example, starts at 120 plus
    // 285, so at 405.
    int top = 120;
    for (const QList<CardItem>& line : cardLines()) {
        int left = 120;
        for (const CardItem& item : line) {
            // A caption is 255 high and starts 30 below the top of its line, so it ends level with
            // a text box of 285 beside it.
            if (item.caption >= 0)
                layout << K{K::Label, QStringLiteral("Conform%1").arg(item.caption), "Cont1", left, top + 30,
                            item.width, twoLines(item) ? 420 : 255, QString::fromUtf8(item.text)};
            else if (QLatin1String(item.text).startsWith(QLatin1String("Txt")))
                layout << K{K::Box, item.text, "Cont1", left, top, item.width, 285, {}, maxLengthOf(item.text)};
            // The step is taken for check boxes too, although this pass creates none, so that
            // their room on the line stays free.
            left += item.width + 60;
        }
        top += lineHeight(line);
    }
    // The legend is a memo inside the card that starts at its corner and covers it when shown.
    layout << K{K::Memo, "Text1", "Cont1", 0, 0, 9585, 7440, {}};
    buildFrame(layout);
    keepListedRows(QStringLiteral("DConformita"));

    // The check boxes, at their places on the card.
    QWidget* card = ctl(QStringLiteral("Cont1"));
    // Second pass, with the same start and the same steps as the first. If the two walks differed,
    // the check boxes would miss the room kept for them. It has to follow buildFrame, which
    // creates the card they are placed on.
    top = 120;
    for (const QList<CardItem>& line : cardLines()) {
        int left = 120;
        for (const CardItem& item : line) {
            if (item.caption < 0 && item.text[0] == 'C') {
                auto* box = new FCheck(card);
                // GetRecord, cardValue and the marks of the printout look the box up by this name.
                box->setObjectName(QLatin1String(item.text));
                box->setText(checkCaptions().value(QLatin1String(item.text)));
                const bool tall = QLatin1String(item.text) == QLatin1String("CControllato");
                // setGeometry wants pixels, while the layout of the first pass is in twips. The
                // two-line caption gets 450 of the 465 its line is high, the others 255 of 270.
                box->setGeometry(left / BRT2Base::kTwipsPerPixel, top / BRT2Base::kTwipsPerPixel,
                                 item.width / BRT2Base::kTwipsPerPixel, (tall ? 450 : 255) / BRT2Base::kTwipsPerPixel);
            }
            left += item.width + 60;
        }
        top += lineHeight(line);
    }
    for (const char* wrapped : {"Conform26", "Conform27", "Conform30"})
        if (auto* label = findChild<Label*>(QLatin1String(wrapped)))
            label->setWordWrap(true);
    // Conform25 is the word "Dichiara", which printDeclaration prints in bold as well.
    if (auto* bold = ctl(QStringLiteral("Conform25"))) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
    }
    auto* legend = findChild<TextBox*>(QStringLiteral("Text1"));
    legend->setText(declarationLegend());
    legend->setVisible(false);
    // The check boxes were added to the card after the legend and would be drawn over it, so it is
    // lifted above its siblings.
    legend->raise();

    // Buttons whose handler is a plain void method share one loop. BtnChiudi is connected apart,
    // because close() returns a bool and does not fit this pointer type.
    const std::pair<const char*, void (ConformityScreen::*)()> clicks[] = {
        {"BtnNuovo", &ConformityScreen::BtnNuovo_Click},
        {"BtnModifica", &ConformityScreen::BtnModifica_Click},
        {"BtnSalva", &ConformityScreen::BtnSalva_Click},
        {"BtnAnnulla", &ConformityScreen::BtnAnnulla_Click},
        {"BtnElimina", &ConformityScreen::BtnElimina_Click},
        {"BtnCerca", &ConformityScreen::BtnCerca_Click},
        {"Command3", &ConformityScreen::Command3_Click},
        {"FCommand1", &ConformityScreen::FCommand1_Click},
        {"Command1", &ConformityScreen::previousPage},
        {"Command2", &ConformityScreen::nextPage},
    };
    // The lambda keeps its own copy of the method pointer, since the loop variable is gone by the
    // time a button is clicked.
    for (const auto& [name, handler] : clicks)
        BRT2Base::onClick(this, name, [this, h = handler] { (this->*h)(); });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    plat::on(listView(), &plat::ListView::columnClicked, this,
            [this](int column) { ListView1_ColumnClick(column); });
}

void ConformityScreen::Form_Load()
{
    // Taken while the box still holds the text set by build(); FCommand1_Click puts this copy back
    // whenever it opens the legend.
    m_legendCopy = text(QStringLiteral("Text1"));
    setPageOffset(0);
    // The list, the card and the saves all use this connection, so it must be open before the
    // first page is filled.
    m_db = std::make_unique<Datovia::DataAccess>();
    m_db->Connect();
    // The first page must come: a failing list query fails the load.
    QVariant start = 1, length = kPage;
    m_listSql = kListSql + QStringLiteral(" order by ID");
    fillPage(m_listSql, start, length, [this] { afterResize(); });
    // From here on a wrapped step may fail without stopping the load: the list is already filled,
    // and locking, the tab and the help address are each tried on their own.
    ignoreErrors([&] { LockText(); });
    startAppearance();
    ignoreErrors([&] { selectTab(2); });
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("AClienti"))); });
}

// Pages need one total order: without a tail the rows follow the ID, and
// equal keys are taken in ID order.
QString ConformityScreen::currentListSql() const
{
    // BtnCerca_Click leaves in m_tail either the result of the filter or an order on
    // Commissionato.
    return kListSql + BRT2Base::orderedById(m_tail);
}

qint64 ConformityScreen::listRowId(int row) const
{
    // Rows count from 1, so 0 or less means that no row is meant. That case and a text that is no
    // key both give -1.
    const QString id = row > 0 ? listView()->itemText(row) : QString();
    return isKey(id) ? id.toLongLong() : -1;
}

bool ConformityScreen::cardCurrent()
{
    // An empty text means the stored row still matches the one loaded. Otherwise the reason is
    // shown, the screen moves to the stored state, and false tells the caller to stop. Printing
    // asks here; saving and deleting are checked through saveLoaded and deleteChecked instead.
    const QString refusal = m_loaded.conflict(*m_db);
    if (refusal.isEmpty())
        return true;
    plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, kTitle);
    showStored(currentListSql(), m_loaded.value(QStringLiteral("ID")).toLongLong());
    return false;
}

void ConformityScreen::GetList(QVariant& Start, QVariant& Length)
{
    // Rebuilt on each call, so that a filter or order changed since the last page takes effect.
    m_listSql = currentListSql();
    fillPage(m_listSql, Start, Length, [this] { afterResize(); });
}

void ConformityScreen::afterResize()
{
    plat::ListView* list = listView();
    // With fewer than two columns there is no description column to size.
    if (list->columnHeaderCount() < 2)
        return;
    // The ID column shrinks to nothing but keeps its text, which listRowId still reads. A list
    // 1100 wide gives the second column 1000 and leaves the rest free.
    list->setColumnHeaderWidth(0, 0);
    list->setColumnHeaderWidth(1, int(list->width() / 1.1));
}

void ConformityScreen::GetRecord(const QString& IDCodice)
{
    Datovia::DbRecordset row;
    // The ID stands unquoted in the statement, so it must pass isKey first. A text that is no key,
    // a query that fails and a declaration that no longer exists all leave the recordset empty and
    // end in the branch that clears the card.
    if (isKey(IDCodice) && m_db->Execute(QStringLiteral("select * from dconformita where id=%1;").arg(IDCodice), true))
        m_db->GetData(row, QVariant(1), QVariant(kPage));
    // Forgotten before the result is looked at, so that after a read without a row no earlier
    // declaration remains to compare a save or a delete with.
    m_loaded.clear();
    if (row.RecordsCount() == 0) {
        BRT2Base::ClearForm(this);
        return;
    }
    m_loaded.take(*m_db, QStringLiteral("DConformita"), QStringLiteral("ID"), IDCodice.toLongLong());
    for (const DeclarationField& f : declarationFields()) {
        const QString value = row.GetFieldValue(0, QLatin1String(f.column));
        // A length above 0 means a text box. For a check box the stored text is trimmed first, so
        // " 1 " ticks it, while "0", "-1" and an empty text leave it clear.
        if (f.maxLength > 0) {
            setText(QLatin1String(f.control), value);
        } else if (auto* box = findChild<FCheck*>(QLatin1String(f.control))) {
            // Anything but "1" (a row written elsewhere) shows clear.
            box->setValue(value.trimmed() == QLatin1String("1") ? 1 : 0);
        }
        // An unchanged save writes back what was stored, not what is shown.
        m_loaded.keepIn(ctl(QLatin1String(f.control)), QLatin1String(f.column));
    }
    // Reached only when a row was read. After a cancelled edit this is also what brings the two
    // buttons back, because setEditState(false) does not touch them.
    setEnabled(QStringLiteral("BtnModifica"), true);
    setEnabled(QStringLiteral("BtnElimina"), true);
}

void ConformityScreen::LockText()
{
    BRT2Base::setCardLocked(this, true);
}

void ConformityScreen::UnLockText()
{
    BRT2Base::setCardLocked(this, false);
}

void ConformityScreen::TabStrip1_Click()
{
    // Going back to the list closes the legend first. That also restores the caption of the print
    // button, without which Command3_Click would still print the legend.
    if (selectedTab() == 1)
        ignoreErrors([&] { hideLegend(); });
    RegistryScreen::TabStrip1_Click();
}

void ConformityScreen::showCard()
{
    // The card is read from the database again, so anything typed on it is lost; BtnAnnulla_Click
    // relies on this to undo an edit. Without a selected row the card is emptied.
    const QString id = selectedCode();
    if (id.isEmpty())
        BRT2Base::ClearForm(this);
    else
        GetRecord(id);
}

// Switches the buttons between browsing and editing. The text boxes are not touched here: callers
// pair this with LockText or UnLockText.
void ConformityScreen::setEditState(bool edit)
{
    for (const char* c : {"BtnSalva", "BtnAnnulla"})
        setEnabled(QLatin1String(c), edit);
    for (const char* c : {"BtnCerca", "TabStrip1", "BtnNuovo"})
        setEnabled(QLatin1String(c), !edit);
    // Comes after the loop and overrides it, so Nuovo ends up enabled in both states.
    setEnabled(QStringLiteral("BtnNuovo"), true);
    // Only the start of an edit is handled for these two. When it ends, BtnSalva_Click or
    // GetRecord enables them again.
    if (edit) {
        setEnabled(QStringLiteral("BtnModifica"), false);
        setEnabled(QStringLiteral("BtnElimina"), false);
    }
}

void ConformityScreen::BtnNuovo_Click()
{
    // The tab is changed before the edit opens, because setEditState disables the tab strip.
    // Showing the card can also read the selected declaration, and the calls below then remove it
    // from m_loaded and from the controls.
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    m_newRecord = true;
    m_loaded.clear();
    setEditState(true);
    BRT2Base::ClearForm(this);
    UnLockText();
}

// Without a declaration on the card there is nothing to modify.
void ConformityScreen::BtnModifica_Click()
{
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    else // the edit starts from the selected row as stored now
        ignoreErrors([&] { showCard(); });
    // Tested only now, after the card has been shown; with no row selected the method ends before
    // anything is unlocked.
    if (!isKey(selectedCode()))
        return;
    // Sends saveCard to the UPDATE instead of the INSERT.
    m_newRecord = false;
    setEditState(true);
    UnLockText();
}

QString ConformityScreen::cardValue(const DeclarationField& f) const
{
    // The counterpart of the loading loop in GetRecord: text boxes give their text as it stands,
    // check boxes "1" when ticked and "0" otherwise, also when the box is not found.
    if (f.maxLength > 0)
        return text(QLatin1String(f.control));
    const auto* box = findChild<FCheck*>(QLatin1String(f.control));
    return box && box->value() == 1 ? QStringLiteral("1") : QStringLiteral("0");
}

bool ConformityScreen::saveCard()
{
    // The three lists grow together, one entry per field: the first two serve the INSERT and must
    // keep the same order, the third serves the UPDATE.
    QStringList columns, values, pairs;
    for (const DeclarationField& f : declarationFields()) {
        // The brackets are needed because a column name may contain a blank, as "Ragione sociale"
        // does.
        const QString column = QLatin1Char('[') + QLatin1String(f.column) + QLatin1Char(']');
        // Check boxes are quoted like text. A province typed as MI becomes 'MI', and the pair for
        // the UPDATE reads [Prov]='MI'; quote() deals with the characters that would end the
        // literal early.
        const QString value = QLatin1Char('\'') + Datovia::DataAccess::quote(cardValue(f)) + QLatin1Char('\'');
        columns << column;
        values << value;
        // For a control left unchanged literal() gives back the stored value. A check box column
        // holding some text other than "1" shows clear, yet keeps that text if the user does not
        // touch it.
        pairs << column + QLatin1Char('=')
                + m_loaded.literal(ctl(QLatin1String(f.control)), QLatin1String(f.column), value);
    }
    if (m_newRecord) {
        // Both lists go into one arg() call, which fills the places in a single pass. With two
        // chained calls, a "%2" typed into a field would be taken for a place to fill.
        if (!m_db->Execute(QStringLiteral("INSERT into DConformita (%1) VALUES (%2);")
                               .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                           false))
            return false;
        // Read straight after the INSERT, before another statement on this connection can change
        // it; BtnSalva_Click uses it to find the new row.
        m_savedId = m_db->LastInsertId();
        return true;
    }
    const QString id = selectedCode();
    // Without a usable key there is no row to name in the WHERE clause, so the user is told that
    // the record is gone and the edit stays open.
    if (!isKey(id)) {
        plat::MsgBox(QString::fromUtf8(Datovia::kRecordGone), plat::vbCritical, kTitle);
        return false;
    }
    // The write is handed over as a callback together with m_loaded, the state the edit began
    // from, so that saveLoaded decides whether it runs. On false the card keeps what was typed.
    if (!BRT2Base::saveLoaded(
            *m_db, m_loaded,
            [&] {
                // One arg() call with both texts, as for the INSERT, so that a percent sign typed
                // by the user is left alone.
                return m_db->ExecuteRecord(
                    QStringLiteral("UPDATE DConformita SET %1 WHERE ID=%2;").arg(pairs.join(QStringLiteral(", ")), id),
                    kTitle);
            },
            kTitle))
        return false;
    // The card now shows what is stored: the next edit starts from it.
    m_loaded.retake(*m_db);
    return true;
}

void ConformityScreen::BtnSalva_Click()
{
    // A failed write has been reported by the data access; the edit stays
    // open with what was typed.
    if (!saveCard())
        return;
    // A new declaration is not in the list yet, so the list has to be shown again and searched for
    // it. A modified one keeps its row, and only the buttons and the lock change.
    if (m_newRecord) {
        // The edit had disabled the tab strip; it is enabled ahead of setEditState(false) so that
        // the tab can be changed.
        setEnabled(QStringLiteral("TabStrip1"), true);
        ignoreErrors([&] { selectTab(1); });
        // The declaration added stays in view: its page, its row selected,
        // its card read as stored.
        ignoreErrors([&] {
            // When the current filter leaves the new declaration out, no page holds it and the
            // card is not read again.
            if (showPageHolding(currentListSql(), m_savedId))
                GetRecord(QString::number(m_savedId));
        });
        m_newRecord = false;
    }
    setEditState(false);
    // setEditState(false) leaves these two as they were, that is disabled since the edit began.
    setEnabled(QStringLiteral("BtnModifica"), true);
    setEnabled(QStringLiteral("BtnElimina"), true);
    ignoreErrors([&] { LockText(); });
}

void ConformityScreen::BtnAnnulla_Click()
{
    // Runs before the card is read again, so the buttons are usable even if that read fails.
    // showCard then replaces what was typed with the stored values, or clears the card when no row
    // is selected.
    setEditState(false);
    ignoreErrors([&] { showCard(); });
    ignoreErrors([&] { LockText(); });
}

void ConformityScreen::BtnElimina_Click()
{
    // The question shows the texts of the selected row, so the user sees which declaration is
    // meant; answering no leaves everything untouched.
    if (!Datovia::confirmDelete(listView()->rowTexts(listView()->selectedIndex()), kTitle))
        return;
    const QString id = selectedCode();
    if (isKey(id)) {
        // What the user saw: the card when it shows the declaration,
        // otherwise the list row.
        const bool onCard = selectedTab() == 2 && m_loaded.value(QStringLiteral("ID")).toString() == id;
        // Set by deleteChecked when the declaration is no longer what the user saw.
        bool stale = false;
        // False means that nothing was deleted, so the reload further down is skipped. The flag
        // then tells whether the row changed elsewhere, which calls for showing it afresh, or the
        // delete did not run.
        if (!deleteChecked(
                QStringLiteral("DConformita"), id.toLongLong(), onCard ? &m_loaded : nullptr, currentListSql(),
                [&] { return m_db->ExecuteRecord(QStringLiteral("DELETE from DConformita where ID=%1;").arg(id), kTitle); },
                [](QStringList&) {}, &stale)) {
            // Changed or gone elsewhere: shown as stored now. Not run at
            // all: the screen stays on the declaration chosen.
            if (stale)
                showStored(currentListSql(), id.toLongLong());
            return;
        }
    }
    reloadAfterDelete();
}

void ConformityScreen::BtnCerca_Click()
{
    // The button stays down while the filter is on, so its state tells whether this click switched
    // the filter on or off.
    const bool pressed = BRT2Base::isPressed(ctl(QStringLiteral("BtnCerca")));
    if (pressed) {
        plat::FilterBuilder filter;
        filter.setKeyField(QStringLiteral("Commissionato"));
        filter.Clear();
        filter.AddField(QStringLiteral("Commissionato da:"), QStringLiteral("Commissionato"), 0);
        filter.Show();
        // Replaces the whole tail, and currentListSql appends it to the list statement from now
        // on.
        m_tail = filter.Result();
    } else {
        // Without the filter the list follows Commissionato, unlike the first page after loading,
        // which Form_Load orders by ID.
        m_tail = QStringLiteral(" order by Commissionato");
    }
    // The list is brought forward whichever way the button went, and errors while doing so do not
    // keep the caption from following the button.
    ignoreErrors([&] { selectTab(1); });
    BRT2Base::setCaption(ctl(QStringLiteral("BtnCerca")),
                         pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void ConformityScreen::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, since its scaling also sets fonts and would otherwise undo the
    // size given below.
    RegistryScreen::resizeEvent(event);
    // On a display exactly 1024 pixels wide the card's own controls read
    // at 10 points, whatever the scaling made of their fonts.
    if (plat::screenSize().width() != 1024)
        return;
    ignoreErrors([&] {
        // Only the controls lying directly on the card are meant; widgets nested inside one of
        // them are not set one by one.
        for (QWidget* c : ctl(QStringLiteral("Cont1"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QFont f = c->font();
            f.setPointSizeF(10);
            c->setFont(f);
        }
    });
}

void ConformityScreen::closeEvent(QCloseEvent* event)
{
    // An open edit keeps the window from closing, except for a new card on which nothing has been
    // entered: there is nothing to lose there.
    if (editing() && !BRT2Base::untouchedNewCard(this)) {
        plat::MsgBox(QString::fromUtf8(Datovia::kNotSaved), plat::vbCritical | plat::vbOKOnly, kTitle);
        // Ignoring the event is what keeps the window open; returning alone would let it close,
        // because a close event starts out accepted.
        event->ignore();
        return;
    }
    RegistryScreen::closeEvent(event);
}

// -- the legend ----------------------------------------------------------

void ConformityScreen::hideLegend()
{
    // The three changes belong together. The box may be hidden already, as when the list tab is
    // chosen with the legend closed, and the call then changes nothing.
    ctl(QStringLiteral("Text1"))->setVisible(false);
    BRT2Base::setCaption(ctl(QStringLiteral("FCommand1")), kShowLegend);
    BRT2Base::setCaption(ctl(QStringLiteral("Command3")), kPrint);
}

void ConformityScreen::FCommand1_Click()
{
    // One button opens and closes the legend, and its caption tells which comes next: anything
    // other than the "show" caption means the legend is open.
    QWidget* button = ctl(QStringLiteral("FCommand1"));
    if (button->property("Caption").toString() != kShowLegend) {
        hideLegend();
        return;
    }
    // Selecting the card when it is already shown would reload it and lose
    // what an edit has typed.
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    QWidget* card = ctl(QStringLiteral("Cont1"));
    auto* legend = findChild<TextBox*>(QStringLiteral("Text1"));
    // Sized on each opening, because the card may have been resized since the screen was built.
    legend->setGeometry(0, 0, card->width(), card->height());
    // The copy made at load is used, so the legend is complete even if the box was cleared with
    // the rest of the card in the meantime.
    legend->setText(m_legendCopy);
    legend->setVisible(true);
    legend->raise();
    BRT2Base::setCaption(button, kHideLegend);
    BRT2Base::setCaption(ctl(QStringLiteral("Command3")), kPrintLegend);
}

// -- printing ------------------------------------------------------------

void ConformityScreen::Command3_Click()
{
    // The caption decides what is printed. Only the declaration is checked against the database,
    // and only outside an edit; during an edit the printout carries what is on the card, saved or
    // not.
    const bool legend = ctl(QStringLiteral("Command3"))->property("Caption").toString() == kPrintLegend;
    // Outside an edit the declaration printed is the stored one.
    if (!legend && !editing() && !cardCurrent())
        return;
    // The preview gets this same handler as its callback, so screen and paper are drawn by one
    // piece of code. When the preview has taken over, nothing goes to the printer from here.
    if (plat::previewInstead(QStringLiteral("Dichiarazione di conformità"), [this] { Command3_Click(); }))
        return;
    plat::Printer& p = plat::printer();
    // Either routine may stop halfway with a RuntimeError. The unfinished job is then dropped, and
    // a failure of that step is ignored so that the message still appears.
    try {
        if (legend)
            StampaLegenda();
        else
            printDeclaration();
    } catch (const plat::RuntimeError& e) {
        // No printer, or one that refused the job: the card stays as it was.
        ignoreErrors([&] { p.killDoc(); });
        plat::MsgBox(e.description(), plat::vbCritical | plat::vbOKOnly, kTitle);
    }
}

void ConformityScreen::StampaLegenda()
{
    plat::Printer& p = plat::printer();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    p.setFont(font);
    // Prints what the legend box holds, which FCommand1_Click filled when it changed the print
    // button's caption.
    p.print(text(QStringLiteral("Text1")));
    p.endDoc();
}

// Writes the declaration from top to bottom, taking values from the controls and not from the
// database. The wording is spelled out here apart from cardLines and checkCaptions, so a change to
// a caption on the card does not reach the paper unless it is made here too.
void ConformityScreen::printDeclaration()
{
    plat::Printer& p = plat::printer();
    QFont font(QStringLiteral("Arial"));
    // A ticked box is printed as a struck-through o and a clear one as a plain o, so that the
    // normal text font is enough for both.
    const auto mark = [this](const char* box) {
        const auto* b = findChild<FCheck*>(QLatin1String(box));
        return b && b->value() == 1 ? QStringLiteral("\u00f8") : QStringLiteral("o");
    };
    const auto field = [this](const char* box) { return text(QLatin1String(box)); };
    const QString S(10, QLatin1Char(' '));
    // The extra space after a line is a two-hundredth of the page height, whatever the paper: on a
    // page 16000 units high it is 80.
    const double step = p.scaleHeight() / 200;

    font.setPointSizeF(10);
    font.setBold(true);
    // The font must be set before the title is measured, since the width depends on it.
    p.setFont(font);
    const QString title = QStringLiteral("DICHIARAZIONE DI CONFORMITÀ DELL'IMPIANTO A REGOLA D'ARTE");
    // Centres the title: on a page 11000 wide, a title of 5000 starts at 3000.
    p.setCurrentX((p.scaleWidth() - p.textWidth(title)) / 2);
    p.print(title);
    font.setBold(false);
    p.setFont(font);
    p.print(QString());
    font.setPointSizeF(9);
    p.setFont(font);

    // Prints one line and, if asked, moves the next one down by the extra step. Long sentences are
    // broken by hand into several calls.
    const auto line = [&](const QString& text, bool stepAfter) {
        p.print(text);
        if (stepAfter)
            p.setCurrentY(p.currentY() + step);
    };
    line(QStringLiteral("Il sottoscritto ") + field("TxtSottoscritto"), true);
    line(QStringLiteral("titolare e legale rappresentante dell'impresa (ragione sociale) ") + field("TxtRagioneSociale"),
         true);
    // The false argument keeps the print position on this line, and the next call goes on from
    // there; its text starts with a blank for that reason.
    p.print(QStringLiteral("operante nel settore ") + field("TxtSettore") + QStringLiteral(" con sede in Via ") +
                field("TxtViaSede") + QStringLiteral(" n. ") + field("TxtNCivico"),
            false);
    line(QStringLiteral(" Comune ") + field("TxtComune") + QStringLiteral(" Prov ") + field("TxtProv") +
             QStringLiteral(" Tel. ") + field("TxtTel"),
         true);
    line(QStringLiteral("P. Iva ") + field("TxtPIva") +
             QStringLiteral(" iscritta nel registro delle ditte (R.D. 20/9/1934, n. 2001) Camera C.I.A.A. di ") +
             field("TxtCCIAA") + QStringLiteral(" n. ") + field("TxtNIscr"),
         true);
    line(QStringLiteral("Iscritta all'albo provinciale delle imprese artigiane (legge 8/8/1985, n. 443) di ") +
             field("TxtAlbo") + QStringLiteral(" n. ") + field("TxtNAlbo"),
         true);
    // No extra step here, because the empty line printed next already makes the gap.
    line(QStringLiteral("esecutrice dell'impianto (descrizione schematica) ") + field("TxtDImpianto"), false);
    line(QString(), false);
    // Ten blanks part each choice from the next mark, so a mark is not read as belonging to the
    // caption before it.
    line(QStringLiteral("inteso come:") + S + mark("CImpianto") + QStringLiteral(" nuovo impianto") + S +
             mark("CTrasformazione") + QStringLiteral(" trasformazione") + S + mark("CAmpliamento") +
             QStringLiteral(" ampliamento") + S + mark("CManutenzione") + QStringLiteral(" manutenzione straordinaria"),
         true);
    line(QStringLiteral("commissionato da ") + field("TxtCommissionato") +
             QStringLiteral(" installato nei locali siti nel Comune di ") + field("TxtDComune") +
             QStringLiteral(" prov ") + field("TxtDProv") + QStringLiteral(" via ") + field("TxtDVia"),
         true);
    line(QStringLiteral("n. ") + field("TxtDNCivico") + QStringLiteral(" scala ") + field("TxtScala") +
             QStringLiteral(" piano ") + field("TxtPiano") + QStringLiteral(" interno ") + field("TxtInterno") +
             QStringLiteral(" di proprietà ") + field("TxtProp") + QStringLiteral(" in edificio adibito ad uso:"),
         true);
    line(mark("CIndustriale") + QStringLiteral(" industriale") + S + mark("CCivile") + QStringLiteral(" civile (2)") +
             S + mark("CCommercio") + QStringLiteral(" commercio") + S + mark("CAltro") + QStringLiteral(" altro") + S,
         true);
    line(QString(), false);
    // The font object is local: switching bold on or off reaches the printer only through the
    // setFont that follows, and it is switched back before the text goes on.
    font.setBold(true);
    p.setFont(font);
    line(QStringLiteral("Dichiara"), false);
    font.setBold(false);
    p.setFont(font);
    line(QStringLiteral("sotto la propria personale responsabilità, che l'impianto è stato realizzato in modo "
                        "conforme alla regola dell'arte, secondo quanto previsto"),
         true);
    line(QStringLiteral("dall'art. 7 della legge n. 46/1990, tenuto conto delle condizioni di esercizio e degli usi "
                        "acui è destinato l'edificio, avendo in particolare:"),
         true);
    line(mark("CRispettato") + QStringLiteral(" rispettato il progetto (per impianti ad obbligo di progetto, ai sensi "
                                              "dell'art. 6 della legge n. 46/1990);"),
         true);
    line(mark("CSeguito") + QStringLiteral(" seguito la normativa tecnica applicabile all'impiego (3);"), true);
    line(mark("CInstallato") + QStringLiteral(" installato componenti e materiali costruiti a regola d'arte e adatti "
                                              "al luogo di installazione, art. 7 della legge n. 46/1990;"),
         true);
    // This sentence runs on in the next call, so the two must be changed together.
    line(mark("CControllato") + QStringLiteral(" controllato l'impianto ai fini della sicurezza e della funzionalità "
                                               "con esito positivo, avendo eseguito le verifiche richiste"),
         true);
    line(QStringLiteral("dalle norme e dalle disposizioni di legge;"), true);
    line(QString(), false);
    line(QStringLiteral("Allegati obbligatori:"), true);
    line(mark("CProgetto") + QStringLiteral(" progetto (solo per impianto con obbligo progetto) (4);") + S +
             mark("CRelazione") + QStringLiteral(" relazione con tipologie dei materiali usati(5); "),
         true);
    line(mark("CSchema") + QStringLiteral(" schema di impianto realizzato (6)") + S + mark("CRiferimento") +
             QStringLiteral(" riferimento a dichiarazioni di conformità precedenti o parziali, già esistenti (7)"),
         true);
    line(mark("CCopia") +
             QStringLiteral(" copia del certificato di riconoscimento dei requisiti tecnico-professionali."),
         true);
    line(QStringLiteral("Allegati facoltativi (8):"), true);
    line(QStringLiteral("declina ogni responsabilità per sinistri a persone o a cose derivanti da manomissione "
                        "dell'impianto da parte di terzi ovvero da carenze di"),
         true);
    line(QStringLiteral("manutenzione o riparazione."), true);
    line(QStringLiteral("\r\n"), false);
    // The three headings are spaced with 56 and 49 blanks. Arial is proportional, so another font
    // or size moves them.
    line(QStringLiteral("Il dichiarante") + QString(56, QLatin1Char(' ')) + QStringLiteral("Data") +
             QString(49, QLatin1Char(' ')) + QStringLiteral("(timbro e firma)"),
         false);
    // Closes the document and hands it to the printer; an error before this point leaves the job
    // open for Command3_Click to drop.
    p.endDoc();
}

} // namespace BRT2Funzioni
