/*
 * Lists members from the Soci table a page at a time and lets the office and importance of the
 * selected one be edited. Form_Load() has to run first, as it opens m_db, which listing, loading
 * and saving share. showPage() in the base class leads to GetList(), which builds its query from
 * m_tail and the kind of list shown, then loads the first row into the card. GetRecord() keeps the
 * member's ID in m_cardId and the stored values in m_loaded, and BtnSalva_Click() writes from
 * these two. Whether an edit is open is read from the enabled state of BtnSalva, not from a field.
 */
#include "functions/association/OfficesScreen.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/SaveLoaded.h"
#include "base/shared/IdList.h"
#include "base/shared/NumberInput.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/warehouse/ColumnPrint.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "functions/association/AssociationCommon.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/printing/PrintJob.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"
#include "platform/work/Handlers.h"


namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

constexpr int kPrintWidth = 95;
// A NULL importance does not pass "> 0" in SQL, so members without one stay out of this list.
const QString kOfficesTail = QStringLiteral(" where importanza > 0 order by importanza");
// This caption is also state: membersList() compares the text of FCommand1 with it, so the layout
// and FCommand1_Click must both use this constant.
const QString kShowAll = QStringLiteral("Visualizza tutti i soci");

// The controls are looked up later by these names as plain strings, here and in PagedScreen
// (ListView1, Command1, Command2, Image1, Image2). A name changed in one place only still
// compiles, but is no longer found.
QList<ControlSpec> officesLayout()
{
    QList<ControlSpec> l = buttonColumn("Cariche", QStringLiteral("Cariche"),
                                        {K{K::Button, "BtnModifica", "ToolBar", 240, 720, 1695, 495, QStringLiteral("Modifica")},
                                         K{K::Button, "BtnSalva", "ToolBar", 240, 1320, 1695, 495, QStringLiteral("Salva")},
                                         K{K::Button, "BtnAnnulla", "ToolBar", 240, 1920, 1695, 495, QStringLiteral("Annulla")},
                                         K{K::Toggle, "BtnCerca", "ToolBar", 240, 2640, 1695, 495, QStringLiteral("Filtro non attivo")},
                                         K{K::Button, "FCommand1", "ToolBar", 240, 3600, 1695, 495, kShowAll},
                                         K{K::Button, "FCommand2", "ToolBar", 240, 4320, 1695, 495, QStringLiteral("Stampa...")},
                                         K{K::Button, "BtnChiudi", "ToolBar", 240, 5160, 1695, 495, QStringLiteral("Chiudi")}});
    l << K{K::Frame, "FFrame1", {}, 2280, 120, 9495, 6975, QStringLiteral("Elenco soci con incarichi")}
      << K{K::List, "ListView1", "FFrame1", 120, 240, 9225, 6255, {}}
      << K{K::Button, "Command1", "FFrame1", 120, 6600, 1935, 255, QStringLiteral("< Precedenti 500 record")}
      << K{K::Button, "Command2", "FFrame1", 2160, 6600, 1935, 255, QStringLiteral("Successivi 500 record >")}
      << K{K::Label, "Label2", {}, 2280, 7230, 1600, 255, QStringLiteral("Carica:")}
      << K{K::Box, "TxtCarica", {}, 3960, 7200, 4695, 285, {}, 255}
      << K{K::Label, "Label3", {}, 2280, 7590, 1650, 255, QStringLiteral("Indice di importanza:")}
      << K{K::Box, "TxtImportanza", {}, 3960, 7560, 975, 285, {}, 10}
      << K{K::Holder, "Image1", {}, 0, 0, 0, 0, {}}
      << K{K::Holder, "Image2", {}, 0, 0, 0, 0, {}};
    return l;
}

} // namespace

