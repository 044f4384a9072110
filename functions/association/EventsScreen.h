#pragma once
// "Calendario eventi" (FEventi): the association's events, 500 a page on
// "Elenco" in order of their start, one on "Scheda" with its place,
// dates, times, description, amount and its participants (members, each
// with the amount owed and whether present). An event is saved, or
// deleted, with its participants in one transaction. Prints the list and
// an event's participants through the text print preview. "Wizard..."
// creates a series of events. One screen per process.
#include "base/shared/RegistryScreen.h"
#include "framework/records/RowSnapshot.h"

#include <QDateTime>
#include <QVariant>

namespace BRT2Funzioni {

// An event's values in their stored form.
struct EventValues {
    QString place, description, category, amount; // amount as typed
    QDate startDate, endDate;
    QTime startTime, endTime;
};
// A participant as listed: code, first name, surname, amount, presence.
using Participant = QStringList;

// Writes a new event and its participants (inside the caller's
// transaction); the new event's ID, or -1 when a statement failed.
qint64 insertEvent(Datovia::DataAccess& db, const EventValues& event, const QList<Participant>& participants);

// The event list and the participants list as the text print preview
// takes them: 70-column lines, each ending in CR LF.
QString eventListText(const QList<QStringList>& rows);
QString participantsText(const QString& title, const QList<QStringList>& rows);

class EventsScreen : public BRT2Base::RegistryScreen {
    Q_OBJECT
public:
    explicit EventsScreen(QWidget* parent = nullptr);
    ~EventsScreen() override;

    void Form_Load();
    void GetList(QVariant& Start, QVariant& Length);
    void followPage(bool any);
    void GetRecord(qint64 ID);
    void LockText(bool Mode);

    QString orderTail() const { return m_tail; }
    bool newRecord() const { return m_newRecord; }
    // The event the card shows (0: none).
    qint64 cardId() const { return m_cardId; }
    // The mode flag read by the members' dialog: "1" while the wizard is open.
    QString wizardFlag() const;

private:
    void build();
    void BtnNuovo_Click();
    void BtnModifica_Click();
    void BtnSalva_Click();
    void BtnAnnulla_Click();
    // Back to browsing: the buttons, the locks and the mode, not the card.
    void leaveEdit();
    void BtnElimina_Click();
    void BtnCerca_Click();
    void FCommand3_Click();
    void FCommand4_Click();
    void FCommand2_Click();
    void FCommand1_Click();
    void FCommand5_Click();
    void ListView2_ItemClick();
    void CmdPresente_Click();
    void TxtImportoDovuto_Change();
    bool saveEvent(const EventValues& e);
    void refill();
    QString listSql() const;
    // The event and its participants as stored now: what the card shows.
    void snapshot(qint64 id);
    // Whether the card still shows the stored event; when not, the user
    // is told and the card shows it as stored.
    bool cardCurrent();
    void participantButtons(bool on);
    // The dates and times the screen opens with: today, midnight.
    void resetWhen();
    void sizeParticipantColumns();
    // The card's values; toStore: as a save stores them, a required
    // date left empty or an end before the start refused.
    EventValues cardValues(bool toStore = false) const;
    QList<Participant> participants() const;
    void TabStrip1_Click() override;
    void showCard() override;
    void clearUnreadCard() override;
    void loadPage(QVariant& Start, QVariant& Length) override { GetList(Start, Length); }
    void afterResize() override;

    QString m_tail;
    bool m_newRecord = false;
    qint64 m_cardId = 0;
    // The event and its participants as stored when the card loaded them.
    Datovia::RowSnapshot m_loaded;
};

} // namespace BRT2Funzioni
