/*
 * Keeps a register of assets stored in the table beni: a paged list on tab 1, a card on tab 2, and
 * a printed report of every asset. Form_Load connects, fills the categories and the first page,
 * and leaves the card locked. GetRecord fills the card, sets m_cardId and keeps in m_loaded the
 * row as read, against which saving and deleting are checked. New and edit both end in saveAsset,
 * where m_newRecord chooses between insert and update and m_editId names the row. The list query
 * comes from listSql, so the filter held in m_tail acts alike on paging, on finding a saved row
 * and on deleting.
 */
#include "functions/association/AssetsScreen.h"

#include "base/registries/CodeProposal.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/NumberInput.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/records/ColumnBounds.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "functions/association/AssociationCommon.h"
#include "platform/controls/Controls.h"
#include "platform/printing/DataReport.h"
#include "platform/work/Guard.h"
#include "platform/work/OpeningRead.h"
#include "platform/work/LongWork.h"
#include "platform/objects/Factory.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/text/Numbers.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// Builds the card inside Cont1. The first four rows come from a table of label, caption, box,
// width and greatest length; the controls that don't fit that pattern are placed after it, from
// the top the loop has reached.
QList<ControlSpec> cardLayout()
{
    QList<ControlSpec> l;
    const std::tuple<const char*, const char*, const char*, int, int> rows[] = {
        {"Label2", "Codice:", "TxtCodice", 2000, 15},
        {"Label3", "Descrizione:", "TxtDescrizione", 6000, 45},
        {"Label4", "Conferito a:", "TxtLocazione", 5500, 45},
        {"Label5", "Valore:", "TxtPrezzo", 2000, 20},
    };
    // Rows are 420 apart, at 120, 540, 960 and 1380, so top is 1800 when the loop ends and the
    // category row starts there. A row added to the table moves the category and the notes down by
    // itself.
    int top = 120;
    for (const auto& [label, caption, box, width, length] : rows) {
        l << K{K::Label, label, "Cont1", 120, top + 30, 1300, 255, QString::fromUtf8(caption)}
          << K{K::Box, box, "Cont1", 1500, top, width, 285, {}, length};
        top += 420;
    }
    // The button's place is fixed, not computed: 960 is the top of the third row, and 7080 is just
    // right of TxtLocazione, which ends at 1500 + 5500 = 7000. It must be moved by hand if a row
    // is put in above. The notes box does adapt: it starts at 1800 + 720 = 2520 and takes the
    // height left down to 7200.
    l << K{K::Button, "SelSoci", "Cont1", 7080, 960, 400, 285, QStringLiteral("...")}
      << K{K::Label, "Label6", "Cont1", 120, top + 30, 1300, 255, QStringLiteral("Categoria:")}
      << K{K::Combo, "TxtCategoria", "Cont1", 1500, top, 4000, 315, {}}
      << K{K::Label, "Label7", "Cont1", 120, top + 450, 1300, 255, QStringLiteral("Note:")}
      << K{K::Memo, "TxtNote", "Cont1", 120, top + 720, 9300, 7200 - (top + 720), {}};
    return l;
}

// Makes a complete SQL text literal, outer quotes included. Statements that use it must not add
// quotes of their own around the placeholder.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + Datovia::DataAccess::quote(text) + QLatin1Char('\'');
}

} // namespace

