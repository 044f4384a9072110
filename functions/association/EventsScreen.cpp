/*
 * Lists calendar events page by page, shows one at a time on a card with its participants, and
 * adds, edits, deletes, filters and prints them. GetRecord fills the card; the edit handlers
 * change only controls until BtnSalva_Click collects them through cardValues and saveEvent writes
 * them in a transaction. m_cardId names the event on the card (0 for none), m_newRecord decides
 * between insert and update, and m_loaded keeps the rows as stored, to notice changes made
 * elsewhere and to write untouched boxes back unaltered. Form_Load opens the connection and must
 * run first. The wizard shares insertEvent.
 */
#include "functions/association/EventsScreen.h"
#include "platform/work/BusyWait.h"
#include "platform/work/Clock.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/IdList.h"
#include "base/shared/NumberInput.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/warehouse/ColumnPrint.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "functions/association/AssociationCommon.h"
#include "functions/association/EventWizard.h"
#include "functions/association/MembersDialog.h"
#include "functions/association/TextPreview.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// The cells start at columns 10, 30 and 50, so this width leaves 20 characters for each of the
// three.
constexpr int kPrintWidth = 70;
// The list's tail while no filter is active. It follows the table name in listSql, hence the
// leading blank.
const QString kStartOrder = QStringLiteral(" order by [data inizio]");

// The card's controls sit in Cont1, those of the participants in FFrame1 inside it. GetRecord,
// cardValues and the handlers find them by these names, so renaming one here breaks the lookups.
QList<ControlSpec> cardLayout()
{
    QList<ControlSpec> l;
    l << K{K::Label, "Label2", "Cont1", 120, 150, 1000, 255, QStringLiteral("Luogo")}
      << K{K::Box, "TxtLuogo", "Cont1", 1200, 120, 3015, 285, {}, 45}
      << K{K::Label, "Label4", "Cont1", 120, 630, 1060, 255, QStringLiteral("Data inizio:")}
      << K{K::Date, "TxtDataInizio", "Cont1", 1200, 600, 1455, 285, {}}
      << K{K::Label, "Label8", "Cont1", 2760, 630, 900, 255, QStringLiteral("Data fine:")}
      << K{K::Date, "TxtDataFine", "Cont1", 3600, 600, 1455, 285, {}}
      << K{K::Label, "Label9", "Cont1", 5160, 630, 840, 255, QStringLiteral("Ora inizio:")}
      << K{K::Time, "TxtOraInizio", "Cont1", 6000, 600, 1140, 285, {}}
      << K{K::Label, "Label10", "Cont1", 7320, 630, 780, 255, QStringLiteral("Ora fine:")}
      << K{K::Time, "TxtOraFine", "Cont1", 8100, 600, 1140, 285, {}}
      << K{K::Label, "LabelDescrizione", "Cont1", 120, 1110, 1080, 255, QStringLiteral("Descrizione:")}
      << K{K::Box, "TxtDescrizione", "Cont1", 1200, 1080, 8040, 285, {}, 45}
      << K{K::Label, "Label3", "Cont1", 120, 1590, 1000, 255, QStringLiteral("Importo:")}
      << K{K::Box, "TxtImporto", "Cont1", 1200, 1560, 2295, 285, {}, 45}
      << K{K::Label, "Label5", "Cont1", 0, 0, 0, 0, QStringLiteral("Categoria:")}
      << K{K::Box, "CmbCategoria", "Cont1", 0, 0, 0, 0, {}}
      << K{K::Label, "Wizard", "Cont1", 0, 0, 0, 0, QStringLiteral("0")}
      << K{K::Frame, "FFrame1", "Cont1", 120, 1920, 9120, 5415, QStringLiteral("Soci")}
      << K{K::Toggle, "CmdPresente", "FFrame1", 120, 240, 3375, 285, QStringLiteral("Presente all'evento")}
      << K{K::Label, "Label11", "FFrame1", 5640, 270, 1755, 255, QStringLiteral("Importo dovuto €:")}
      << K{K::Box, "TxtImportoDovuto", "FFrame1", 7440, 240, 1560, 285, {}, 45}
      << K{K::List, "ListView2", "FFrame1", 120, 600, 8880, 4335, {}}
      << K{K::Button, "FCommand2", "FFrame1", 120, 5040, 2880, 255, QStringLiteral("Aggiungi...")}
      << K{K::Button, "FCommand1", "FFrame1", 3120, 5040, 2880, 255, QStringLiteral("Elimina")}
      << K{K::Button, "FCommand5", "FFrame1", 6120, 5040, 2880, 255, QStringLiteral("Stampa lista...")};
    return l;
}

// Adds the surrounding quotes itself, so the statements place its result without any of their own.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + Datovia::DataAccess::quote(text) + QLatin1Char('\'');
}

// The card's boxes and the columns they are filled from.
const Datovia::CardColumns& cardColumns()
{
    // The one pairing of boxes and columns that keepIn, kept and literal go by. CmbCategoria has
    // no entry, and the UPDATE in saveEvent leaves its column alone.
    static const Datovia::CardColumns columns{{"TxtLuogo", "luogo"},           {"TxtDataInizio", "Data inizio"},
                                              {"TxtDataFine", "Data fine"},     {"TxtOraInizio", "ora inizio"},
                                              {"TxtOraFine", "ora fine"},       {"TxtDescrizione", "descrizione"},
                                              {"TxtImporto", "importo"}};
    return columns;
}

// Dates as ISO text, so that text order is time order; a time goes with
// its day, alone at midnight. A picker showing none gives none (NULL); a
// time without its day is kept alone.
QString isoDate(const QDate& d)
{
    return d.isValid() ? quoted(d.toString(Qt::ISODate)) : QStringLiteral("NULL");
}

