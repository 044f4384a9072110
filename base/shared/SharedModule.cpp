/*
 * Empties forms by matching the controls' class names, and keeps three process-wide values in
 * function-local statics, each built on its first use. Callers receive references, so what one
 * screen writes the next one reads, until resetSharedModule puts fresh values in.
 */
#include "base/shared/SharedModule.h"

#include "platform/controls/StoredValues.h"
#include "platform/text/Italian.h"

#include <QWidget>

namespace BRT2Base {

namespace {

// The class name without its namespace ("plat::FText" -> "FText").
QString typeName(const QObject* o)
{
    const QString name = QString::fromLatin1(o->metaObject()->className());
    // For "plat::FText" the last "::" is at 4, so the text from 6 on is kept.
    const int at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

} // namespace

void ClearForm(QWidget* form)
{
    if (!form)
        return;
    // Nothing of the record shown before is written back by a save.
    plat::forgetStored(form);
    const auto controls = form->findChildren<QWidget*>();
    for (QWidget* c : controls) {
        // The names are compared exactly, so a subclass with a meta-object of its own is left as
        // it is.
        const QString type = typeName(c);
        if (type == QLatin1String("FText") || type == QLatin1String("TextBox"))
            c->setProperty("Text", QString());
        else if (type == QLatin1String("FCheck") || type == QLatin1String("FOption"))
            c->setProperty("Value", 0);
    }
}

QueryTexts& sharedQueries()
{
    static QueryTexts texts;
    return texts;
}

SelectResultRecord& SelectResult()
{
    static SelectResultRecord record;
    return record;
}

QString& DocumentoStampa()
{
    static QString document;
    return document;
}

QString SelectText(const QVariant& slot)
{
    if (!slot.isValid() || slot.isNull())
        return {};
    switch (slot.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plat::numberText(slot.toDouble());
    default:
        return slot.toString();
    }
}

void resetSharedModule()
{
    // Assigned in place, so references handed out earlier stay valid.
    sharedQueries() = QueryTexts{};
    SelectResult() = SelectResultRecord{};
    DocumentoStampa().clear();
}

} // namespace BRT2Base
