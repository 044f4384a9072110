#pragma once
// BRT2Funzioni.Dichiarazione: hands out the library's one declarations
// register screen, loading it on first use and again after "Chiudi".
#include <QObject>
#include <QVariant>

namespace BRT2Funzioni {

class Dichiarazione : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Funzioni