// Lays out the print of the register, one detail block for each asset. It holds no data: the boxes
// are tied to fields by name, and FCommand2_Click fills a report table with columns of those names
// before the report is loaded.
std::unique_ptr<plat::DataReport> assetsReport()
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport5"));
    report->caption = QStringLiteral("Stampa");
    report->windowWidth = 9705;
    report->windowHeight = 6600;
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(8.25);
    report->addSection(plat::ReportSection::ReportHeader, QStringLiteral("Section4"), 360);
    report->addSection(plat::ReportSection::PageHeader, QStringLiteral("Section2"), 360);
    plat::ReportSection& detail = report->addSection(plat::ReportSection::Detail, QStringLiteral("Section1"), 1935);
    struct Line {
        int n;
        double top;
        const char* caption;
        const char* field;
        double width;
    };
    // The field names are those of the report table, not of beni: the holder travels as
    // Operazione, the price as SelConto, the code as Data, the category as Contropartita. They
    // must stay the same as the aliases in FCommand2_Click's query, or a box has no column to
    // read. The notes are not printed.
    const Line lines[] = {{2, 0, "Codice:", "Data", 5102},
                          {3, 341, "Descrizione:", "Descrizione", 5216},
                          {4, 682, "Conferito a:", "Operazione", 5329},
                          {5, 1022, "Valore:", "SelConto", 5670},
                          {6, 1363, "Categoria:", "Contropartita", 5670}};
    for (const Line& l : lines) {
        const double left = l.n >= 5 ? 33 : 34;
        QFont bold(QStringLiteral("Arial"));
        bold.setPointSizeF(9.75);
        bold.setBold(true);
        detail.addLabel(QStringLiteral("Label%1").arg(l.n), left, l.top, 1305, 240, QString::fromUtf8(l.caption)).font =
            bold;
        QFont plain(QStringLiteral("Arial"));
        plain.setPointSizeF(9.75);
        // The value starts 1440 right of its caption, which is 1305 wide, so a gap of 135 stays
        // between them.
        plat::ReportControl& field = detail.addTextBox(QStringLiteral("txt") + QLatin1String(l.field), left + 1440,
                                                       l.top, l.width, 240, QLatin1String(l.field));
        field.font = plain;
        // Without wrapping, a long description keeps to its own line, as the next one starts only
        // about 341 below.
        field.wordWrap = false;
    }
    // The grey band closes each asset's block. It runs from 1814 to 1927, inside the section's
    // height of 1935, and below the last line, which ends at 1363 + 240 = 1603.
    plat::ReportControl& band = detail.addShape(QStringLiteral("Shape1"), 0, 1814, 7483, 113);
    band.fillColor = QColor(128, 128, 128);
    band.borderColor = QColor(128, 128, 128);
    report->addSection(plat::ReportSection::PageFooter, QStringLiteral("Section3"), 360);
    report->addSection(plat::ReportSection::ReportFooter, QStringLiteral("Section5"), 360);
    return report;
}

AssetsScreen::AssetsScreen(QWidget* parent)
    : RegistryScreen(QStringLiteral("FBeni"), QStringLiteral("Anagrafica beni"), parent)
{
    m_msgTitle = kMarvessa;
    plat::setMessageTitle(this, kMarvessa);
    m_skipSecondResize = true;
    build();
}

AssetsScreen::~AssetsScreen() = default;

// Creates the controls first, then attaches behaviour to them by name. Everything after buildFrame
// looks a control up, so it cannot run before it.
void AssetsScreen::build()
{
    QList<ControlSpec> layout = BRT2Base::registryFrame(QStringLiteral("Anagrafica beni"),
                                                        {{"BtnNuovo", "Nuovo...", 840},
                                                         {"BtnModifica", "Modifica", 1440},
                                                         {"BtnSalva", "Salva", 2040},
                                                         {"BtnAnnulla", "Annulla", 2640},
                                                         {"BtnElimina", "Elimina", 3360},
                                                         {"BtnCerca", "Filtro non attivo", 4080, true},
                                                         {"FCommand2", "Stampa...", 4800},
                                                         {"BtnChiudi", "Chiudi", 5520}});
    layout << cardLayout();
    buildFrame(layout);
    keepListedRows(QStringLiteral("beni"));
    // The text boxes get their greatest length from the layout; the category has none there, so
    // its bound is taken from the column it is saved in.
    Datovia::boundByColumn(ctl(QStringLiteral("TxtCategoria")), QStringLiteral("Beni"), QStringLiteral("Categoria"));
    BRT2Base::onClicks<AssetsScreen>(this, {
        {"BtnNuovo", &AssetsScreen::BtnNuovo_Click},     {"BtnModifica", &AssetsScreen::BtnModifica_Click},
        {"BtnSalva", &AssetsScreen::BtnSalva_Click},     {"BtnAnnulla", &AssetsScreen::BtnAnnulla_Click},
        {"BtnElimina", &AssetsScreen::BtnElimina_Click}, {"BtnCerca", &AssetsScreen::BtnCerca_Click},
        {"FCommand2", &AssetsScreen::FCommand2_Click},   {"SelSoci", &AssetsScreen::SelSoci_Click},
        {"Command1", &AssetsScreen::previousPage},       {"Command2", &AssetsScreen::nextPage},
    });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    BRT2Base::numberBox(findChild<FText*>(QStringLiteral("TxtPrezzo")), QStringLiteral("#,0.00"),
                        QStringLiteral("Valore"), kMarvessa);
    // The card opens for reading, so the holder cannot be picked yet. setEditState turns this
    // button on and off with the edit.
    setEnabled(QStringLiteral("SelSoci"), false);
}