// For 10 May 2024, 20:30 gives '2024-05-10 20:30:00' and 00:00 gives '2024-05-10'; 20:30 without a
// day gives '20:30:00'.
QString isoTime(const QDate& d, const QTime& t)
{
    if (!t.isValid())
        return QStringLiteral("NULL");
    if (!d.isValid())
        return quoted(t.toString(QStringLiteral("HH:mm:ss")));
    return quoted(t == QTime(0, 0) ? d.toString(Qt::ISODate)
                                   : d.toString(Qt::ISODate) + t.toString(QStringLiteral(" HH:mm:ss")));
}

// Participants written from their rows; with the list they were loaded
// in, each cell left as loaded is written back as stored.
bool writeParticipants(Datovia::DataAccess& db, qint64 id, const QList<Participant>& participants,
                       const plat::ListView* loaded = nullptr)
{
    // Stops at the first refused row and returns false with the earlier ones already inserted, so
    // the caller must hold a transaction open around it.
    for (int n = 0; n < participants.size(); ++n) {
        const Participant& p = participants.at(n);
        // A row with fewer cells yields empty texts for those it lacks, not an index out of range.
        const auto cell = [&](int i) { return i < p.size() ? p.at(i) : QString(); };
        // The order is that of the INSERT's columns and of the list's columns at once; the loop
        // below relies on the match. Presence becomes 1 only for the exact text "Sì".
        QStringList values{quoted(cell(0)), quoted(cell(1)), quoted(cell(2)),
                           Datovia::DataAccess::numberLiteral(cell(3)),
                           cell(4) == QStringLiteral("Sì") ? QStringLiteral("1") : QStringLiteral("0")};
        // Without a list this loop does nothing. Participants count from 0 and list rows from 1,
        // hence n + 1; the participants must therefore come from that same list, in its order.
        for (int c = 0; loaded && c < values.size(); ++c)
            if (const auto kept = loaded->keptCell(n + 1, c))
                values[c] = Datovia::RowSnapshot::storedLiteral(*kept);
        // The event's ID is added after the replacement of kept cells, so it always comes from the
        // argument.
        values << QString::number(id);
        if (!db.Execute(QStringLiteral("INSERT into EventiSoci (Codice,Nome, [Cognome],[Importo],[Presente],[IDE]) "
                                       "VALUES (%1);")
                            .arg(values.join(QLatin1Char(','))),
                        false))
            return false;
    }
    return true;
}

// A row of the printouts: each value from its column, wrapped in it.
QStringList printLine(const QList<std::pair<int, QString>>& cells)
{
    return BRT2Base::columnRow(kPrintWidth, cells);
}

