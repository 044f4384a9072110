#pragma once
// "Wizard eventi" (FWizard): four pages (when, how often and the amount,
// where and what, who) that create a series of equal events, each moved
// on by the chosen recurrence, with the same participants. The whole
// series is written in one transaction when "Avanti >" is pressed on the
// last page.
#include "functions/association/ModalForm.h"

#include <QDate>
#include <QTime>
#include <memory>
#include <optional>
#include <tuple>

namespace Datovia {
class DataAccess;
}

namespace BRT2Funzioni {

// Recurrence entries, by position in the list.
enum class Recurrence { None = -1, Never = 0, Daily = 1, Weekly = 2, Monthly = 3 };

// The date of pass k (from 0) of a series starting on first. A monthly
// series keeps the day of the month where the month has it, else falls on
// the month's last day (31 Jan, 28 Feb, 31 Mar).
QDate seriesDate(const QDate& first, Recurrence recurrence, int pass);

class EventWizard : public ModalForm {
    Q_OBJECT
public:
    explicit EventWizard(QWidget* parent = nullptr);
    ~EventWizard() override;

    void Form_Load();
    // Shows the wizard until it closes.
    static void run(QWidget* parent = nullptr);

    int page() const { return m_page; }
    bool connected() const { return m_db != nullptr; }

protected:
    void done(int result) override;
    void afterResize() override;

private:
    void showPage(int page);
    void FCommand1_Click();
    void FCommand2_Click();
    void FCommand3_Click();
    void FCommand4_Click();
    void FCommand5_Click();
    void TxtRpt_Validate();
    bool createEvents();
    // The first start and end dates and the times, as typed; a date that
    // does not read is refused naming its field.
    std::tuple<QDate, QDate, QTime, QTime> when() const;

    int m_page = 0;
    std::unique_ptr<Datovia::DataAccess> m_db;
};

} // namespace BRT2Funzioni
