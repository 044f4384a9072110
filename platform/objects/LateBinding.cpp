/*
 * Finds methods and properties by name in an object's meta-object and calls, reads or writes them
 * with QVariants. A call picks the method by name and argument count, converts the arguments into
 * storage of its own, passes raw pointers to it through qt_metacall and copies reference
 * parameters back. The try forms report a missing member in their return value, where the plain
 * forms raise an error. The overloads taking a const list work on a copy, so what a reference
 * parameter receives is dropped there.
 */
#include "platform/objects/LateBinding.h"
#include "platform/objects/PropertyErrors.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/WrittenByName.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <vector>

namespace plat {

namespace {

// Finds a method by name and argument count; exact name first.
std::optional<QMetaMethod> findMethod(const QMetaObject* mo, const char* member, int argc)
{
    const QByteArray wanted(member);
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // Walked backwards because a derived class's methods come after those of its base: its own
        // redeclaration wins.
        for (int i = mo->methodCount() - 1; i >= 0; --i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
                continue;
            // A method with default arguments is listed once for each count it accepts, so a
            // shorter call matches too.
            if (m.parameterCount() == argc && m.name().compare(wanted, cs) == 0)
                return m;
        }
    }
    return std::nullopt;
}

int findProperty(const QMetaObject* mo, const char* name)
{
    int i = mo->indexOfProperty(name);
    if (i >= 0)
        return i;
    const QByteArray wanted(name);
    // Reached when no name matches exactly; inherited properties come first in this order.
    for (i = 0; i < mo->propertyCount(); ++i)
        if (wanted.compare(mo->property(i).name(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isNumber(QMetaType t)
{
    // Types not listed, bool among them, go straight to QVariant's own conversion.
    switch (t.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Converts as the runtime coerced arguments: text to a number is read in
// the Italian format.
bool convertTo(QVariant& v, QMetaType type)
{
    if (isNumber(type) && v.typeId() == QMetaType::QString) {
        const auto n = parseNumber(v.toString());
        if (!n)
            return false;
        v = *n;
        // Rounded here so that QVariant's conversion to a whole type has no fraction left to round
        // its own way.
        if (type.id() != QMetaType::Double && type.id() != QMetaType::Float)
            v = roundHalfEven(*n);
    }
    return v.convert(type);
}

bool isReference(const QMetaMethod& m, int i)
{
    // "QString&" counts; "QString" and "const QString&" do not.
    const QByteArray t = m.parameterTypeName(i);
    return t.endsWith('&') && !t.startsWith("const ");
}

// Reference parameters carry no meta type of their own: take the
// referred type's.
QMetaType parameterType(const QMetaMethod& m, int i)
{
    const QMetaType t = m.parameterMetaType(i);
    if (t.isValid())
        return t;
    QByteArray name = m.parameterTypeName(i);
    if (name.endsWith('&'))
        name.chop(1);
    // For "QString&" this looks up "QString". A name unknown to the meta-type system gives an
    // invalid type, which invoke turns into a type mismatch.
    return QMetaType::fromName(name);
}

QVariant invoke(QObject* obj, const QMetaMethod& m, QVariantList& args)
{
    const int argc = m.parameterCount();
    // Sized once and not grown afterwards, since argv keeps pointers into its elements.
    std::vector<QVariant> storage(static_cast<size_t>(argc));
    // qt_metacall expects the place for the result in slot 0 and argument i in slot i + 1. Slot 0
    // stays null for a void method.
    std::vector<void*> argv(size_t(argc) + 1, nullptr);
    for (int i = 0; i < argc; ++i) {
        const QMetaType type = parameterType(m, i);
        if (!type.isValid())
            raise(ErrTypeMismatch);
        QVariant& v = storage[size_t(i)];
        // A QVariant parameter needs the address of the variant itself, where other types need the
        // address of the value inside it.
        if (type.id() == QMetaType::QVariant) {
            v = args[i];
            argv[size_t(i) + 1] = &v;
            continue;
        }
        v = args[i];
        // An empty argument becomes the type's default value, such as 0 for an int.
        if (!v.isValid())
            v = QVariant(type);
        else if (v.metaType() != type && !convertTo(v, type))
            raise(ErrTypeMismatch);
        // data() detaches, so the method writes into this copy and not into a value shared with
        // the caller's list.
        argv[size_t(i) + 1] = v.data();
    }
    QVariant result;
    const QMetaType rt = m.returnMetaType();
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        result = QVariant(rt);
        argv[0] = rt.id() == QMetaType::QVariant ? static_cast<void*>(&result) : result.data();
    }
    // By-reference arguments come back also when the member raises: what
    // it wrote before failing is the caller's, as with a COM call.
    struct CopyBack {
        const QMetaMethod& m;
        std::vector<QVariant>& storage;
        QVariantList& args;
        ~CopyBack()
        {
            // The caller gets the converted value back: a number given for a QString& returns as
            // text, even if the method left it alone.
            for (int i = 0; i < m.parameterCount(); ++i)
                if (isReference(m, i))
                    args[i] = storage[size_t(i)];
        }
    } copyBack{m, storage, args};
    // Runs directly in the calling thread, without a queue. The index counts from the root class,
    // as qt_metacall expects.
    obj->qt_metacall(QMetaObject::InvokeMetaMethod, m.methodIndex(), argv.data());
    return result;
}
} // namespace

QString typeName(const QObject* obj)
{
    if (!obj)
        return QStringLiteral("Nothing");
    const QByteArray n = obj->metaObject()->className();
    // "Tabelle::TNazioni" has its last colon at 8, so the name starts at 9: "TNazioni".
    const qsizetype colon = n.lastIndexOf(':');
    return QString::fromLatin1(colon >= 0 ? n.mid(colon + 1) : n);
}

bool hasMethod(const QObject* obj, const char* member)
{
    if (!obj)
        return false;
    const QMetaObject* mo = obj->metaObject();
    const QByteArray wanted(member);
    // Signals and methods with any number of parameters count, so true does not promise that
    // callByName finds a match.
    for (int i = 0; i < mo->methodCount(); ++i)
        if (mo->method(i).name().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<QVariant> tryCallByName(QObject* obj, const char* member, QVariantList& args)
{
    if (!obj)
        raise(ErrNoObject);
    const auto m = findMethod(obj->metaObject(), member, int(args.size()));
    if (!m)
        return std::nullopt;
    return invoke(obj, *m, args);
}

std::optional<QVariant> tryCallByName(QObject* obj, const char* member, const QVariantList& args)
{
    QVariantList copy = args;
    return tryCallByName(obj, member, copy);
}

QVariant callByName(QObject* obj, const char* member, QVariantList& args)
{
    // Empty means no such method; a void method gives a filled optional holding an invalid
    // variant.
    auto r = tryCallByName(obj, member, args);
    if (!r)
        raise(ErrNotSupported);
    return *r;
}

QVariant callByName(QObject* obj, const char* member, const QVariantList& args)
{
    QVariantList copy = args;
    return callByName(obj, member, copy);
}

bool hasProperty(const QObject* obj, const char* name)
{
    return obj && findProperty(obj->metaObject(), name) >= 0;
}

std::optional<QVariant> tryGetProperty(const QObject* obj, const char* name)
{
    if (!obj)
        return std::nullopt;
    const int i = findProperty(obj->metaObject(), name);
    if (i < 0)
        return std::nullopt;
    return obj->metaObject()->property(i).read(obj);
}

QVariant getProperty(const QObject* obj, const char* name)
{
    // Checked here because tryGetProperty answers null with nullopt, which would be raised as a
    // missing property.
    if (!obj)
        raise(ErrNoObject);
    auto v = tryGetProperty(obj, name);
    if (!v)
        raise(ErrNotSupported);
    return *v;
}

void setProperty(QObject* obj, const char* name, const QVariant& value)
{
    if (!obj)
        raise(ErrNoObject);
    const int i = findProperty(obj->metaObject(), name);
    if (i < 0 || !obj->metaObject()->property(i).isWritable())
        raise(ErrNotSupported);
    WrittenByName written;
    const bool ok = obj->metaObject()->property(i).write(obj, value);
    // Comes before the check so that it runs for a refused value too.
    written.done();
    if (!ok)
        detail::invalidPropertyValue();
}

bool trySetProperty(QObject* obj, const char* name, const QVariant& value)
{
    if (!obj)
        return false;
    const int i = findProperty(obj->metaObject(), name);
    if (i < 0)
        return false;
    const QMetaProperty p = obj->metaObject()->property(i);
    if (!p.isWritable())
        return false;
    WrittenByName written;
    const bool ok = p.write(obj, value);
    written.done();
    // A refused value gives false, but an error raised by the setter itself still reaches the
    // caller.
    return ok;
}

} // namespace plat
