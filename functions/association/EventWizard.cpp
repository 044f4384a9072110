/*
 * Leads the user through four pages held as frames on a single form and turns the answers into a
 * series of calendar events. Form_Load opens the connection and fills the controls; the page
 * buttons then only change which frame is visible, so typed values stay in their boxes. On the
 * last page createEvents checks the numbers, reads the dates and times through when(), moves the
 * dates on with seriesDate and passes each event to insertEvent. The connection lives until
 * done(), where the dialog gives it up.
 */
#include "functions/association/EventWizard.h"
#include "platform/work/Guard.h"
#include "platform/work/Clock.h"

#include "base/shared/NumberInput.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "functions/association/AssociationCommon.h"
#include "functions/association/EventsScreen.h"
#include "functions/association/MembersDialog.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QPointer>

namespace BRT2Funzioni {

namespace {

using K = BRT2Base::ControlSpec;

// The index here is the page number used by showPage, so this order, the frame names in
// wizardLayout and the bound of 4 in showPage must change together.
const char* const kPages[] = {"FFrame1(0)", "FFrame1(1)", "FFrame1(2)", "FFrame1(3)"};
// The participation amount: any amount a stored number keeps to the cent.
const plat::NumberRule kAmountRule = plat::NumberRule::amount();

// The third value of an entry names its parent. The navigation buttons have none and so sit on the
// form itself, which keeps them in view while showPage hides and shows the frames. A trailing
// number limits the characters: 3 for TxtRpt fits the 999 that createEvents accepts at most.
QList<K> wizardLayout()
{
    return {
        K{K::Frame, "FFrame1(0)", {}, 120, 0, 6135, 3615, {}},
        K{K::Label, "Label1", "FFrame1(0)", 120, 240, 5800, 255, QStringLiteral("Quando inizierà l'evento?")},
        K{K::Label, "Label2", "FFrame1(0)", 360, 1110, 480, 255, QStringLiteral("Data:")},
        K{K::Date, "DataInizio", "FFrame1(0)", 840, 1080, 2415, 285, {}},
        K{K::Label, "Label3", "FFrame1(0)", 3600, 1110, 480, 255, QStringLiteral("Ore:")},
        K{K::Time, "OraInizio", "FFrame1(0)", 4080, 1080, 1095, 285, {}},
        K{K::Label, "Label4", "FFrame1(0)", 120, 2160, 5800, 255, QStringLiteral("Quando finirà l'evento?")},
        K{K::Label, "Label5", "FFrame1(0)", 360, 2910, 480, 255, QStringLiteral("Data:")},
        K{K::Date, "DataFine", "FFrame1(0)", 840, 2880, 2415, 285, {}},
        K{K::Label, "Label6", "FFrame1(0)", 3600, 2910, 480, 255, QStringLiteral("Ore:")},
        K{K::Time, "OraFine", "FFrame1(0)", 4080, 2880, 1095, 285, {}},

        K{K::Frame, "FFrame1(1)", {}, 240, 120, 6015, 3495, {}},
        K{K::Label, "Label8", "FFrame1(1)", 120, 360, 5800, 255, QStringLiteral("Per quante volte sarà ripetuto l'evento?")},
        K{K::Box, "TxtRpt", "FFrame1(1)", 480, 720, 555, 285, {}, 3},
        K{K::Label, "Label7", "FFrame1(1)", 240, 1320, 5700, 255, QStringLiteral("Ogni quanto tempo sarà ripetuto l'evento?")},
        K{K::Combo, "CmbRicorrenza", "FFrame1(1)", 480, 1800, 2775, 375, {}},
        K{K::Label, "Label12", "FFrame1(1)", 240, 2790, 1760, 255, QStringLiteral("Importo partecipazione:")},
        K{K::Box, "TxtImporto", "FFrame1(1)", 2040, 2760, 1815, 285, {}, 10},

        K{K::Frame, "FFrame1(2)", {}, 120, 0, 6135, 3615, {}},
        K{K::Label, "Label9", "FFrame1(2)", 120, 240, 5800, 255, QStringLiteral("Dove si terrà l'evento?")},
        K{K::Box, "TxtLuogo", "FFrame1(2)", 480, 720, 3375, 285, {}, 45},
        K{K::Label, "Label10", "FFrame1(2)", 120, 1920, 5800, 255, QStringLiteral("Descrizione dell'evento:")},
        K{K::Box, "TxtDescrizione", "FFrame1(2)", 480, 2400, 4935, 285, {}, 45},
        K{K::Label, "Label15", "FFrame1(2)", 0, 0, 0, 0, QStringLiteral("Categoria dell'evento:")},
        K{K::Box, "CmbCategoria", "FFrame1(2)", 0, 0, 0, 0, {}},

        K{K::Frame, "FFrame1(3)", {}, 0, 0, 6375, 3720, {}},
        K{K::Label, "Label14", "FFrame1(3)", 120, 120, 5800, 240, QStringLiteral("Partecipanti all'evento:")},
        K{K::List, "ListView1", "FFrame1(3)", 120, 360, 6135, 2895, {}},
        K{K::Button, "FCommand4", "FFrame1(3)", 120, 3360, 3015, 255, QStringLiteral("&Aggiungi...")},
        K{K::Button, "FCommand5", "FFrame1(3)", 3240, 3360, 3015, 255, QStringLiteral("&Elimina")},

        K{K::Frame, "Frame1", {}, 0, 3720, 6255, 30, {}},
        K{K::Button, "FCommand1", {}, 120, 3960, 1455, 375, QStringLiteral("< Indietro")},
        K{K::Button, "FCommand2", {}, 1680, 3960, 1455, 375, QStringLiteral("Avanti >")},
        K{K::Button, "FCommand3", {}, 4800, 3960, 1455, 375, QStringLiteral("Annulla")},
        K{K::Holder, "Image1", {}, 0, 0, 0, 0, {}},
    };
}

} // namespace

// Each date is worked out from the first one and not from the previous pass, so pass 0 gives first
// itself whatever the recurrence.
QDate seriesDate(const QDate& first, Recurrence recurrence, int pass)
{
    switch (recurrence) {
    case Recurrence::Daily: return first.addDays(pass);
    // Pass 3 moves the date by 21 days. The product is taken in 64 bits, so a large pass cannot
    // overflow an int.
    case Recurrence::Weekly: return first.addDays(7 * qint64(pass));
    case Recurrence::Monthly: return first.addMonths(pass); // from the first date: the day never drifts
    // "Mai" and no choice at all both end here: five repetitions then give five events on the same
    // date.
    default: return first;
    }
}

// Only prepares the controls that the base class built from wizardLayout. The combo's entries, the
// list's headers and the connection come from Form_Load, which has to run before the wizard is
// shown.
EventWizard::EventWizard(QWidget* parent)
    : ModalForm(QStringLiteral("FWizard"), QStringLiteral("Wizard eventi"), wizardLayout(), 6345, 4500, parent)
{
    plat::setMessageTitle(this, kMarvessa);
    // Hidden, not removed: createEvents still reads CmbCategoria by its name.
    for (const char* hidden : {"Label15", "CmbCategoria"})
        ctl(QLatin1String(hidden))->setVisible(false);
    auto* combo = findChild<FCombo*>(QStringLiteral("CmbRicorrenza"));
    combo->setComboStyle(2);
    BRT2Base::onClicks<EventWizard>(this, {
        {"FCommand1", &EventWizard::FCommand1_Click}, {"FCommand2", &EventWizard::FCommand2_Click},
        {"FCommand3", &EventWizard::FCommand3_Click}, {"FCommand4", &EventWizard::FCommand4_Click},
        {"FCommand5", &EventWizard::FCommand5_Click},
    });
    for (const auto& [name, field] : {std::pair{"TxtRpt", "Ripetizioni"}, std::pair{"TxtImporto", "Importo partecipazione"}})
        findChild<FText*>(QLatin1String(name))->setNumberInput(QLatin1String(field), kMarvessa);
    // Ten characters cut "1.234.567,89" to "1.234.567,": the amount's box
    // takes the largest amount with its separators.
    findChild<FText*>(QStringLiteral("TxtImporto"))->setMaxLength(plat::typedNumberLength(kAmountRule, 2));
    // The handler leaves the signal's flag unchanged; it corrects the text itself.
    plat::on(findChild<FText*>(QStringLiteral("TxtRpt")), &FText::Validate, this, [this](bool&) { TxtRpt_Validate(); });
    // Both dates and both times are captioned "Data:" and "Ore:" on the
    // page: messages name them apart.
    for (const auto& [box, field] : {std::pair{"DataInizio", "Data inizio"}, std::pair{"DataFine", "Data fine"},
                                     std::pair{"OraInizio", "Ora inizio"}, std::pair{"OraFine", "Ora fine"}})
        ctl(QLatin1String(box))->setProperty("FieldCaption", QString::fromUtf8(field));
    // The series' dates are both needed: each event of it has its own.
    for (const char* date : {"DataInizio", "DataFine"})
        findChild<DTPicker*>(QLatin1String(date))->setRequired(true);
}

EventWizard::~EventWizard() = default;

void EventWizard::Form_Load()
{
    // Not connected (another workstation holding the database), it is
    // told and the wizard is not shown: never "non è collegato" at its end.
    m_db = std::make_unique<Datovia::DataAccess>();
    // Without m_db, connected() is false and run() does not show the dialog. The rest of this
    // method still runs in that case, so nothing below may use the connection.
    if (!plat::readOrTell([&] { m_db->Connect(); }))
        m_db.reset();
    startLook();
    auto* combo = findChild<FCombo*>(QStringLiteral("CmbRicorrenza"));
    // The order must match the values of Recurrence, because createEvents casts the chosen index:
    // "Ogni settimana" at index 2 becomes Weekly.
    for (const char* entry : {"Mai", "Ogni giorno", "Ogni settimana", "Ogni mese"})
        combo->AddItem(QString::fromUtf8(entry));
    // Starts with nothing chosen; index -1 is Recurrence::None.
    combo->setCurrentIndex(-1);
    showPage(0);
    plat::ignoreErrors([&] { BRT2Base::ClearForm(this); });
    auto* people = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    plat::ignoreErrors([&] { Datovia::Application().FlatListView(people); });
    for (const char* header : {"Codice", "Nome", "Cognome", "Importo", "Presente"})
        people->addColumnHeader(QString::fromUtf8(header));
    // Needs the headers added just above: the loop in afterResize goes by their count and would
    // size none before.
    afterResize();
    // Set after ClearForm, so that the clearing cannot touch today's date.
    for (const char* picker : {"DataInizio", "DataFine"})
        findChild<DTPicker*>(QLatin1String(picker))->setDate(plat::today());
}

// Returns only when the modal dialog has closed, so a caller can reread its data straight
// afterwards, as EventsScreen does with its list.
void EventWizard::run(QWidget* parent)
{
    plat::OwnedWindow<EventWizard> wizard(parent);
    wizard->Form_Load();
    if (wizard->connected())
        plat::showModal(wizard.get());
}

// In Qt both accept() and reject() pass through done(), so the connection is released whichever
// way the wizard ends. An error while disconnecting is ignored so that the window still closes,
// and m_db may already be null after a failed connect.
void EventWizard::done(int result)
{
    plat::ignoreErrors([&] {
        if (m_db)
            m_db->Disconnect();
    });
    m_db.reset();
    ModalForm::done(result);
}

// The shares add up to about 95% of the width: a list 900 wide gets columns of 100, 272, 272, 120
// and 90, the fractions being cut. The header count in the loop lets a resize come before the
// headers exist.
void EventWizard::afterResize()
{
    auto* people = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    const double w = people->width();
    const double widths[] = {w / 9, w / 3.3, w / 3.3, w / 7.5, w / 10};
    for (int c = 0; c < people->columnHeaderCount() && c < 5; ++c)
        people->setColumnHeaderWidth(c, int(widths[c]));
}

// Expects a page from 0 to 3, which the tests in the two navigation handlers ensure; another
// number would hide all four frames.
void EventWizard::showPage(int page)
{
    for (int p = 0; p < 4; ++p)
        ctl(QLatin1String(kPages[p]))->setVisible(p == page);
    m_page = page;
}

// Going back checks nothing, since the dates are checked again on the way forward.
void EventWizard::FCommand1_Click()
{
    if (m_page > 0)
        showPage(m_page - 1);
}

void EventWizard::FCommand2_Click()
{
    // The page of the dates goes on only with dates and times that read:
    // a refusal names the field and the page stays.
    if (m_page == 0)
        (void)when();
    // Pages 0 to 2 only move on; the last page falls through to the writing.
    if (m_page < 3) {
        showPage(m_page + 1);
        return;
    }
    if (!createEvents())
        return; // reported; the wizard stays open with what was typed
    // Set before accept(), so it already holds while the form closes.
    m_closing = true;
    accept();
}

void EventWizard::FCommand3_Click()
{
    m_closing = true;
    reject();
}

void EventWizard::FCommand4_Click()
{
    MembersDialog::addTo(findChild<plat::ListView*>(QStringLiteral("ListView1")), this);
}

// List rows count from 1, so a selected index of 0 or less means that there is nothing to remove.
void EventWizard::FCommand5_Click()
{
    auto* people = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    const int row = people->selectedIndex();
    if (row > 0)
        people->removeItem(row);
}

// Replaces only a text that is no number, such as "abc". A number is left alone here even when it
// is not a whole one from 0 to 999; createEvents refuses it later.
void EventWizard::TxtRpt_Validate()
{
    if (!plat::IsNumeric(text(QStringLiteral("TxtRpt"))))
        setText(QStringLiteral("TxtRpt"), QStringLiteral("1"));
}

// The series' first dates and its times as typed: a date is required, a
// time may be left empty (none stored); the first event ends no earlier
// than the day it starts (every event of the series then does).
std::tuple<QDate, QDate, QTime, QTime> EventWizard::when() const
{
    auto* startBox = findChild<DTPicker*>(QStringLiteral("DataInizio"));
    auto* endBox = findChild<DTPicker*>(QStringLiteral("DataFine"));
    // The boxes are read in the order of the page, so with several that do not read, the first one
    // is named.
    const QDate start = startBox->dateToStore();
    const QTime startTime = findChild<DTTimePicker*>(QStringLiteral("OraInizio"))->timeToStore();
    const QDate end = endBox->dateToStore();
    auto* endTimeBox = findChild<DTTimePicker*>(QStringLiteral("OraFine"));
    const QTime endTime = endTimeBox->timeToStore();
    // On one day, the times decide (a time empty or at midnight is none).
    const bool sameDay = end == start;
    // An end at 00:00 is not compared: on one day, 20:00 to 00:00 passes while 20:00 to 19:30 is
    // refused.
    const bool endTimed = endTime.isValid() && endTime != QTime(0, 0);
    // An earlier end date is refused whatever the times say. The times count only when both dates
    // are equal and both times are given.
    if (end < start || (sameDay && endTimed && startTime.isValid() && endTime < startTime)) {
        const auto* startTimeBox = findChild<DTTimePicker*>(QStringLiteral("OraInizio"));
        const auto when = [&](const QDate& d, const QTime& t) {
            return sameDay ? plat::dateText(d) + QLatin1Char(' ') + (t.isValid() ? t : QTime(0, 0)).toString(QStringLiteral("HH:mm"))
                           : plat::dateText(d);
        };
        // Names the box to correct: the end time within one day, otherwise the end date. The cast
        // gives both arms of the conditional a common pointer type.
        plat::detail::TypedWhen* named = sameDay ? static_cast<plat::detail::TypedWhen*>(endTimeBox) : endBox;
        // The callback may run when the box is already gone; the QPointer is null then and the
        // focus is left alone.
        QPointer<plat::detail::TypedWhen> back(named);
        // FCommand2_Click ignores what when() returns, so a refusal has to leave by an exception:
        // that is what keeps the page from turning.
        plat::refuseValue(named,
                          QStringLiteral("La serie finirebbe prima di cominciare: il %1 viene prima del %2.\n"
                                         "Scrivere nel campo \"%3\" %4 uguale o successiva a quella del "
                                         "campo \"%5\".")
                              .arg(when(end, endTime), when(start, startTime), named->fieldCaption(),
                                   QLatin1String(sameDay ? "un'ora" : "una data"),
                                   sameDay ? startTimeBox->fieldCaption() : startBox->fieldCaption()),
                          [back] {
                              if (back && back->isEnabled() && back->isVisible())
                                  back->setFocus(Qt::OtherFocusReason);
                          });
    }
    return {start, end, startTime, endTime};
}

// Every event of the series and its participants in one transaction: a
// refused statement leaves none of them written.
bool EventWizard::createEvents()
{
    // Both numbers are checked before the database is touched, and the amount only once the count
    // has passed, so the user gets one message at a time. A count of 0 is accepted: the loop below
    // then writes no event.
    const auto count = plat::checkNumber(ctl(QStringLiteral("TxtRpt")), QStringLiteral("Ripetizioni"),
                                         plat::NumberRule::whole(0, 999), kMarvessa, true);
    if (!count || !plat::checkNumber(ctl(QStringLiteral("TxtImporto")), QStringLiteral("Importo partecipazione"),
                                     kAmountRule, kMarvessa))
        return false;
    if (!m_db)
        return false;
    const auto recurrence = Recurrence(findChild<FCombo*>(QStringLiteral("CmbRicorrenza"))->currentIndex());
    EventValues e;
    e.place = text(QStringLiteral("TxtLuogo"));
    e.description = text(QStringLiteral("TxtDescrizione"));
    e.category = text(QStringLiteral("CmbCategoria"));
    e.amount = text(QStringLiteral("TxtImporto"));
    // The dates are read again for their values. A refusal leaves the method here, before the
    // transaction is opened.
    const auto [start, end, startTime, endTime] = when();
    e.startTime = startTime;
    e.endTime = endTime;
    QList<Participant> people;
    const auto* list = findChild<plat::ListView*>(QStringLiteral("ListView1"));
    // Rows count from 1. Their texts are copied once, and the same participants go with every
    // event of the series.
    for (int i = 1; i <= list->itemCount(); ++i)
        people << list->rowTexts(i);

    Datovia::Transaction tx(*m_db);
    if (tx.failed())
        return false; // told already: nothing more of this click
    // The count is the total of events, the first included. Weekly from 10 to 11 May with 3
    // repetitions, passes 0, 1 and 2 write 10-11, 17-18 and 24-25 May.
    for (int pass = 0; pass < int(count->value); ++pass) {
        e.startDate = seriesDate(start, recurrence, pass);
        e.endDate = seriesDate(end, recurrence, pass);
        // insertEvent gives -1 on failure. Returning here skips commit(), which is what keeps the
        // earlier passes from being stored.
        if (insertEvent(*m_db, e, people) < 0)
            return false;
    }
    return tx.commit();
}

} // namespace BRT2Funzioni
