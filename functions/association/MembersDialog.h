#pragma once
// "Selezione soci" (Form1): every member, several selectable at once;
// "OK" appends the chosen ones to a participants list (code, first name,
// surname, no amount, "No" present), skipping codes the list already
// holds, and closes. It only reads the database.
#include "functions/association/ModalForm.h"

#include <memory>

namespace Datovia {
class DataAccess;
}
namespace plat {
class ListView;
}

namespace BRT2Funzioni {

class MembersDialog : public ModalForm {
    Q_OBJECT
public:
    explicit MembersDialog(plat::ListView* target, QWidget* parent = nullptr);
    ~MembersDialog() override;

    void Form_Load();
    // Shows the dialog over target until "OK" or "Annulla".
    static void addTo(plat::ListView* target, QWidget* parent = nullptr);

    // Whether the dialog still holds a database connection.
    bool connected() const { return m_db != nullptr; }

protected:
    void done(int result) override;
    void afterResize() override;

private:
    void FCommand1_Click();
    void FCommand2_Click();
    void FCommand3_Click();

    plat::ListView* m_target;
    std::unique_ptr<Datovia::DataAccess> m_db;
    bool m_listRead = false;
};

} // namespace BRT2Funzioni
