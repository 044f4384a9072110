#pragma once
// The line dialog "Aggiungi riga": a free or note line typed by hand, or a
// change to the document screen's selected line. It writes straight into
// the screen's line list and its quantity and discount boxes.
#include <QDialog>
#include <QStringList>
#include <memory>

class FText;

namespace Datovia {
class FormStretch;
}

namespace BRT2Base {

class FFatture;

class FattLinee : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Edit MEMBER Edit)
public:
    explicit FattLinee(FFatture* screen);
    ~FattLinee() override;

    // 0: "OK" appends a line; otherwise it rewrites the selected line.
    int Edit = 0;

    // The values after load: empty texts, price 0,00, rate, discount and
    // quantity "0", "Nota" cleared.
    void reset();
    // The fields from a line of the list (code, description, unit,
    // quantity, price, discount, amount, rate).
    void fill(const QStringList& line);

private:
    void FCommand1_Click();
    void FCheck1_Click();
    void leave(FText* box);
    QString field(const char* name) const;
    void setField(const char* name, const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FFatture* m_screen;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    bool m_tile = false;
};

// The library's one line dialog, working on screen.
FattLinee& lineDialog(FFatture* screen);

} // namespace BRT2Base
