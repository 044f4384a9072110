#pragma once
// The label-sheet dialog LabelFrm ("Stampa etichette"): the geometry of a
// sheet of labels (six sizes in cm, the start row, the number of rows, the
// barcode symbology), named formats kept in table etichette, and preview
// or print through the label sheets: the customer address sheet when
// RptForm is "Clienti", the article barcode sheet otherwise. One instance
// per library; every opening starts its controls from the defaults.
#include "platform/controls/ControlIndex.h"
#include <QDialog>
#include <QObject>
#include <QVariant>
#include <memory>

class QListWidget;

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace BRT2Base {

class LabelDialog : public QDialog {
    Q_OBJECT
public:
    LabelDialog();
    ~LabelDialog() override;

    // Which screen opened the dialog; exactly "Clienti" selects the
    // address sheet.
    QString RptForm;

    // The opening: every step runs, a failing one is skipped; false when
    // the saved formats could not be read (told): the dialog is not shown
    // then, its list would read as none saved.
    bool Form_Load();

    QListWidget* list() const;
    QWidget* control(const QString& name) const;
    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);

    void List1_Click();
    void Command13_Click(); // "&Aggiungi..."
    void Command27_Click(); // "&OK" of the description panel
    void Command28_Click(); // "&Annulla" of the description panel
    void Command15_Click(); // "Elimina"
    void Command1_Click();  // "Anteprima..."
    void Command26_Click(); // "Stampa..."
    void Command2_Click();  // "Annulla"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Arguments;
    void build();
    void validate(const QString& box);
    void checkTyped(const QString& box, bool& cancel);
    bool boxesInRange();
    void stepBox(const QString& box, double step);
    void reloadFormats();
    void runSheet(bool print);
    Datovia::DataAccess& db();

    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::DbRecordset> m_formats;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    bool m_tile = false;

private:
    plat::ControlIndex m_controls{this};
};

// The library's dialog (created on first use).
LabelDialog& LabelFrm();
// Sets RptForm, loads the dialog and shows it modally; returns when it closes.
void showLabelDialog(const QString& rptForm);

// Tests only: destroys the dialog.
void resetLabelDialog();

// BRT2Base.EtichetteBeni: the label dialog for barcode labels.
class EtichetteBeni : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // ID is not used.
    Q_INVOKABLE QVariant Show(QVariant& ID);
};

} // namespace BRT2Base
