#pragma once
// BRT2Funzioni.Bilancio: hands out the library's single budget statement.
#include <QObject>
#include <QVariant>

namespace BRT2Funzioni {

class Bilancio : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Funzioni
