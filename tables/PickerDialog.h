#pragma once
// The picker dialog: a modal list of a lookup table with the selected
// row's fields below it; "Seleziona" writes the library's selection slots.
// One class serves the nations, VAT-rate, bank and cash-desk pickers.
#include "tables/EditorConfig.h"

#include <QDialog>
#include <QImage>

class FFrame;

namespace plat {
class ListView;
}

namespace Datovia {
class DataAccess;
class DbRecordset;
class FormStretch;
} // namespace Datovia

namespace TabelleBRT2 {

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickerDialog(const PickerConfig& config, QWidget* parent = nullptr);

    const PickerConfig& config() const { return m_config; }
    void load();
    // True once "Seleziona" (or a confirming double-click) closed it.
    bool confirmed() const { return m_confirmed; }
    QString boxText(const QString& name) const;

    void ListView1_ItemClick();
    void ListView1_DblClick();
    void BtnSeleziona_Click();
    void BtnAnnulla_Click();

    // Shows the picker of a class modally, without an owner; true when a
    // row was confirmed.
    static bool pick(const QString& className);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void layoutControls();
    void setColumnWidths();
    void sizeToScreen();
    bool readRecord(int index);

    PickerConfig m_config;
    Datovia::DataAccess* m_db = nullptr;
    Datovia::DbRecordset* m_buffer = nullptr;
    Datovia::FormStretch* m_stretch = nullptr;
    plat::ListView* m_list = nullptr;
    FFrame* m_frame = nullptr;
    QWidget* m_spacer = nullptr;
    QImage m_toolbarPicture;
    QImage m_background;
    bool m_tile = false;
    bool m_confirmed = false;
    bool m_loaded = false;
    bool m_listRead = false;
    // Each button's distance from the bottom edge once scaled at load.
    QList<std::pair<QWidget*, int>> m_strip;
};

} // namespace TabelleBRT2
