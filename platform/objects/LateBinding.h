#pragma once
// Reaching an object's members by name at run time, as IDispatch did:
// Q_INVOKABLE methods and Q_PROPERTYs found through the meta-object
// system, names compared exactly first and then without case.
//
// Arguments are QVariants converted to the parameter types. A parameter
// declared as a non-const reference (QVariant& FormHandle, QString& Text)
// is passed by reference: what the method writes comes back in args.
// An error raised inside the method reaches the caller unchanged.
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace plat {

// Calls a method; error 438 when the object has no such method (or none
// taking that many arguments), 13 when an argument does not convert, 91
// when obj is null. Returns the method's result (invalid for void).
QVariant callByName(QObject* obj, const char* member, QVariantList& args);
QVariant callByName(QObject* obj, const char* member, const QVariantList& args = {});

// As callByName, but a missing method is passed over: nullopt.
std::optional<QVariant> tryCallByName(QObject* obj, const char* member, QVariantList& args);
std::optional<QVariant> tryCallByName(QObject* obj, const char* member, const QVariantList& args = {});

bool hasMethod(const QObject* obj, const char* member);
bool hasProperty(const QObject* obj, const char* name);

// Reads a declared property; error 438 when missing.
QVariant getProperty(const QObject* obj, const char* name);
// Writes a declared property; 438 when missing or read-only, 380 when
// the value is refused.
void setProperty(QObject* obj, const char* name, const QVariant& value);

// "Skip if missing" forms for operations over every control.
std::optional<QVariant> tryGetProperty(const QObject* obj, const char* name);
bool trySetProperty(QObject* obj, const char* name, const QVariant& value);

// The class name without namespace, as the runtime's TypeName gives it.
QString typeName(const QObject* obj);

} // namespace plat
