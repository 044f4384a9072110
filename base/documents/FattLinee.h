#pragma once
// The line dialog "Aggiungi riga": a free or note line typed by hand, or a
// change to the document screen's selected line. It writes straight into
// the screen's line list and its quantity and discount boxes.
#include <QDialog>
#include <QStringList>

namespace BRT2Base {

class FFatture;

class FattLinee : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Edit MEMBER Edit)
public:
    explicit FattLinee(FFatture* screen);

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
    QString field(const char* name) const;
    void setField(const char* name, const QString& value);

    FFatture* m_screen;
};

// The library's one line dialog, working on screen.
FattLinee& lineDialog(FFatture* screen);

} // namespace BRT2Base
