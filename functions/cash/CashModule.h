#pragma once
// BRT2Funzioni.Cassa: every Main opens a further, independent cash
// operations screen.
#include <QObject>
#include <QVariant>

namespace BRT2Funzioni {

class Cassa : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Funzioni