// Every line ends with CR LF, the last one included, and an empty entry gives a blank line.
QString joinLines(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace

// Returns the new event's ID, or -1 when the event or one of its participants is refused. After a
// late refusal the event's row is already inserted, so both callers open a transaction first and
// do not commit on -1.
qint64 insertEvent(Datovia::DataAccess& db, const EventValues& e, const QList<Participant>& participants)
{
    if (!db.Execute(QStringLiteral("INSERT into calendarioeventi (luogo, [data inizio],[data fine],[ora inizio],"
                                   "[ora fine],[descrizione],categoria,importo) VALUES (%1,%2,%3,%4,%5,%6,%7,%8);")
                        .arg(quoted(e.place), isoDate(e.startDate), isoDate(e.endDate),
                             isoTime(e.startDate, e.startTime), isoTime(e.endDate, e.endTime), quoted(e.description),
                             quoted(e.category), Datovia::DataAccess::numberLiteral(e.amount)),
                    false))
        return -1;
    // The row this insert added, never the highest ID (another user's).
    const qint64 id = db.LastInsertId();
    // The ID is fetched before this call because the participants' inserts add rows of their own.
    // No list is passed, so all cells are written from their texts.
    return writeParticipants(db, id, participants) ? id : -1;
}

// Takes rows in the column order of listSql, where the date is 0, the place 1 and the description
// 2, and prints the place first. value() gives an empty text for a cell that a row lacks.
QString eventListText(const QList<QStringList>& rows)
{
    QStringList lines{QString(), QStringLiteral("Calendario eventi"), QString()};
    lines << printLine({{10, QStringLiteral("Luogo")}, {30, QStringLiteral("Data inizio")},
                        {50, QStringLiteral("Descrizione")}})
          << QString();
    for (const QStringList& r : rows)
        lines << printLine({{10, r.value(1)}, {30, r.value(0)}, {50, r.value(2)}});
    return joinLines(lines);
}

// Prints cells 1 to 3 of the participants' list; the code in cell 0 and the presence in cell 4 are
// left out.
QString participantsText(const QString& title, const QList<QStringList>& rows)
{
    QStringList lines{QString(), title, QString()};
    lines << printLine({{10, QStringLiteral("Nome")}, {30, QStringLiteral("Cognome")}, {50, QStringLiteral("Importo")}})
          << QString();
    for (const QStringList& r : rows)
        lines << printLine({{10, r.value(1)}, {30, r.value(2)}, {50, r.value(3)}});
    return joinLines(lines);
}

// Creates the controls only. m_db stays null until Form_Load, so nothing that reads or writes may
// be called before it.
EventsScreen::EventsScreen(QWidget* parent)
    : RegistryScreen(QStringLiteral("FEventi"), QStringLiteral("Calendario eventi"), parent)
{
    m_msgTitle = kMarvessa;
    plat::setMessageTitle(this, kMarvessa);
    m_skipSecondResize = true;
    build();
}

EventsScreen::~EventsScreen() = default;

void EventsScreen::build()
{
    QList<ControlSpec> layout = BRT2Base::registryFrame(QStringLiteral("Calendario eventi"),
                                                        {{"BtnNuovo", "Nuovo...", 840},
                                                         {"BtnModifica", "Modifica", 1440},
                                                         {"BtnSalva", "Salva", 2040},
                                                         {"BtnAnnulla", "Annulla", 2640},
                                                         {"BtnElimina", "Elimina", 3600},
                                                         {"BtnCerca", "Filtro non attivo", 4200, true},
                                                         {"FCommand3", "Wizard...", 5040},
                                                         {"FCommand4", "Stampa...", 5760},
                                                         {"BtnChiudi", "Chiudi", 6480}});
    // The card's controls name Cont1 as parent, which cardLayout does not create itself, so they
    // are added behind the frame's.
    layout << cardLayout();
    buildFrame(layout);
    // An event's delete takes its participants with it: they are kept too.
    keepListedRows(QStringLiteral("CalendarioEventi"), QStringLiteral("ID"), {{QStringLiteral("EventiSoci"), QStringLiteral("IDE")}});

    BRT2Base::onClicks<EventsScreen>(this, {
        {"BtnNuovo", &EventsScreen::BtnNuovo_Click},     {"BtnModifica", &EventsScreen::BtnModifica_Click},
        {"BtnSalva", &EventsScreen::BtnSalva_Click},     {"BtnAnnulla", &EventsScreen::BtnAnnulla_Click},
        {"BtnElimina", &EventsScreen::BtnElimina_Click}, {"BtnCerca", &EventsScreen::BtnCerca_Click},
        {"FCommand3", &EventsScreen::FCommand3_Click},   {"FCommand4", &EventsScreen::FCommand4_Click},
        {"FCommand2", &EventsScreen::FCommand2_Click},   {"FCommand1", &EventsScreen::FCommand1_Click},
        {"FCommand5", &EventsScreen::FCommand5_Click},   {"CmdPresente", &EventsScreen::CmdPresente_Click},
        {"Command1", &EventsScreen::previousPage},       {"Command2", &EventsScreen::nextPage},
    });
    BRT2Base::onClick(this, "BtnChiudi", [this] { close(); });
    // The clicked row's number is dropped: the handler asks the list for its selection, as the
    // other participant handlers do.
    plat::on(listView(QStringLiteral("ListView2")), &plat::ListView::itemClick, this,
            [this](int) { ignoreErrors([&] { ListView2_ItemClick(); }); });
    auto* owed = findChild<FText*>(QStringLiteral("TxtImportoDovuto"));
    plat::on(owed, &FText::Change, this, [this] { ignoreErrors([&] { TxtImportoDovuto_Change(); }); });
    for (const auto& [box, field] : {std::pair{"TxtImporto", "Importo"}, std::pair{"TxtImportoDovuto", "Importo dovuto €"}})
        BRT2Base::numberBox(findChild<FText*>(QLatin1String(box)), QStringLiteral("#,#.00"), QString::fromUtf8(field),
                            kMarvessa);
    // These controls are hidden but still in use: the caption of Wizard is the flag that
    // wizardFlag returns, and the text of CmbCategoria is stored with a new event.
    ctl(QStringLiteral("Cont1"))->findChild<QWidget*>(QStringLiteral("Wizard"))->setVisible(false);
    ctl(QStringLiteral("Label5"))->setVisible(false);
    ctl(QStringLiteral("CmbCategoria"))->setVisible(false);
    // The list is ordered by the start: an event cannot do without it.
    findChild<DTPicker*>(QStringLiteral("TxtDataInizio"))->setRequired(true);
}

// The order matters: the connection comes before the tabs are selected, because selecting one can
// read the database, and the participants' headers come before the card is opened. Steps inside
// ignoreErrors may fail without stopping the load.
void EventsScreen::Form_Load()
{
    readPictures();
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    m_look.startScaling(this);
    m_db = std::make_unique<Datovia::DataAccess>();
    // Not wrapped like the steps around it: an error while connecting ends the loading here.
    m_db->Connect();
    setPageOffset(0);
    ignoreErrors([&] { selectTab(1); });
    ignoreErrors([&] { LockText(true); });
    ignoreErrors([&] {
        Datovia::Application().FlatListView(listView());
        Datovia::Application().FlatListView(listView(QStringLiteral("ListView2")));
    });
    m_tail = kStartOrder;
    plat::ListView* participantsList = listView(QStringLiteral("ListView2"));
    // Each participant's fee is an amount.
    participantsList->setAmountColumns({3});
    for (const char* header : {"Codice", "Nome", "Cognome", "Importo", "Presente"})
        participantsList->addColumnHeader(QString::fromUtf8(header));
    BRT2Base::setCaption(ctl(QStringLiteral("Wizard")), QStringLiteral("0"));
    // Opening the card can load the selected event, and GetRecord then sets m_cardId. The test
    // below has to come after it, or it would always find no event.
    ignoreErrors([&] { selectTab(2); });
    // The card shows the event it loaded as stored; with none, the
    // screen's own dates and times.
    if (m_cardId <= 0)
        resetWhen();
    // The participants can be changed only after "Nuovo" or "Modifica".
    participantButtons(false);
    ignoreErrors([&] { Datovia::Application().SetHelp(BRT2Base::helpAddress(QStringLiteral("CEventi"))); });
}

// Today for both dates and midnight for both times; isoTime writes midnight as the day alone. Used
// wherever the card has no stored event to take its dates from.
void EventsScreen::resetWhen()
{
    for (const char* picker : {"TxtDataInizio", "TxtDataFine"})
        findChild<DTPicker*>(QLatin1String(picker))->setDate(plat::today());
    for (const char* picker : {"TxtOraInizio", "TxtOraFine"})
        findChild<DTTimePicker*>(QLatin1String(picker))->setTime(QTime(0, 0));
}

// FCommand3_Click sets the caption to "1" for as long as the wizard is open and back to "0"
// afterwards.
QString EventsScreen::wizardFlag() const
{
    return ctl(QStringLiteral("Wizard"))->property("Caption").toString();
}

// eventListText reads the cells by this column order, and afterResize puts its headers over them
// by position, so the three must change together.
QString EventsScreen::listSql() const
{
    return QStringLiteral("select [Data inizio],Luogo,Descrizione,ID from CalendarioEventi") + orderedById(m_tail);
}

// One query gives the rows and their IDs, in one total order.
void EventsScreen::GetList(QVariant& Start, QVariant& Length)
{
    const qint64 rows = showIdPage(listSql(), Start, Length);
    followPage(rows > 0);
}

// Takes the event and its participants into the same snapshot, replacing the one before. It has to
// be renewed after each successful save, or the next save would compare the database with outdated
// rows.
void EventsScreen::snapshot(qint64 id)
{
    m_loaded.take(*m_db, QStringLiteral("CalendarioEventi"), QStringLiteral("ID"), id);
    m_loaded.takeChildren(*m_db, QStringLiteral("EventiSoci"), QStringLiteral("IDE=%1").arg(id));
}

// Returns true when the card holds no event or the stored rows still match the snapshot. Otherwise
// it tells the user, shows the event as stored now and returns false; the caller must then stop,
// because the card's contents have been replaced.
bool EventsScreen::cardCurrent()
{
    if (m_cardId <= 0 || !m_loaded.isTaken())
        return true;
    const QString refusal = m_loaded.conflict(*m_db);
    if (refusal.isEmpty())
        return true;
    plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, kMarvessa);
    showStored(listSql(), m_cardId);
    return false;
}