// Looks in sqlite_master for a table definition or a trigger that already enforces the rule, and
// returns if there is one. Otherwise it rewrites the text values and adds the triggers in one
// transaction, so that finding the triggers later means the old values were converted as well.
void checkMembersImportance(Datovia::DataAccess& db)
{
    // A table made with the check, or already checked: nothing to do.
    if (db.Execute(QStringLiteral("select count(*) from sqlite_master where (type='table' and name='Soci' and "
                                  "sql like '%typeof(Importanza)%') or (type='trigger' and tbl_name='Soci' and "
                                  "name like 'soci importanza %')"),
                   true)) {
        Datovia::DbRecordset found;
        db.GetData(found, QVariant(1), QVariant(1));
        if (found.RecordsCount() > 0 && found.GetFieldValue(0, 0).toInt() > 0)
            return;
    }
    if (!db.Execute(QStringLiteral("select ID, Importanza from Soci where typeof(Importanza) = 'text'"), true))
        return;
    // Every such member, however many: an in-memory table would stop short.
    const QList<QStringList> texts = db.ReadRows(1, db.ResultRows());
    Datovia::Transaction tx(db);
    for (const QStringList& row : texts) {
        // A text of " 12 " is trimmed and becomes the number 12, while one that does not parse
        // becomes NULL, which the office holders' list leaves out. QString::number writes a
        // decimal point whatever the locale, as SQL needs.
        const auto n = plat::parseNumber(row.value(1).trimmed());
        db.Execute(QStringLiteral("UPDATE Soci SET Importanza = %1 WHERE ID = %2")
                       .arg(n ? QString::number(*n, 'g', 15) : QStringLiteral("NULL"), row.value(0)),
                   false);
    }
    // The update trigger fires only for statements that set Importanza, so changes to other
    // columns of a member are not checked. The names must keep the "soci importanza " prefix that
    // the first query searches for.
    const std::pair<const char*, const char*> triggers[] = {{"insert", "INSERT"}, {"update", "UPDATE OF Importanza"}};
    for (const auto& [name, when] : triggers)
        db.Execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS [soci importanza %1] BEFORE %2 ON Soci "
                                  "WHEN typeof(NEW.Importanza) NOT IN ('integer', 'real', 'null') BEGIN "
                                  "SELECT RAISE(ABORT, 'L''indice di importanza deve essere un numero.'); END")
                       .arg(QLatin1String(name), QLatin1String(when)),
                   false);
    tx.commit();
}

// Cells are taken in the order listSql() selects them: 0 code, 1 first name, 2 surname, 3 office
// and, in the members' list only, 4 importance. The name is put together from cells 1 and 2 and
// printed last.
QStringList officesPrintLines(const QList<QStringList>& rows, bool withImportance)
{
    QStringList lines = BRT2Base::columnRow(kPrintWidth, {{1, QStringLiteral("Codice")},
                                                          {25, QStringLiteral("Carica")},
                                                          {50, QStringLiteral("Importanza")},
                                                          {75, QStringLiteral("Nominativo")}});
    lines << QString();
    for (const QStringList& row : rows) {
        // A row with fewer cells gives empty text instead of an index out of range.
        const auto cell = [&](int i) { return i < row.size() ? row.at(i) : QString(); };
        QList<std::pair<int, QString>> cells{{1, cell(0)}, {25, cell(3)}};
        // The value is placed at 55, five positions in from its heading at 50.
        if (withImportance)
            cells.append({55, cell(4)});
        cells.append({75, cell(1) + QLatin1Char(' ') + cell(2)});
        lines << BRT2Base::columnRow(kPrintWidth, cells);
    }
    return lines;
}

OfficesScreen::OfficesScreen(QWidget* parent)
    : PagedScreen(QStringLiteral("FCariche"), QStringLiteral("Cariche"), officesLayout(), parent)
{
    plat::setMessageTitle(this, kMarvessa);
    // BtnSalva has to start disabled, because editing() would otherwise report an open edit before
    // the first page is read.
    for (const char* off : {"BtnSalva", "BtnAnnulla"})
        setOn(off, false);
    BRT2Base::onClicks<OfficesScreen>(this, {
        {"BtnModifica", &OfficesScreen::BtnModifica_Click}, {"BtnSalva", &OfficesScreen::BtnSalva_Click},
        {"BtnAnnulla", &OfficesScreen::BtnAnnulla_Click},   {"BtnCerca", &OfficesScreen::BtnCerca_Click},
        {"FCommand1", &OfficesScreen::FCommand1_Click},     {"FCommand2", &OfficesScreen::FCommand2_Click},
    });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    // The row number sent with the click is not used: loadSelected() asks the list for its
    // selected row.
    plat::on(list(), &plat::ListView::itemClick, this, [this](int) { loadSelected(); });
    // Typed keys keep the importance a number; it is not reformatted.
    findChild<FText*>(QStringLiteral("TxtImportanza"))->setNumberInput(QStringLiteral("Indice di importanza"), kMarvessa);
}