// Opens the screen: look first, then the connection, then the categories, the first page and the
// card. The look is allowed to fail quietly; the reads are not.
void AssetsScreen::Form_Load()
{
    readPictures();
    ignoreErrors([&] { Datovia::Application().FlatListView(listView()); });
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_look.startScaling(this);
    m_db = std::make_unique<Datovia::DataAccess>();
    // Not wrapped like the steps around it: an error thrown here leaves Form_Load, and none of the
    // reads below is tried without a connection.
    m_db->Connect();
    // Rows that cannot be read (another workstation holding the database)
    // end the opening, told once: never an empty register that reads as
    // no assets, and the next pick reads again.
    plat::readOrTell([&] {
        QWidget* combo = ctl(QStringLiteral("TxtCategoria"));
        setText(QStringLiteral("TxtCategoria"), QString());
        BRT2Base::clearItems(combo);
        m_db->Execute(QStringLiteral("select Descrizione from [Categorie beni] order by ID;"), true);
        for (const QStringList& row : m_db->ReadRows(1, m_db->ResultRows()))
            BRT2Base::addItem(combo, row.value(0));
        setText(QStringLiteral("TxtCategoria"), QString());
    }, true);
    setPageOffset(0);
    // GetList takes both values by non-const reference, so they have to be named variables;
    // literals could not be passed.
    QVariant start = 1, length = kPage;
    plat::readOrTell([&] { GetList(start, length); }, true);
    plat::readOrTell([&] { selectTab(2); }, true);
    LockText(true);
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("ABeni"))); });
}

// The one text of the list's query. Whoever needs a row's place in the list must use this same
// text, since a page worked out under another filter or order would not be the one shown.
QString AssetsScreen::listSql() const
{
    return QStringLiteral("select Codice,Descrizione,ID from beni") + orderedById(m_tail);
}

// The page and its IDs come from one query in one total order.
void AssetsScreen::GetList(QVariant& Start, QVariant& Length)
{
    // With no row listed there is nothing to modify. This only ever disables the button;
    // setEditState(false) enables it, so a caller that does both has to read the list last.
    if (showIdPage(listSql(), Start, Length) == 0)
        setEnabled(QStringLiteral("BtnModifica"), false);
}

namespace {
// The card's boxes and the columns they are filled from.
const Datovia::CardColumns& assetColumns()
{
    // The single pairing of boxes and columns, built once at first use. GetRecord uses it to
    // remember what was shown, and saveAsset to find the stored value of a box, so a new field on
    // the card needs an entry here as well as in both SQL statements.
    static const Datovia::CardColumns columns{{"TxtCodice", "Codice"},   {"TxtDescrizione", "Descrizione"},
                                              {"TxtLocazione", "Locazione"}, {"TxtPrezzo", "Prezzo"},
                                              {"TxtCategoria", "Categoria"}, {"TxtNote", "Note"}};
    return columns;
}
} // namespace

