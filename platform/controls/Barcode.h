#pragma once
// The barcode control the label sheets host hidden: a numbered list of
// symbology names, the symbology chosen by number, the code to encode and
// the rendered picture. Rendering is Debian's libzint.
//
// Every picture is twice as wide as it is tall (the symbol centred on
// white), so its proportions do not depend on the code: a sheet that
// reads them before assigning the code still gets the right ones. A code
// the symbology cannot encode gives a null picture.
#include <QImage>
#include <QVariant>
#include <QWidget>

class Axbarcode : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qint16 Symbology READ symbology WRITE setSymbology)
    Q_PROPERTY(QVariant Code READ code WRITE setCode)
    Q_PROPERTY(QImage Picture READ picture)
    Q_PROPERTY(QString ErrorText READ errorText)
public:
    // The picture of a fresh control and the proportions of every picture.
    static constexpr int kDesignWidth = 400;
    static constexpr int kDesignHeight = 200;

    explicit Axbarcode(QWidget* parent = nullptr);

    // The name of a symbology by number; "" past the last one.
    Q_INVOKABLE QString SymbologyName(int index) const;
    static int symbologyCount();

    qint16 symbology() const { return m_symbology; }
    // A number outside the list keeps the picture empty until changed.
    void setSymbology(qint16 index);
    QVariant code() const { return m_code; }
    void setCode(const QVariant& code);
    QImage picture() const { return m_picture; }
    // Why the last code gave no picture ("" when it gave one).
    QString errorText() const { return m_error; }

private:
    void render();

    qint16 m_symbology = 0;
    QVariant m_code;
    QImage m_picture;
    QString m_error;
    bool m_assigned = false;
};