OfficesScreen::~OfficesScreen() = default;

// setEditState() switches BtnSalva and thereby this answer. Without the button there is no edit.
bool OfficesScreen::editing() const
{
    const QWidget* save = ctl("BtnSalva");
    return save && save->isEnabled();
}

// Any caption other than kShowAll means that every member is listed, since the button names the
// list it would switch to.
bool OfficesScreen::membersList() const
{
    return ctl("FCommand1")->property("Caption").toString() != kShowAll;
}

// The order counts: the tail and the connection must be there before showPage(1) reads the list,
// and the importance check comes before it so that texts are not listed as above 0. A failure of
// the check does not keep the list from being read.
void OfficesScreen::Form_Load()
{
    ignoreErrors([&] { Datovia::Application().FlatListView(list()); });
    startLook(ctl("ToolBar"));
    m_tail = QStringLiteral(" where importanza >0 order by importanza");
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_db = std::make_unique<Datovia::DataAccess>();
    m_db->Connect();
    ignoreErrors([&] { checkMembersImportance(*m_db); });
    showPage(1);
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("Cariche"))); });
}

// The page's rows carry their member's ID, from the same query and in one
// total order, so the row clicked is always the member loaded and saved.
void OfficesScreen::GetList(QVariant& Start, QVariant& Length)
{
    const bool members = membersList();
    plat::ListView* lv = list();
    // The importance can be seen and changed on the card only while all members are listed.
    ctl("Label3")->setVisible(members);
    ctl("TxtImportanza")->setVisible(members);
    // updatePaging() works from this value. With 500 rows a page, a start of 501 and 1200 rows in
    // all, the page ends at 1000, so both paging buttons are on.
    m_firstRow = Start.toInt();
    lv->beginRefill();
    const qint64 rows = BRT2Base::fillPageWithIds(*m_db, lv, listSql(), m_firstRow, Length.toInt());
    sizeColumns();
    lv->endRefill();
    updatePaging(rows);
    // This settles the button for an empty list. With rows present, loadSelected() sets it again,
    // depending on whether the card could be read.
    setOn("BtnModifica", !editing() && lv->itemCount() > 0);
    if (lv->itemCount() > 0) {
        lv->selectIndex(1);
        loadSelected();
    }
}

// No member listed, none on the card: nothing to change until a page is read.
void OfficesScreen::unread()
{
    // An open edit keeps its card and m_cardId, which BtnSalva_Click() still needs.
    if (editing())
        return;
    setOn("BtnModifica", false);
    m_cardId = 0;
    setText("TxtCarica", QString());
    setText("TxtImportanza", QString());
}

// ID comes last in both forms of the query, and Importanza is added before it only for the
// members' list. Both parts go in through a single arg() call, so a percent sign and digit in the
// tail are not taken for a placeholder.
QString OfficesScreen::listSql() const
{
    return QStringLiteral("select Codice,Nome,Cognome,Carica%1,ID from soci%2")
        .arg(membersList() ? QStringLiteral(",[Importanza]") : QString(), orderedById(m_tail));
}

void OfficesScreen::loadSelected()
{
    // A negative ID means that no usable row is selected, and the card is left as it is.
    const qint64 id = BRT2Base::rowId(list(), list()->selectedIndex());
    if (id < 0)
        return;
    // Nothing of the member shown before stays while this one is read: one
    // that cannot be read (the user is told why) leaves the card empty and
    // "Modifica" off, the row chosen still selected.
    unread();
    ignoreErrors([&] { GetRecord(id); });
    // m_cardId equals id only if GetRecord() found the member, because unread() has set it to 0
    // outside an edit.
    setOn("BtnModifica", !editing() && m_cardId == id);
}

