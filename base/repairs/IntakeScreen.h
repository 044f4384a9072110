#pragma once
// The device intake register "Ricezione apparecchiature": the devices
// received for repair, 500 a page, sortable by any column, and one
// device on the card with its dates, customer, service centre, affiliated
// shop, collaborator and fault; the card and the list print on the
// default printer.
#include "base/repairs/RepairRegister.h"

namespace BRT2Base {

const RepairRegisterConfig& intakeConfig();

// Folds a text into lines: a line breaks (CR LF) after the word that
// takes it past width characters; every word keeps a blank after it.
QString CutString(const QString& Text, int Width);

class AApparecchiature : public RepairRegister {
    Q_OBJECT
public:
    explicit AApparecchiature(QWidget* parent = nullptr);
    ~AApparecchiature() override;

    void LockText() override;
    void UnLockText() override;

private:
    void sizeColumns() override;
    void listPage(QVariant& Start, QVariant& Length) override;
    void newDefaults() override;
    void setEditState(bool edit) override;

    void FCommand1_Click();
    void FCommand2_Click();
    void FCommand3_Click();
    void FCommand4_Click();
    void Command3_Click();
    void Command4_Click();
    void setPickers(bool on);
};

} // namespace BRT2Base