// "Modifica" and "Elimina" need an event on the page shown.
void EventsScreen::followPage(bool any)
{
    setEnabled(QStringLiteral("BtnModifica"), any);
    setEnabled(QStringLiteral("BtnElimina"), any);
}

void EventsScreen::GetRecord(qint64 ID)
{
    // The participants' buttons go off with each load; the edit handlers switch them on again
    // afterwards.
    participantButtons(false);
    // Nothing of the event shown before stays while this one is read: one
    // that cannot be read (the user is told why) leaves the card empty,
    // dates and participants too, with "Modifica" and "Elimina" off.
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    plat::emptyDateBoxes(this);
    listView(QStringLiteral("ListView2"))->clearItems();
    // Cleared before the read and set again only once a row is found, so that both early returns
    // leave the card tied to no event and saveEvent cannot update the previous one.
    m_cardId = 0;
    m_loaded.clear();
    // A delete can lead here while an edit is open. The two buttons are then left as they are.
    if (!editing())
        followPage(false);
    Datovia::DbRecordset row;
    if (!m_db->Execute(QStringLiteral("select * from CalendarioEventi where id=%1").arg(ID), true))
        return;
    m_db->GetData(row, QVariant(1), QVariant(1));
    if (row.RecordsCount() == 0)
        return;
    m_cardId = ID;
    // Taken before the boxes are filled: the date and time boxes are shown from this snapshot, and
    // keepIn compares against it.
    snapshot(ID);
    const auto value = [&](const char* column) { return row.GetFieldValue(0, QLatin1String(column)); };
    setText(QStringLiteral("TxtLuogo"), value("luogo"));
    // Each box shows its stored date or time, or none: never the event
    // shown before. They are given the stored value, not its text.
    findChild<DTPicker*>(QStringLiteral("TxtDataInizio"))->showStored(m_loaded.value(QStringLiteral("Data inizio")));
    findChild<DTPicker*>(QStringLiteral("TxtDataFine"))->showStored(m_loaded.value(QStringLiteral("Data fine")));
    findChild<DTTimePicker*>(QStringLiteral("TxtOraInizio"))->showStored(m_loaded.value(QStringLiteral("ora inizio")));
    findChild<DTTimePicker*>(QStringLiteral("TxtOraFine"))->showStored(m_loaded.value(QStringLiteral("ora fine")));
    setText(QStringLiteral("TxtDescrizione"), value("descrizione"));
    setText(QStringLiteral("CmbCategoria"), value("categoria"));
    setText(QStringLiteral("TxtImporto"), eventAmount(value("importo")));
    // An unchanged save writes back what was stored, not what is shown.
    cardColumns().keepIn(m_loaded, this);

    plat::ListView* people = listView(QStringLiteral("ListView2"));
    people->clearItems();
    // The rowid settles the order between participants with the same or no code. The second read
    // below sorts the same way, so its rows line up with those of the list.
    m_db->Execute(QStringLiteral("select Codice,Nome,[Cognome],Importo,Presente from EventiSoci where ide=%1 "
                                 "order by codice, rowid;")
                      .arg(ID),
                  true);
    people->beginRefill();
    // The length is the number of rows found, so the participants come in one piece and not in
    // pages.
    m_db->RetriveData(people, QVariant(1), QVariant(double(m_db->ResultRows())));
    // The list is filled with the fees as read, and they are put into their shown format
    // afterwards. That is why the stored values are kept separately below.
    for (int i = 1; i <= people->itemCount(); ++i)
        people->setItemText(i, 3, eventAmount(people->cellText(i, 3)));
    // Each participant keeps its row as stored, for an unchanged save.
    const QList<QVariantList> stored = m_db->ReadValueRows(
        QStringLiteral("select Codice,Nome,[Cognome],Importo,Presente from EventiSoci where ide=%1 order by codice, rowid;")
            .arg(ID));
    // Stored row i belongs to list row i + 1. When the two reads differ in number, for example
    // because a participant was added in between, no row is kept at all: a wrong pairing would
    // write one participant's values over another's.
    for (int i = 0; i < stored.size() && stored.size() == people->itemCount(); ++i)
        people->keepStoredRow(i + 1, stored.at(i));
    sizeParticipantColumns();
    // Closes the refill begun above, once the rows, the kept values and the column widths are in
    // place.
    people->endRefill();
    if (!editing())
        followPage(true);
}