// Returns without touching the card when the query fails or the member is gone; loadSelected()
// tells this from m_cardId. The snapshot is taken before the boxes are filled, and keepIn() then
// ties each box to its stored column.
void OfficesScreen::GetRecord(qint64 ID)
{
    if (!m_db->Execute(QStringLiteral("select carica,importanza from soci where id=%1").arg(ID), true))
        return;
    Datovia::DbRecordset card;
    m_db->GetData(card, QVariant(1), QVariant(1));
    if (card.RecordsCount() == 0)
        return;
    m_cardId = ID;
    m_loaded.take(*m_db, QStringLiteral("Soci"), QStringLiteral("ID"), ID);
    setText("TxtCarica", card.GetFieldValue(0, 0));
    setText("TxtImportanza", card.GetFieldValue(0, 1));
    // An unchanged save writes back what was stored, not what is shown.
    m_loaded.keepIn(ctl("TxtCarica"), QStringLiteral("Carica"));
    m_loaded.keepIn(ctl("TxtImportanza"), QStringLiteral("Importanza"));
}

void OfficesScreen::sizeColumns()
{
    plat::ListView* lv = list();
    const double w = lv->width();
    // Shares for code, first name, surname, office and importance: a width of 1000 gives 76, 303,
    // 303, 209 and 95, together 986. The loop also stops at the number of columns present, as the
    // office holders' query has no importance.
    const double widths[] = {w / 13, w / 3.3, w / 3.3, w / 4.77, w / 10.5};
    for (int c = 0; c < lv->columnHeaderCount() && c < 5; ++c)
        lv->setColumnHeaderWidth(c, int(widths[c]));
}

// Filter and list switch are off during an edit, since both read a new page and would load another
// member into the card.
void OfficesScreen::setEditState(bool edit)
{
    setOn("BtnSalva", edit);
    setOn("BtnAnnulla", edit);
    setOn("BtnModifica", !edit && list()->itemCount() > 0);
    setOn("BtnCerca", !edit);
    setOn("FCommand1", !edit);
}

void OfficesScreen::BtnModifica_Click()
{
    // Read again before the edit opens, so that it starts from what is stored now. It must come
    // before setEditState(true), after which unread() no longer clears the card.
    loadSelected();
    setEditState(true);
}

// An empty importance is stored as none (not an office holder); one that
// is not a number is refused before anything is written. A refused write
// keeps the edit open with what was typed.
void OfficesScreen::BtnSalva_Click()
{
    // No member is on the card, so there is no row to write to.
    if (m_cardId <= 0)
        return;
    // Each box left as loaded writes back what was stored, unread.
    QString value;
    // For a box left as loaded, value stays empty here and literal() below supplies the stored
    // one.
    if (!m_loaded.kept(ctl("TxtImportanza"), QStringLiteral("Importanza"))) {
        const auto importance =
            plat::checkNumber(ctl("TxtImportanza"), QStringLiteral("Indice di importanza"), {}, kMarvessa);
        if (!importance)
            return;
        // Up to 15 significant digits with a decimal point: 3 is written as 3 and two and a half
        // as 2.5.
        value = importance->empty ? QStringLiteral("NULL") : QString::number(importance->value, 'g', 15);
    }
    value = m_loaded.literal(ctl("TxtImportanza"), QStringLiteral("Importanza"), value);
    const QString office = m_loaded.literal(ctl("TxtCarica"), QStringLiteral("Carica"),
                                            QLatin1Char('\'') + Datovia::DataAccess::quote(text("TxtCarica"))
                                                + QLatin1Char('\''));
    // A member changed or deleted meanwhile is told; the edit stays.
    const auto write = [&] {
        return m_db->ExecuteRecord(QStringLiteral("UPDATE Soci SET [Carica] =%1, [importanza]=%2 WHERE ID=%3;")
                                       .arg(office, value)
                                       .arg(m_cardId),
                                   kMarvessa);
    };
    // On failure the method ends before setEditState(false), which is what keeps the edit open.
    if (!BRT2Base::saveLoaded(*m_db, m_loaded, write, kMarvessa))
        return;
    ignoreErrors([&] { m_db->UnLockRecord(QStringLiteral("Cariche"), m_cardId); });
    // The edit has to end before the page is read, as GetList() and loadSelected() leave
    // "Modifica" off while editing() is true. In the page read next, row 750 of the query is found
    // on the page that starts at 501; a member the query no longer lists gives page 1.
    setEditState(false);
    // The member saved stays in view while the list holds him: his page,
    // his row selected, his card read again as stored.
    showSaved(listSql(), m_cardId);
}

