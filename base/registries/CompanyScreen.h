#pragma once
// The company-data screen "Anagrafica azienda" (Form1): the single row of
// azienda, edited at all times, with the company's logo.
#include "framework/records/RowSnapshot.h"

#include <QWidget>
#include <memory>

namespace Datovia {
class DataAccess;
class FormStretch;
} // namespace Datovia

namespace BRT2Base {

class CompanyScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompanyScreen(QWidget* parent = nullptr);
    ~CompanyScreen() override;

    void Form_Load();

signals:
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // Loads the logo file into LogoImg at its natural size; false when
    // it is not a picture.
    bool loadLogo(QString* error = nullptr);
    void fitLogo();
    void unload();
    QString text(const QString& box) const;

    std::unique_ptr<Datovia::DataAccess> m_db;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    // The company's row as the card was filled from it.
    Datovia::RowSnapshot m_stored;
    // The stored card was read: only then may "OK" write over it.
    bool m_read = false;
    bool m_tile = false;
};

// Boxes of the card and the columns they show, in the card's order.
struct CompanyField {
    const char* box;
    const char* column;
};
extern const CompanyField kCompanyFields[20];

} // namespace BRT2Base