// True locks the boxes and false opens them. The participants' buttons are not part of it; they go
// through participantButtons or are set by the edit handlers.
void EventsScreen::LockText(bool Mode)
{
    for (const char* box : {"TxtLuogo", "TxtDescrizione", "TxtImporto", "CmbCategoria", "TxtImportoDovuto",
                            "TxtDataInizio", "TxtDataFine", "TxtOraInizio", "TxtOraFine"})
        BRT2Base::setLocked(ctl(QLatin1String(box)), Mode);
}

void EventsScreen::TabStrip1_Click()
{
    // The base class goes first, since its handling can load the card; the buttons are switched
    // off after that.
    RegistryScreen::TabStrip1_Click();
    if (selectedTab() == 2)
        participantButtons(false);
}

void EventsScreen::showCard()
{
    const qint64 id = selectedId();
    // A negative ID means that no row is selected, and the card is then emptied.
    if (id >= 0) {
        GetRecord(id);
    } else {
        BRT2Base::ClearForm(this);
        // With 0 here an update is impossible, and cardCurrent has nothing to compare.
        m_cardId = 0;
    }
}

// Covers adding, removing and the presence toggle. "Stampa lista..." is left out because printing
// is allowed outside an edit as well.
void EventsScreen::participantButtons(bool on)
{
    for (const char* b : {"FCommand2", "FCommand1", "CmdPresente"})
        setEnabled(QLatin1String(b), on);
}

void EventsScreen::BtnNuovo_Click()
{
    // Locked while the edit lasts, so that a change of tab cannot load another event over what is
    // being typed.
    setEnabled(QStringLiteral("TabStrip1"), false);
    if (selectedTab() != 2)
        ignoreErrors([&] { selectTab(2); });
    ctl(QStringLiteral("TxtLuogo"))->setFocus();
    ignoreErrors([&] { BRT2Base::ClearForm(this); });
    // A new event starts from the screen's own dates and times, never
    // from those of the event shown before.
    resetWhen();
    LockText(false);
    setEnabled(QStringLiteral("BtnNuovo"), false);
    setEnabled(QStringLiteral("BtnSalva"), true);
    setEnabled(QStringLiteral("BtnAnnulla"), true);
    // From here on the card stands for no stored event: saveEvent inserts, and cardValues takes
    // every box as typed because there is nothing loaded to compare with.
    m_newRecord = true;
    m_cardId = 0;
    m_loaded.clear();
    listView(QStringLiteral("ListView2"))->clearItems();
    // The presence toggle is not switched on here, as the list has just been emptied;
    // FCommand2_Click enables it once there is a participant.
    setEnabled(QStringLiteral("FCommand1"), true);
    setEnabled(QStringLiteral("FCommand2"), true);
    setEnabled(QStringLiteral("BtnCerca"), false);
}

void EventsScreen::BtnModifica_Click()
{
    // Comes first because going to the card can run TabStrip1_Click, which switches off the
    // participants' buttons enabled below.
    ignoreErrors([&] { selectTab(2); });
    LockText(false);
    setEnabled(QStringLiteral("BtnNuovo"), false);
    setEnabled(QStringLiteral("BtnSalva"), true);
    setEnabled(QStringLiteral("BtnAnnulla"), true);
    // Makes "Salva" update the event in m_cardId, which this method does not change.
    m_newRecord = false;
    setEnabled(QStringLiteral("TabStrip1"), false);
    setEnabled(QStringLiteral("FCommand2"), true);
    setEnabled(QStringLiteral("FCommand1"), true);
    setEnabled(QStringLiteral("CmdPresente"), listView(QStringLiteral("ListView2"))->itemCount() > 0);
    setEnabled(QStringLiteral("BtnCerca"), false);
}

// Reads the card in one of two ways. Without toStore it takes what the boxes show and refuses
// nothing, which suits a printout. With toStore a changed date or time must be readable, and the
// first one that is not ends the call with a refusal.
EventValues EventsScreen::cardValues(bool toStore) const
{
    EventValues e;
    e.place = text(QStringLiteral("TxtLuogo"));
    e.description = text(QStringLiteral("TxtDescrizione"));
    e.category = text(QStringLiteral("CmbCategoria"));
    e.amount = text(QStringLiteral("TxtImporto"));
    const auto* startDate = findChild<DTPicker*>(QStringLiteral("TxtDataInizio"));
    const auto* endDate = findChild<DTPicker*>(QStringLiteral("TxtDataFine"));
    const auto* startTime = findChild<DTTimePicker*>(QStringLiteral("TxtOraInizio"));
    const auto* endTime = findChild<DTTimePicker*>(QStringLiteral("TxtOraFine"));
    if (!toStore) {
        e.startDate = startDate->value().toDate();
        e.endDate = endDate->value().toDate();
        e.startTime = startTime->value().toTime();
        e.endTime = endTime->value().toTime();
        return e;
    }
    // A box left as loaded is written back as stored: it is not read.
    const auto left = [&](const QWidget* box) {
        // A new event has nothing loaded, so none of its boxes counts as left.
        return !m_newRecord && cardColumns().kept(m_loaded, this, box->objectName());
    };
    // For a box left as loaded the value taken here is only a filler: saveEvent uses the stored
    // literal in its place. A stored date that the box cannot show therefore does not block the
    // saving of other changes.
    e.startDate = left(startDate) ? startDate->value().toDate() : startDate->dateToStore();
    e.startTime = left(startTime) ? startTime->value().toTime() : startTime->timeToStore();
    e.endDate = left(endDate) ? endDate->value().toDate() : endDate->dateToStore();
    e.endTime = left(endTime) ? endTime->value().toTime() : endTime->timeToStore();
    return e;
}