// Fills the card from the stored row. A query that does not run leaves the card untouched, while a
// row that no longer exists empties it and sets m_cardId to 0, the value that keeps
// BtnModifica_Click from opening an edit.
void AssetsScreen::GetRecord(qint64 ID)
{
    Datovia::DbRecordset row;
    if (!m_db->Execute(QStringLiteral("select * from beni where id=%1").arg(ID), true))
        return;
    m_db->GetData(row, QVariant(1), QVariant(1));
    if (row.RecordsCount() == 0) {
        BRT2Base::ClearForm(this);
        m_cardId = 0;
        m_loaded.clear();
        return;
    }
    m_cardId = ID;
    // Remembers the row as it was when read. saveAsset asks this snapshot for a conflict before
    // updating, and BtnElimina_Click hands it over when the card is what the user was looking at.
    m_loaded.take(*m_db, QStringLiteral("beni"), QStringLiteral("ID"), ID);
    const auto value = [&](const char* column) { return row.GetFieldValue(0, QLatin1String(column)); };
    setText(QStringLiteral("TxtCodice"), value("Codice"));
    setText(QStringLiteral("TxtDescrizione"), value("Descrizione"));
    setText(QStringLiteral("TxtLocazione"), value("Locazione"));
    setText(QStringLiteral("TxtPrezzo"), plat::amountText(value("Prezzo")));
    setText(QStringLiteral("TxtCategoria"), value("Categoria"));
    setText(QStringLiteral("TxtNote"), value("Note"));
    // An unchanged save writes back what was stored, not what is shown.
    assetColumns().keepIn(m_loaded, this);
}

// Finds the boxes by the exact name of their class, at any depth below the screen. A class derived
// from one of these with its own Q_OBJECT reports a different name and would not be locked until
// added here.
void AssetsScreen::LockText(bool Mode)
{
    for (QWidget* c : findChildren<QWidget*>()) {
        const QString type = QString::fromLatin1(c->metaObject()->className());
        if (type == QLatin1String("FText") || type == QLatin1String("TextBox"))
            BRT2Base::setLocked(c, Mode);
    }
}

// Makes the card follow the row selected in the list. Without a selection it is emptied and
// m_cardId goes to 0, so no edit can start from it.
void AssetsScreen::showCard()
{
    const qint64 id = selectedId();
    if (id >= 0) {
        GetRecord(id);
    } else {
        BRT2Base::ClearForm(this);
        m_cardId = 0;
    }
    ctl(QStringLiteral("TxtCodice"))->setFocus();
}

// Switches the whole screen between reading and editing. The tabs, the filter and a further new
// record are shut off during an edit, so the user cannot leave the card half typed.
void AssetsScreen::setEditState(bool edit)
{
    for (const char* c : {"BtnSalva", "BtnAnnulla", "SelSoci"})
        setEnabled(QLatin1String(c), edit);
    for (const char* c : {"BtnNuovo", "BtnCerca", "TabStrip1"})
        setEnabled(QLatin1String(c), !edit);
    // These two are touched only when an edit ends. Starting one leaves them as they were, which
    // is why BtnElimina_Click has to cope with an edit still open.
    if (!edit) {
        setEnabled(QStringLiteral("BtnModifica"), true);
        setEnabled(QStringLiteral("BtnElimina"), true);
    }
    LockText(!edit);
}

// Opens an empty card for a new asset. The boxes are cleared after the change of tab, so nothing
// which that change may have loaded stays in them, and m_loaded is emptied because there is no
// stored row to compare with.
void AssetsScreen::BtnNuovo_Click()
{
    setEnabled(QStringLiteral("TabStrip1"), false);
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    ctl(QStringLiteral("TxtCodice"))->setFocus();
    BRT2Base::ClearForm(this);
    setEditState(true);
    m_newRecord = true;
    m_editId = 0;
    m_loaded.clear();
    // A code that cannot be read (another workstation holding the
    // database) is told, and none is proposed: one proposed from codes not
    // read could be taken already.
    setText(QStringLiteral("TxtCategoria"), QString());
    setText(QStringLiteral("TxtCodice"), QString());
    offerCode(QStringLiteral("TxtCodice"),
              [this](bool* stored) {
                  return BRT2Base::proposeCode(*m_db, QStringLiteral("beni"), QStringLiteral("BE"), false, stored);
              });
}

