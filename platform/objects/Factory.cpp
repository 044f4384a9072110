/*
 * Turns a programmatic name such as "BRT2Base.Clienti" into a new object and lists what the
 * installed libraries offer. A name is looked up first among the creators registered in this
 * process; failing that, the part before the dot picks a library file, which is loaded and asked
 * through its exported C functions. Creation, the class list and the module list share one cache
 * of loaded libraries. That cache and the registry are plain statics, so calls from different
 * threads must not overlap.
 */
#include "platform/objects/Factory.h"

#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

namespace plat {

namespace {
using Creator = QObject* (*)(const char*);

// Built at the first call, so a registration made by a static initialiser of another source file
// finds the table ready.
QHash<QString, std::function<QObject*()>>& registry()
{
    static QHash<QString, std::function<QObject*()>> r;
    return r;
}

// Registering and looking up must both go through this: " Datovia.FormStretch" and
// "datovia.formstretch" are then one entry.
QString key(const QString& progId) { return progId.trimmed().toLower(); }

// The folder of this library: the build's (or installation's) program
// folder, where the libraries are even when a test points the program
// folder at a private copy of the databases.
QString ownFolder()
{
    Dl_info info{};
    // dladdr names the file that holds the given address, here a function of this very library.
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

// The loaded library of a file name (nullptr when absent or unloadable).
void* libraryHandle(const QString& file)
{
    static QHash<QString, void*> loaded;
    // Keyed by file name, not path: the first folder that yields the library decides for the rest
    // of the process. Failures are not stored, so a later call tries again.
    if (const auto it = loaded.constFind(file); it != loaded.constEnd())
        return it.value();
    for (const QString& folder : {programFolder(), ownFolder()}) {
        const QString path = QDir(folder).filePath(file);
        // An empty folder must be skipped, as QDir would take it for the current directory.
        if (folder.isEmpty() || !QFileInfo::exists(path))
            continue;
        // Never closed: objects of the library may live until the end.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        // RTLD_NOW makes unresolved functions fail here rather than at a later call, and the next
        // folder still gets its turn.
        if (!handle) {
            qWarning("cannot load %s: %s", qPrintable(path), dlerror());
            continue;
        }
        loaded.insert(file, handle);
        return handle;
    }
    return nullptr;
}

Creator creatorOf(const QString& file)
{
    // dlsym on the handle finds the library's own creator before those
    // of the libraries it links.
    void* handle = libraryHandle(file);
    return handle ? reinterpret_cast<Creator>(dlsym(handle, "brontesa_create")) : nullptr;
}

const QStringList& typeLibraries()
{
    // The order here is the order of both lists. Quadrel is not among them: its classes can be
    // created by name but are not listed.
    static const QStringList names{
        QStringLiteral("Datovia"),        QStringLiteral("TabelleBRT2"),   QStringLiteral("BRT2Base"),
        QStringLiteral("BRT2Funzioni"),   QStringLiteral("BRT2Strumenti"), QStringLiteral("BRT2Statistiche"),
    };
    return names;
}

// The class table a type library's file offers (none when absent).
const ExportedClass* classTable(const QString& typeLibrary, int* count)
{
    using Lister = const ExportedClass* (*)(int*);
    *count = 0;
    void* handle = libraryHandle(libraryFileFor(typeLibrary));
    auto list = handle ? reinterpret_cast<Lister>(dlsym(handle, "brontesa_classes")) : nullptr;
    // Without a table the count stays 0, so the callers' loops never touch the null pointer.
    return list ? list(count) : nullptr;
}

[[noreturn]] void cannotCreate(const QString& progId)
{
    raise(ErrCannotCreateObject, QStringLiteral("Impossibile creare l'oggetto: %1").arg(progId));
}
} // namespace

QString libraryFileFor(const QString& typeLibrary)
{
    // Keys are in lower case because the lookup lowers the name. The file cannot be derived from
    // it: TabelleBRT2 lives in libBRT2Tabelle.so.
    static const QHash<QString, QString> files{
        {QStringLiteral("datovia"), QStringLiteral("libDatovia.so")},
        {QStringLiteral("tabellebrt2"), QStringLiteral("libBRT2Tabelle.so")},
        {QStringLiteral("brt2base"), QStringLiteral("libBRT2Base.so")},
        {QStringLiteral("brt2funzioni"), QStringLiteral("libBRT2Funzioni.so")},
        {QStringLiteral("brt2strumenti"), QStringLiteral("libBRT2Strumenti.so")},
        {QStringLiteral("brt2statistiche"), QStringLiteral("libBRT2Statistiche.so")},
        {QStringLiteral("quadrel"), QStringLiteral("libQuadrel.so")},
    };
    return files.value(typeLibrary.trimmed().toLower());
}

void registerClass(const QString& progId, std::function<QObject*()> create)
{
    // Registering a name again replaces its earlier creator.
    if (create)
        registry().insert(key(progId), std::move(create));
    else
        registry().remove(key(progId));
}

QObject* createObject(const QString& progId)
{
    // A registered creator that returns null does not end the search: the library is tried next.
    if (const auto it = registry().constFind(key(progId)); it != registry().constEnd())
        if (QObject* o = it.value()())
            return o;
    // For "TabelleBRT2.TNazioni" the dot is at 11: the first 11 characters name the library, the
    // rest from 12 the class. No dot (-1) or a leading one (0) leaves no library name.
    const qsizetype dot = progId.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        cannotCreate(progId);
    const QString file = libraryFileFor(progId.left(dot));
    if (file.isEmpty())
        cannotCreate(progId);
    const Creator create = creatorOf(file);
    if (!create)
        cannotCreate(progId);
    // The UTF-8 text lives only until this call returns, so a creator must copy the name to keep
    // it.
    QObject* o = create(progId.mid(dot + 1).trimmed().toUtf8().constData());
    if (!o)
        cannotCreate(progId);
    return o;
}

QList<ModuleEntry> installedModules()
{
    using Lister = const ExportedModule* (*)(int*);
    QList<ModuleEntry> out;
    for (const QString& lib : typeLibraries()) {
        const QString file = libraryFileFor(lib);
        void* handle = libraryHandle(file);
        if (!handle)
            continue;
        auto list = reinterpret_cast<Lister>(dlsym(handle, "brontesa_modules"));
        if (!list)
            continue;
        int count = 0;
        const ExportedModule* modules = list(&count);
        for (int i = 0; i < count; ++i)
            out.append({lib + QLatin1Char('.') + QString::fromUtf8(modules[i].className), file,
                        QString::fromUtf8(modules[i].menu),
                        modules[i].tipoDoc ? QString::fromUtf8(modules[i].tipoDoc) : QString()});
    }
    return out;
}

bool canCreate(const QString& progId)
{
    // A registered name is answered without loading anything; otherwise the library is loaded and
    // stays loaded.
    if (registry().contains(key(progId)))
        return true;
    const qsizetype dot = progId.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    int count = 0;
    const ExportedClass* classes = classTable(progId.left(dot), &count);
    const QString wanted = progId.mid(dot + 1).trimmed();
    for (int i = 0; i < count; ++i)
        if (wanted.compare(QString::fromUtf8(classes[i].name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList installedClasses()
{
    QStringList out;
    for (const QString& lib : typeLibraries()) {
        int count = 0;
        const ExportedClass* classes = classTable(lib, &count);
        for (int i = 0; i < count; ++i)
            out << lib + QLatin1Char('.') + QString::fromUtf8(classes[i].name);
    }
    return out;
}

QObject* createFromTable(const ExportedClass* table, int count, const char* className)
{
    if (!className)
        return nullptr;
    const QByteArray wanted(className);
    // The exact pass must finish before the loose one: with "Iva" listed before "IVA", asking for
    // "IVA" still gets the second.
    for (int i = 0; i < count; ++i)
        if (wanted == table[i].name)
            return table[i].create();
    for (int i = 0; i < count; ++i)
        if (wanted.compare(table[i].name, Qt::CaseInsensitive) == 0)
            return table[i].create();
    return nullptr;
}

} // namespace plat