// List row i becomes entry i - 1, with its cells in the order of the headers. writeParticipants
// counts on both when it looks up the kept cells.
QList<Participant> EventsScreen::participants() const
{
    QList<Participant> out;
    const plat::ListView* people = listView(QStringLiteral("ListView2"));
    for (int i = 1; i <= people->itemCount(); ++i)
        out << people->rowTexts(i);
    return out;
}

// The event, its participants removed and written again, in one
// transaction: a refused statement leaves the database as it was. An edit
// always writes the event the card loaded.
bool EventsScreen::saveEvent(const EventValues& e)
{
    Datovia::Transaction tx(*m_db);
    if (tx.failed())
        return false; // told already: nothing more of this click
    if (m_newRecord) {
        const qint64 id = insertEvent(*m_db, e, participants());
        if (id < 0 || !tx.commit())
            return false;
        // The members change only after the commit, so a failed insert remains a new record and
        // "Salva" can be pressed again. From here the card is that of a stored event, and a
        // further save updates it.
        m_cardId = id;
        m_newRecord = false;
        snapshot(id);
        return true;
    }
    // Without an event on the card there is no row to update.
    if (m_cardId <= 0)
        return false;
    if (const QString refusal = m_loaded.conflict(*m_db); !refusal.isEmpty()) {
        // Rolled back before the message, so that no transaction stays open while the user reads
        // it.
        tx.rollback();
        plat::MsgBox(refusal, plat::vbCritical | plat::vbOKOnly, kMarvessa);
        return false;
    }
    // A box left as loaded writes back what was stored, a value it cannot
    // show included; a time so left keeps its stored day too, unless its
    // date was changed to another day.
    const auto kept = [&](const char* box, const QString& typed) {
        // Gives the stored literal for an untouched box and the typed one for a changed box.
        return cardColumns().literal(m_loaded, this, QLatin1String(box), typed);
    };
    const auto time = [&](const char* name, const char* day, const QDate& typedDay, const QTime& typed) {
        // A time is stored together with its day, so a new day must reach it even when the time
        // box was not touched: with '2024-05-10 20:30:00' stored and the date moved to 12 May,
        // '2024-05-12 20:30:00' is written. An emptied date box gives no new day to join, so it
        // counts as kept.
        const bool dayKept = cardColumns().kept(m_loaded, this, QLatin1String(day))
            || findChild<DTPicker*>(QLatin1String(day))->isEmpty();
        return dayKept ? kept(name, isoTime(typedDay, typed)) : isoTime(typedDay, typed);
    };
    // The steps run from left to right and stop at the first failure: the event is updated, its
    // old participants are removed, then the list's rows are inserted. The delete must come before
    // the inserts, as it takes every participant of the event.
    const bool ok =
        m_db->ExecuteRecord(QStringLiteral("UPDATE calendarioeventi SET [luogo] =%1, [data inizio]=%2, [data fine]=%3, "
                                           "[ora inizio]=%4, [ora fine]=%5, [descrizione]=%6, [importo]=%7 WHERE ID=%8;")
                                .arg(kept("TxtLuogo", quoted(e.place)), kept("TxtDataInizio", isoDate(e.startDate)),
                                     kept("TxtDataFine", isoDate(e.endDate)),
                                     time("TxtOraInizio", "TxtDataInizio", e.startDate, e.startTime),
                                     time("TxtOraFine", "TxtDataFine", e.endDate, e.endTime),
                                     kept("TxtDescrizione", quoted(e.description)),
                                     kept("TxtImporto", Datovia::DataAccess::numberLiteral(e.amount)))
                                .arg(m_cardId),
                            kMarvessa)
        && m_db->Execute(QStringLiteral("delete from eventisoci where [ide]=%1;").arg(m_cardId), false)
        && writeParticipants(*m_db, m_cardId, participants(), listView(QStringLiteral("ListView2")));
    // A failed step returns without a commit. m_loaded is left as it was, so a retry still
    // compares with the rows first loaded.
    if (!ok || !tx.commit())
        return false;
    // The card now shows what is stored: the next edit starts from it.
    snapshot(m_cardId);
    return true;
}

void EventsScreen::BtnSalva_Click()
{
    if (!plat::checkNumbers(this, {{"TxtImporto", "Importo"}}, kMarvessa))
        return;
    // Each row carries its own fee, while TxtImportoDovuto shows only that of the selected one, so
    // the rows are checked. The first bad fee ends the click.
    for (const Participant& p : participants())
        if (!plat::checkNumberText(p.value(3), QStringLiteral("Importo dovuto €"), {}, kMarvessa))
            return;
    // The card's dates and times as typed, or the one refusal naming the
    // field that does not read, before anything is written.
    const EventValues values = cardValues(true);
    // Stays false when saveEvent throws, so an exception and a plain refusal meet the same test
    // below.
    bool saved = false;
    // cardValues is called before this block on purpose: its refusal is not caught here but leaves
    // the click, with nothing written.
    try {
        saved = saveEvent(values);
    } catch (const plat::RuntimeError& e) {
        // Said once: a refusal as refusals are said, an error with its text.
        if (e.number() == plat::ErrRefused)
            plat::showError(e);
        else if (!e.description().isEmpty() && (!plat::isBusyError(e.number()) || plat::mayTellBusy()))
            plat::MsgBox(e.description(), plat::errorIcon(e.number()) | plat::vbOKOnly, kMarvessa);
    }
    if (!saved)
        return; // reported; the edit stays open with what was typed
    // Reached only after a successful save: the screen returns to viewing, with the boxes locked
    // and the presence toggle off.
    for (const char* on : {"BtnNuovo", "TabStrip1", "BtnCerca"})
        setEnabled(QLatin1String(on), true);
    setEnabled(QStringLiteral("BtnSalva"), false);
    setEnabled(QStringLiteral("BtnAnnulla"), false);
    LockText(true);
    setEnabled(QStringLiteral("CmdPresente"), false);
    // The saved event stays in view: its page, its row selected.
    ignoreErrors([&] { showPageHolding(listSql(), m_cardId); });
}