// Opens an edit on the asset the card holds, not on the list's selection. The tab is changed
// before m_cardId is tested, so the test sees the card as it stands after the change.
void AssetsScreen::BtnModifica_Click()
{
    ignoreErrors([&] { selectTab(2); });
    if (m_cardId <= 0)
        return;
    setEditState(true);
    ctl(QStringLiteral("TxtCodice"))->setFocus();
    m_newRecord = false;
    m_editId = m_cardId;
}

// The code check and the write in one transaction; a refused save keeps
// the edit open with what was typed.
bool AssetsScreen::saveAsset()
{
    // Blanks around a code typed would make a second asset that looks the same.
    const QString code = codeToSave(QStringLiteral("TxtCodice"), m_newRecord ? nullptr : &m_loaded,
                                    assetColumns().columnOf(QStringLiteral("TxtCodice")));
    // The values are ready SQL literals, in the order of the placeholders in both statements
    // below. The price goes through numberLiteral and not quoted, so that it is written as a
    // number.
    const QString values[] = {quoted(code),
                              quoted(text(QStringLiteral("TxtDescrizione"))),
                              quoted(text(QStringLiteral("TxtLocazione"))),
                              Datovia::DataAccess::numberLiteral(text(QStringLiteral("TxtPrezzo"))),
                              quoted(text(QStringLiteral("TxtCategoria"))),
                              quoted(text(QStringLiteral("TxtNote")))};
    // Tells whether another asset has this code. An edit leaves its own row out: with m_editId 7
    // the query ends in "and id <> 7", otherwise saving an asset without changing its code would
    // find itself and be refused.
    const auto taken = [&] {
        m_db->Execute(QStringLiteral("select id from beni where codice = %1%2;")
                          .arg(values[0], m_newRecord ? QString() : QStringLiteral(" and id <> %1").arg(m_editId)),
                      true);
        return m_db->ResultRows() > 0;
    };
    QString refusal;
    // An edit is first checked against the snapshot; if the row has changed since it was read,
    // nothing is written. The reason is kept in refusal and shown only after saveChecked has
    // returned, so no message box waits for the user inside the transaction.
    const auto write = [&] {
        if (!m_newRecord && !(refusal = m_loaded.conflict(*m_db)).isEmpty())
            return false;
        if (m_newRecord) {
            if (!m_db->Execute(QStringLiteral("INSERT into Beni (Codice, [Descrizione],Locazione,Prezzo,Categoria,"
                                              "[Note]) VALUES (%1,%2,%3,%4,%5,%6);")
                                   .arg(values[0], values[1], values[2], values[3], values[4], values[5]),
                               false))
                return false;
            // From here the new asset has an ID like any other, and BtnSalva_Click uses it to
            // bring up the page that holds the asset.
            m_editId = m_db->LastInsertId();
            return true;
        }
        // Chooses what to write for a box: the literal given, or the stored value when the text is
        // still the one GetRecord put there. This matters most for the price, which is shown
        // reformatted by amountText.
        const auto kept = [&](const char* box, const QString& typed) {
            return assetColumns().literal(m_loaded, this, QLatin1String(box), typed);
        };
        return m_db->ExecuteRecord(QStringLiteral("UPDATE Beni SET [Codice] =%1, [descrizione]=%2, [Locazione]=%3, "
                                                  "[prezzo]=%4, [categoria]=%5, [note]=%6 WHERE ID=%7;")
                                       .arg(kept("TxtCodice", values[0]), kept("TxtDescrizione", values[1]),
                                            kept("TxtLocazione", values[2]), kept("TxtPrezzo", values[3]),
                                            kept("TxtCategoria", values[4]), kept("TxtNote", values[5]))
                                       .arg(m_editId),
                                   kMarvessa);
    };
    if (saveChecked(code, true, taken, write))
        return true;
    // Empty when the save failed for a reason other than a conflict; then no message is given from
    // here.
    if (!refusal.isEmpty())
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, kMarvessa);
    return false;
}

