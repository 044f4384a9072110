#pragma once
// The articles registry as others reach it: the module class the host
// creates ("BRT2Base.Articoli") and the library's single screen object,
// which the label previews read too.
#include <QObject>
#include <QVariant>

namespace BRT2Base {

class AArticoli;

// The single screen; load: create and load it when it is not loaded (a
// failing load throws and leaves none).
AArticoli* articlesScreen(bool load = true);

// Tests only: destroys the screen object without asking.
void resetArticlesScreen();

// BRT2Base.Articoli
class Articoli : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariant Main(QVariant& FormHandle);
};

} // namespace BRT2Base