void EventsScreen::refill()
{
    // Goes back to the first page, wherever the list stood: rows count from 1, and kPage of them
    // are read.
    QVariant start = 1, length = kPage;
    readPage([&] { GetList(start, length); });
}

// Ends the edit in the controls and in m_newRecord but loads nothing. What was typed stays on the
// card until the caller shows an event again.
void EventsScreen::leaveEdit()
{
    for (const char* on : {"BtnNuovo", "TabStrip1", "BtnCerca"})
        setEnabled(QLatin1String(on), true);
    // With an empty list there is nothing to edit or delete, so both buttons go off.
    followPage(listView()->itemCount() > 0);
    setEnabled(QStringLiteral("BtnSalva"), false);
    setEnabled(QStringLiteral("BtnAnnulla"), false);
    LockText(true);
    m_newRecord = false;
}

void EventsScreen::BtnAnnulla_Click()
{
    // Ends the edit before the reload, because GetRecord does not touch "Modifica" and "Elimina"
    // while one is open.
    leaveEdit();
    // Loading the selected event again is what discards the typed values, the participants added
    // or removed included.
    TabStrip1_Click();
    participantButtons(false);
    // No event to show again: the dates and times go back to the screen's
    // own, never what was typed.
    if (m_cardId <= 0)
        resetWhen();
}

void EventsScreen::BtnElimina_Click()
{
    const qint64 id = selectedId();
    if (id < 0)
        return;
    if (!confirmDelete(listView()->rowTexts(listView()->selectedIndex())))
        return;
    // What the user saw of the event: its card when the card shows it,
    // otherwise its list row.
    const bool onCard = selectedTab() == 2 && id == m_cardId && m_loaded.isTaken();
    bool stale = false;
    // deleteChecked runs the two statements through the lambda, the participants first; if that
    // delete fails, the event's is not tried. With the snapshot passed, the event is compared with
    // what the card loaded. stale tells a row changed elsewhere from a delete that did not run.
    if (!deleteChecked(QStringLiteral("CalendarioEventi"), id, onCard ? &m_loaded : nullptr, listSql(), [&] {
            return m_db->Execute(QStringLiteral("DELETE from [eventisoci] where IDE=%1;").arg(id), false)
                && m_db->ExecuteRecord(QStringLiteral("DELETE from [calendarioeventi] where ID=%1;").arg(id), kMarvessa);
        }, {}, &stale)) {
        // Changed or gone elsewhere: shown as stored now. Not run at all:
        // the screen stays on the row chosen, for a retry to delete it.
        if (stale)
            showStored(listSql(), id);
        return;
    }
    // The list is read again before the card, so that the card follows a row of the new list and
    // not the one just deleted.
    refill();
    TabStrip1_Click();
    // An edit open across the delete stays open on the event the card now
    // shows: "Salva" writes that one, never a copy of it. With none left
    // to show, the edit ends.
    if (editing()) {
        m_newRecord = false;
        if (m_cardId <= 0 || !m_loaded.isTaken())
            leaveEdit();
    }
}

void EventsScreen::BtnCerca_Click()
{
    const bool pressed = BRT2Base::isPressed(ctl(QStringLiteral("BtnCerca")));
    if (pressed) {
        plat::FilterBuilder filter;
        filter.setKeyField(QStringLiteral("[Data inizio]"));
        filter.Clear();
        filter.AddField(QStringLiteral("Luogo"), QStringLiteral("Luogo"), 0);
        filter.AddField(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 0);
        filter.Show();
        // listSql appends this tail, so the filter also holds for paging, reloading and printing
        // until the button is used again.
        m_tail = filter.Result();
    } else {
        m_tail = kStartOrder;
    }
    // Selected after m_tail is set, so that a page loaded by the change of tab already uses the
    // new tail.
    ignoreErrors([&] { selectTab(1); });
    BRT2Base::setCaption(ctl(QStringLiteral("BtnCerca")),
                         pressed ? QStringLiteral("Filtro attivo") : QStringLiteral("Filtro non attivo"));
}

void EventsScreen::FCommand3_Click()
{
    BRT2Base::setCaption(ctl(QStringLiteral("Wizard")), QStringLiteral("1"));
    // An error inside the wizard is swallowed, so the flag still returns to "0" and the list is
    // still read again.
    ignoreErrors([&] { EventWizard::run(this); });
    BRT2Base::setCaption(ctl(QStringLiteral("Wizard")), QStringLiteral("0"));
    // run() does not say whether events were created, so the list is reread after a cancelled
    // wizard too.
    refill();
}