// The number check comes first and stops the save before anything is written. On either failure
// the method returns with the edit still open.
void AssetsScreen::BtnSalva_Click()
{
    if (!plat::checkNumbers(this, {{"TxtPrezzo", "Valore"}}, kMarvessa) || !saveAsset())
        return;
    // Only an edit has an existing row to unlock. This has to come before m_newRecord is reset
    // below, or a new asset would be taken for an edit. A failed unlock does not undo the save, so
    // it is ignored.
    if (!m_newRecord)
        ignoreErrors([&] { m_db->UnLockRecord(QStringLiteral("Beni"), m_editId); });
    setEditState(false);
    m_newRecord = false;
    // The asset saved stays in view: its page, its row selected, its card
    // read again as stored.
    ignoreErrors([&] { showPageHolding(listSql(), m_editId); });
    // The selection is asked again because the list has just been refilled; the card is read from
    // the row now selected, so list and card agree.
    const qint64 shown = selectedId();
    if (shown >= 0)
        ignoreErrors([&] { GetRecord(shown); });
    else
        BRT2Base::ClearForm(this);
}

// Goes back to the first page and puts its first row on the card. List rows count from 1 here, and
// a negative ID means that the list is empty.
void AssetsScreen::reloadFirst()
{
    setPageOffset(0);
    QVariant start = 1, length = kPage;
    readPage([&] { GetList(start, length); });
    const qint64 first = BRT2Base::rowId(listView(), 1);
    if (first >= 0)
        ignoreErrors([&] { GetRecord(first); });
    else
        BRT2Base::ClearForm(this);
}

void AssetsScreen::BtnAnnulla_Click()
{
    // Must come before the reload: it enables BtnModifica, and GetList then disables it again if
    // the list turns out empty. Reading the first asset also replaces whatever had been typed.
    setEditState(false);
    m_newRecord = false;
    reloadFirst();
}

// Deletes the asset selected in the list, after asking with its code. Without a selection, or if
// the user declines, nothing changes.
void AssetsScreen::BtnElimina_Click()
{
    const qint64 id = selectedId();
    if (id < 0)
        return;
    if (!confirmDelete({listView()->itemText(listView()->selectedIndex())}))
        return;
    // What the user saw: the card when it shows the asset, otherwise the
    // list row.
    const bool onCard = selectedTab() == 2 && id == m_cardId;
    // Set by deleteChecked to tell two failures apart: the row is no longer what the user saw, or
    // the delete did not run. Only the first calls for showing the row again.
    bool stale = false;
    if (!deleteChecked(QStringLiteral("beni"), id, onCard ? &m_loaded : nullptr, listSql(), [&] {
            return m_db->ExecuteRecord(QStringLiteral("DELETE from beni where ID=%1;").arg(id), kMarvessa);
        }, {}, &stale)) {
        // Changed or gone elsewhere: shown as stored now. Not run at all:
        // the screen stays on the row chosen, for a retry to delete it.
        if (stale)
            showStored(listSql(), id);
        return;
    }
    // The list starts again from its first page, and the tab in view is then refreshed, which
    // settles the m_cardId that the open edit takes over below.
    setPageOffset(0);
    QVariant start = 1, length = kPage;
    readPage([&] { GetList(start, length); });
    TabStrip1_Click();
    // An edit open across the delete goes on with the asset the card now
    // shows: "Salva" writes that one, never the asset deleted nor a copy
    // of the one shown. With none left to show, the edit ends.
    if (editing()) {
        // Even an edit begun as a new asset becomes an update of the asset shown, since its typed
        // text has been replaced by that asset's.
        m_newRecord = false;
        m_editId = m_cardId;
        if (m_cardId <= 0) {
            // The order matters: setEditState(false) enables BtnModifica, which must end up
            // disabled because there is no asset left.
            setEditState(false);
            setEnabled(QStringLiteral("BtnModifica"), false);
        }
    }
}

