#pragma once
// Small helpers of the tests that reach the library's classes by name and
// write fixture rows.
#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"

#include <QObject>
#include <QString>
#include <memory>

// A text for a fixture statement, apostrophes doubled.
inline QString q(const QString& text)
{
    return QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
}

// A class of the library created by its programmatic name.
inline std::unique_ptr<QObject> create(const char* progId)
{
    return std::unique_ptr<QObject>(plat::createObject(QString::fromLatin1(progId)));
}

// A property read by name, as text.
inline QString prop(QObject* o, const char* name)
{
    return plat::getProperty(o, name).toString();
}
