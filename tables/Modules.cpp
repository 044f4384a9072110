/*
 * Keeps one editor screen per module class name and gives it to the host as a window handle, or
 * reads the text of its boxes. A screen is built and loaded on the first request, then shared by
 * every later one through a table of weak pointers, so a screen deleted elsewhere reads as null
 * and is built again. The picker classes take their properties from the shared selection slots
 * instead of a screen. The exports at the end give the host the creatable classes and the menu
 * entries as plain C data.
 */
#include "tables/Modules.h"

#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "tables/LookupEditor.h"
#include "tables/PickerDialog.h"
#include "tables/SelectResult.h"

#include <QHash>
#include <QPointer>

namespace TabelleBRT2 {

namespace {

QHash<QString, QPointer<LookupEditor>>& screens()
{
    static QHash<QString, QPointer<LookupEditor>> all;
    return all;
}

} // namespace

// Looks up with value, not the index operator, so asking about a name adds no entry to the table.
LookupEditor* loadedScreen(const QString& className)
{
    return screens().value(className);
}

LookupEditor* editorScreen(const QString& className)
{
    // The reference points into the table, so the assignment below stores the new screen there at
    // once, before its load runs.
    QPointer<LookupEditor>& screen = screens()[className];
    // One closed with "Chiudi" waits for its handlers before it goes.
    if (!screen || plat::isGoing(screen)) {
        const EditorConfig* config = editorConfig(className);
        if (!config)
            return nullptr;
        screen = new LookupEditor(*config);
        // A screen whose rows could not be read is not kept half-read: the
        // error reaches the opening, and the next pick reads again.
        try {
            screen->load(true);
        } catch (...) {
            // The deletion also nulls the weak pointer, so the entry left behind counts as not
            // loaded.
            delete screen.data();
            throw;
        }
    }
    return screen;
}

void resetLibrary()
{
    for (const QPointer<LookupEditor>& screen : std::as_const(screens()))
        delete screen.data();
    screens().clear();
    resetSelectResult();
}

QVariant ModuleClass::Main(QVariant& FormHandle)
{
    FormHandle = plat::handleFor(editorScreen(className()));
    return {};
}

QString ModuleClass::className() const
{
    // This name is the key into the editor and picker configurations, so a module class and its
    // configuration rows must be renamed together.
    return plat::typeName(this);
}

QString ModuleClass::screenText(const char* box) const
{
    const LookupEditor* screen = editorScreen(className());
    return screen ? screen->boxText(QString::fromLatin1(box)) : QString();
}

bool ModuleClass::pick() const
{
    return PickerDialog::pick(className());
}

// These getters read the one shared result, not the instance: a later pick through another picker
// class changes what they return.
QString TNazioni::Codice() const { return selectResult().Codice; }
QString TNazioni::Nome() const { return selectResult().Nome; }
QString AliquoteIva::Codice() const { return selectResult().Codice; }
QString AliquoteIva::Nome() const { return selectResult().Nome; }
QString TBanche::Codice() const { return selectResult().Codice; }
QString TBanche::Nome() const { return selectResult().Nome; }
QString TBanche::Abi() const { return selectResult().Abi; }
QString TBanche::Cab() const { return selectResult().Cab; }
QString TBanche::CC() const { return selectResult().CC; }
QString TBanche::BIC() const { return selectResult().BIC; }
QString TBanche::IBAN() const { return selectResult().IBAN; }
QString TCasse::Codice() const { return selectResult().Codice; }
QString TCasse::Descrizione() const { return selectResult().Descrizione; }

} // namespace TabelleBRT2

using namespace TabelleBRT2;

BRONTESA_EXPORT_CLASSES(
    plat::exportClass<TNazioni>("TNazioni"), plat::exportClass<AliquoteIva>("AliquoteIva"),
    plat::exportClass<TBanche>("TBanche"), plat::exportClass<TCasse>("TCasse"),
    plat::exportClass<ModalitaDiPagamento>("ModalitaDiPagamento"), plat::exportClass<UMisura>("UMisura"),
    plat::exportClass<MezziDiTrasporto>("MezziDiTrasporto"),
    plat::exportClass<AspettoEsterioreBeni>("AspettoEsterioreBeni"),
    plat::exportClass<CausaliDelTrasporto>("CausaliDelTrasporto"), plat::exportClass<TPorto>("TPorto"),
    plat::exportClass<TVettori>("TVettori"), plat::exportClass<CausaliDiMagazzino>("CausaliDiMagazzino"),
    plat::exportClass<VociBilancio>("VociBilancio"), plat::exportClass<CatBeni>("CatBeni"),
    plat::exportClass<CatSoci>("CatSoci"))

// The host's menu entries of this library, from the editors' table (the
// form BRONTESA_EXPORT_MODULES gives, built once from the configuration).
extern "C" Q_DECL_EXPORT const plat::ExportedModule* brontesa_modules(int* count)
{
    // Owns the bytes that the module entries below point into, so it must be static and live as
    // long as they do.
    static const QList<QByteArray> texts = [] {
        QList<QByteArray> t;
        for (const EditorConfig& c : editorConfigs())
            t << c.className.toUtf8() << c.menu.toUtf8();
        return t;
    }();
    static const QList<plat::ExportedModule> modules = [] {
        QList<plat::ExportedModule> m;
        // Texts lie in pairs, class name then menu: two editors give four texts, and i takes 0 and
        // 2.
        for (int i = 0; i + 1 < texts.size(); i += 2)
            m.append(plat::ExportedModule{texts[i].constData(), texts[i + 1].constData()});
        return m;
    }();
    *count = int(modules.size());
    return modules.constData();
}
