#pragma once
// Creating a public class from its programmatic name ("TabelleBRT2.TNazioni",
// "BRT2Base.Clienti", "Datovia.FormStretch"), as COM did.
//
// The part before the dot names the type library, which names a library
// file of the program folder:
//   Datovia -> libDatovia.so            TabelleBRT2 -> libBRT2Tabelle.so
//   BRT2Base -> libBRT2Base.so          BRT2Funzioni -> libBRT2Funzioni.so
//   BRT2Strumenti -> libBRT2Strumenti.so  BRT2Statistiche -> libBRT2Statistiche.so
//   Quadrel -> libQuadrel.so (the property grid)
// The library is loaded once and its exported creator is called with the
// class name (the part after the dot):
//
//   extern "C" QObject* brontesa_create(const char* className);
//
// which returns a new object (owned by the caller) or nullptr for a class
// it does not have. A library declares its classes in one table:
//
//   BRONTESA_EXPORT_CLASSES(
//       plat::exportClass<Tabelle::TNazioni>("TNazioni"),
//       plat::exportClass<Tabelle::AliquoteIva>("AliquoteIva"))
//
// Classes may also be registered in-process (test modules linked into a
// test, libraries that link each other); a registration wins over loading.
#include <QObject>
#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

namespace plat {

enum { ErrCannotCreateObject = 429 };

// Creates the class; error 429 when the library or the class is unknown.
QObject* createObject(const QString& progId);

// Whether createObject would find the class: registered in this process,
// or offered by its library in the program folder. Nothing is created.
bool canCreate(const QString& progId);

// Registers a creator for a programmatic name in this process (an empty
// creator removes the registration).
void registerClass(const QString& progId, std::function<QObject*()> create);

// The library file a type-library name stands for ("" when unknown).
QString libraryFileFor(const QString& typeLibrary);

// One entry of a library's class table.
struct ExportedClass {
    const char* name;
    QObject* (*create)();
};

template <typename T>
constexpr ExportedClass exportClass(const char* name)
{
    return {name, []() -> QObject* { return new T; }};
}

// One module a library offers to the host's menu: its class, the menu
// path ("Tabelle/Nazioni": submenu, then entry) and, for the documents
// class, the document type the host sets before Main.
struct ExportedModule {
    const char* className;
    const char* menu;
    const char* tipoDoc = nullptr;
};

struct ModuleEntry {
    QString progId;   // "TabelleBRT2.TNazioni"
    QString library;  // "libBRT2Tabelle.so"
    QString menu;
    QString tipoDoc;
};

// The modules of every library present in the program folder, library
// by library in the suite's order, each in its own table's order.
QList<ModuleEntry> installedModules();

// The programmatic names of every class those libraries create.
QStringList installedClasses();

// Looks className up in a table (exact name first, then without case).
QObject* createFromTable(const ExportedClass* table, int count, const char* className);

} // namespace plat

// A library's menu entries:
//   BRONTESA_EXPORT_MODULES({"TNazioni", "Tabelle/Nazioni"}, {"Fatture", "Documenti/Fatture", "Fattura"})
#define BRONTESA_EXPORT_MODULES(...)                                                       \
    extern "C" Q_DECL_EXPORT const plat::ExportedModule* brontesa_modules(int* count)      \
    {                                                                                      \
        static const plat::ExportedModule table[] = {__VA_ARGS__};                         \
        *count = int(sizeof table / sizeof table[0]);                                      \
        return table;                                                                      \
    }

#define BRONTESA_EXPORT_CLASSES(...)                                                       \
    static const plat::ExportedClass* brontesa_class_table(int* count)                     \
    {                                                                                      \
        static const plat::ExportedClass table[] = {__VA_ARGS__};                          \
        *count = int(sizeof table / sizeof table[0]);                                      \
        return table;                                                                      \
    }                                                                                      \
    extern "C" Q_DECL_EXPORT QObject* brontesa_create(const char* className)               \
    {                                                                                      \
        int count = 0;                                                                     \
        const plat::ExportedClass* table = brontesa_class_table(&count);                   \
        return plat::createFromTable(table, count, className);                             \
    }                                                                                      \
    extern "C" Q_DECL_EXPORT const plat::ExportedClass* brontesa_classes(int* count)       \
    {                                                                                      \
        return brontesa_class_table(count);                                                \
    }