void EventsScreen::FCommand4_Click()
{
    // The page as stored now, the row chosen kept chosen.
    const qint64 chosen = selectedId();
    ignoreErrors([&] {
        // Rows count from 1 while the offset counts from 0: with an offset of 500 the page starts
        // at row 501.
        QVariant start = pageOffset() + 1, length = kPage;
        GetList(start, length);
        // The reload can lose the selection, so the row is looked up again by its ID. With nothing
        // chosen before, the loop does not run.
        for (int i = 1; chosen > 0 && i <= listView()->itemCount(); ++i)
            if (listRowId(i) == chosen)
                listView()->selectIndex(i);
    });
    // Only the rows of the page on view are printed, taken from the list as it now stands.
    QList<QStringList> rows;
    const plat::ListView* list = listView();
    for (int i = 1; i <= list->itemCount(); ++i)
        rows << list->rowTexts(i);
    TextPreview::showText(eventListText(rows), this);
}

void EventsScreen::FCommand2_Click()
{
    MembersDialog::addTo(listView(QStringLiteral("ListView2")), this);
    // Counted again because the dialog may have added nobody, and the toggle needs a row to act
    // on.
    setEnabled(QStringLiteral("CmdPresente"), listView(QStringLiteral("ListView2"))->itemCount() > 0);
}

// Removes the row from the list alone. The stored participants are replaced only on saving, so
// "Annulla" brings it back.
void EventsScreen::FCommand1_Click()
{
    plat::ListView* people = listView(QStringLiteral("ListView2"));
    const int row = people->selectedIndex();
    if (row > 0)
        people->removeItem(row);
}

// Printed in order of first name; the list then stays in code order.
void EventsScreen::FCommand5_Click()
{
    // Outside an edit the participants printed are the stored ones.
    if (!editing() && !cardCurrent())
        return;
    plat::ListView* people = listView(QStringLiteral("ListView2"));
    // Column 1 is "Nome". The texts must be collected while this order holds, before the list is
    // sorted back by column 0.
    people->setSortKey(1);
    people->setSortOrder(Qt::AscendingOrder);
    people->setSorted(true);
    QList<QStringList> rows;
    for (int i = 1; i <= people->itemCount(); ++i)
        rows << people->rowTexts(i);
    const EventValues e = cardValues();
    const QString title = e.description + QStringLiteral(" a ") + e.place + QStringLiteral(" dal ")
                          + plat::dateText(e.startDate) + QStringLiteral(" al ") + plat::dateText(e.endDate);
    people->setSortKey(0);
    people->setSorted(true);
    // Sorting is switched off again once the code order is restored, so that it does not move rows
    // added or edited later.
    people->setSorted(false);
    TextPreview::showText(participantsText(title, rows), this);
}

// Copies the selected participant's presence and fee into the toggle and the box. Changes made
// there go back into the same row through CmdPresente_Click and TxtImportoDovuto_Change, so until
// the save the list alone holds them.
void EventsScreen::ListView2_ItemClick()
{
    const plat::ListView* people = listView(QStringLiteral("ListView2"));
    const int row = people->selectedIndex();
    if (row < 1)
        return;
    findChild<FCommand*>(QStringLiteral("CmdPresente"))->setValue(people->itemText(row, 4) != QStringLiteral("No"));
    setText(QStringLiteral("TxtImportoDovuto"), people->itemText(row, 3));
}

// No participant's presence either: the toggle up and off.
void EventsScreen::clearUnreadCard()
{
    RegistryScreen::clearUnreadCard();
    findChild<FCommand*>(QStringLiteral("CmdPresente"))->setValue(false);
    setEnabled(QStringLiteral("CmdPresente"), false);
}

// Writes the toggle's state into the selected row as "Sì" or "No". The exact spelling matters,
// because writeParticipants compares with it.
void EventsScreen::CmdPresente_Click()
{
    plat::ListView* people = listView(QStringLiteral("ListView2"));
    const int row = people->selectedIndex();
    if (row < 1)
        return;
    const bool present = BRT2Base::isPressed(ctl(QStringLiteral("CmdPresente")));
    people->setItemText(row, 4, present ? QStringLiteral("Sì") : QStringLiteral("No"));
}

// Runs at every change of the box, so the row may hold a half-typed number for a while;
// BtnSalva_Click checks the fee of every row before saving. With no row selected the text goes
// nowhere.
void EventsScreen::TxtImportoDovuto_Change()
{
    plat::ListView* people = listView(QStringLiteral("ListView2"));
    const int row = people->selectedIndex();
    if (row > 0)
        people->setItemText(row, 3, text(QStringLiteral("TxtImportoDovuto")));
}

// A list 1800 wide gets columns of 200, 545, 545, 240 and 180, which leaves about 5% free.
void EventsScreen::sizeParticipantColumns()
{
    plat::ListView* people = listView(QStringLiteral("ListView2"));
    const double w = people->width();
    const double widths[] = {w / 9, w / 3.3, w / 3.3, w / 7.5, w / 10};
    for (int c = 0; c < people->columnHeaderCount() && c < 5; ++c)
        people->setColumnHeaderWidth(c, int(widths[c]));
}

void EventsScreen::afterResize()
{
    plat::ListView* list = listView();
    const double w = list->width();
    const double widths[] = {w / 7, w / 2.6, w / 2.6};
    // The headers read as the statement names the columns, whatever the
    // engine reports of them.
    const char* headers[] = {"Data inizio", "Luogo", "Descrizione"};
    // Only the first three columns get a width and a header, so the ID that the query also returns
    // is not labelled here. For a list 700 wide the widths are 100, 269 and 269. Before the list
    // has headers the loop does nothing.
    for (int c = 0; c < list->columnHeaderCount() && c < 3; ++c) {
        list->setColumnHeaderWidth(c, int(widths[c]));
        list->setColumnHeaderText(c, QLatin1String(headers[c]));
    }
    sizeParticipantColumns();
}

} // namespace BRT2Funzioni