// The button stays down while the filter is on. Pressing it asks for the conditions and keeps them
// in m_tail; releasing it clears them, so listSql covers the whole register again.
void AssetsScreen::BtnCerca_Click()
{
    const bool pressed = BRT2Base::isPressed(ctl(QStringLiteral("BtnCerca")));
    if (pressed) {
        plat::FilterBuilder filter;
        filter.setKeyField(QStringLiteral("Codice"));
        filter.Clear();
        // Column names serve as both field and caption. Prezzo alone is declared a number, so its
        // conditions are built for a numeric column and not for text.
        for (const char* column : {"Codice", "Descrizione", "Locazione", "Prezzo", "Categoria", "Note"})
            filter.AddField(QLatin1String(column), QLatin1String(column), 0,
                            QLatin1String(column) == QLatin1String("Prezzo") ? plat::FilterBuilder::Number
                                                                           : plat::FilterBuilder::Text);
        filter.Show();
        m_tail = filter.Result();
    } else {
        m_tail.clear();
    }
    // Done after m_tail has changed, so that a list read on this change of tab already uses the
    // new condition.
    ignoreErrors([&] { selectTab(1); });
    BRT2Base::setCaption(ctl(QStringLiteral("BtnCerca")),
                         pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

// A cancelled pick leaves the holder as it was.
void AssetsScreen::SelSoci_Click()
{
    // The picker is created by name from another library, so this screen does not depend on its
    // class. It is owned here and must live until its properties have been read below.
    std::unique_ptr<QObject> picker(plat::createObject(QStringLiteral("BRT2Base.SelezionaSoci")));
    if (!picker || !plat::callByName(picker.get(), "ShowSelectDialog").toBool())
        return;
    const auto field = [&](const char* name) { return plat::getProperty(picker.get(), name).toString(); };
    // The holder is saved as plain text, not as a link to the member: code 12 gives "(12) "
    // followed by first name and surname. A later change to the member does not reach the asset.
    setText(QStringLiteral("TxtLocazione"), QLatin1Char('(') + field("Codice") + QStringLiteral(") ") + field("Nome")
                                                + QLatin1Char(' ') + field("Cognome"));
}

// The whole register, whatever the filter and page shown.
void AssetsScreen::FCommand2_Click()
{
    // Prints in three steps: copy the register into the report table, load the report from it,
    // show the preview. The inner block ends the progress display before the preview opens.
    auto report = assetsReport();
    report->window = this;
    {
        // Copying a long register takes a while: the user sees it and may
        // stop it, and then nothing is printed.
        plat::LongWork work(this, QStringLiteral("Preparazione della stampa..."));
        try {
            // Every asset, past what an in-memory table holds, under the
            // report's field names.
            m_db->ClearReportTable();
            // The aliases are the field names assetsReport gives its boxes. The price is the
            // fourth column, so it is row[3] that is turned into the amount as shown on the card.
            m_db->CreateReportTableFrom(
                QStringLiteral("select Codice as Data,Descrizione as Descrizione,Locazione as Operazione,Prezzo as "
                               "SelConto,Categoria as Contropartita from beni order by ID;"),
                [](QStringList& row) {
                    row[3] = plat::amountText(row[3]);
                });
        } catch (...) {
            // An error that comes with the user's stop is just the copy being broken off, and is
            // dropped. Any other goes on to the caller.
            if (!work.stopped())
                throw;
        }
        // The stop is tested twice because it may come during the copy or during the load. In both
        // cases, and when the load fails, no preview opens on a partial report.
        if (work.stopped() || !ignoreErrors([&] { report->loadTmp(); }) || work.stopped())
            return;
    }
    ignoreErrors([&] { report->show(true); });
}

// Shares the list's width between code and description and leaves a small margin: at a width of
// 1000 they get 200 and 775, so 25 remain free. The check on the headers covers a resize that
// comes before the columns exist.
void AssetsScreen::afterResize()
{
    plat::ListView* list = listView();
    const double w = list->width();
    if (list->columnHeaderCount() >= 2) {
        list->setColumnHeaderWidth(0, int(w / 5));
        list->setColumnHeaderWidth(1, int(w / 1.29));
    }
}

} // namespace BRT2Funzioni