// Drops the edit: the card is loaded again from the list's first page.
void OfficesScreen::BtnAnnulla_Click()
{
    // Ended first, so that loading the card can clear it and turn "Modifica" on again.
    setEditState(false);
    showPage(1);
}

void OfficesScreen::BtnCerca_Click()
{
    // The toggle's new state decides: pressed asks for a filter, released drops it.
    const bool pressed = BRT2Base::isPressed(ctl("BtnCerca"));
    if (pressed) {
        plat::FilterBuilder filter;
        filter.setKeyField(QStringLiteral("Importanza"));
        filter.Clear();
        const std::pair<const char*, const char*> fields[] = {
            {"Codice", "Codice"}, {"Nome:", "Nome"}, {"Cognome:", "Cognome"}, {"Carica:", "Carica"}};
        for (const auto& [caption, column] : fields)
            filter.AddField(QLatin1String(caption), QLatin1String(column), 0);
        filter.AddField(QStringLiteral("Importanza:"), QStringLiteral("Importanza"), 0, plat::FilterBuilder::Number);
        filter.Show();
        // The result takes the place of the whole tail, so it follows "from soci" directly in
        // listSql().
        m_tail = filter.Result();
    } else {
        m_tail.clear();
    }
    showPage(1);
    BRT2Base::setCaption(ctl("BtnCerca"), pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void OfficesScreen::FCommand1_Click()
{
    // Worked out before the caption changes, because membersList() reads that caption. The caption
    // in turn must be set before showPage(1), whose query and card depend on it.
    const bool toMembers = !membersList();
    BRT2Base::setCaption(ctl("FCommand1"), toMembers ? QStringLiteral("Soci con incarichi") : kShowAll);
    BRT2Base::setCaption(ctl("FFrame1"),
                         toMembers ? QStringLiteral("Elenco soci") : QStringLiteral("Elenco soci con incarichi"));
    // Replaces whatever tail was there, including one that came from the filter.
    m_tail = toMembers ? QStringLiteral(" order by cognome") : kOfficesTail;
    showPage(1);
    // Loading the first row has just turned "Modifica" on. Back among the office holders it is
    // turned off again, until a row is clicked or another page is read.
    if (!toMembers)
        setOn("BtnModifica", false);
}

// The page shown, as 95-column text on the printer, fitted to its width.
void OfficesScreen::FCommand2_Click()
{
    // The handler passes itself on as the action to run from the preview. A true result means the
    // preview has taken over, and nothing is printed here.
    if (plat::previewInstead(membersList() ? QStringLiteral("Elenco soci") : QStringLiteral("Incarichi"),
                             [this] { FCommand2_Click(); }))
        return;
    QList<QStringList> rows;
    plat::ListView* lv = list();
    for (int i = 1; i <= lv->itemCount(); ++i)
        rows << lv->rowTexts(i);
    const QStringList lines = officesPrintLines(rows, membersList());
    plat::TextPrintFont font;
    // A fixed-pitch font, since the columns are lined up by counting characters.
    font.name = QStringLiteral("Lucida Console");
    // Without a printer the user is told, rather than left waiting.
    if (!plat::printTextLines(lines, font))
        BRT2Base::warnPrintFailed();
}

} // namespace BRT2Funzioni
