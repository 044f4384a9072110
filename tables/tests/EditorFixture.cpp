/*
 * Opens editors through the object factory and a late-bound Main, fills their tables and reads
 * back button and lock states. Rows seeded before openEditor are there for the screen's first
 * load.
 */
#include "EditorFixture.h"

#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "platform/testing/Ui.h"
#include "tables/Modules.h"
#include "tables/Statements.h"

#include <QTest>

using namespace TabelleBRT2;

namespace tabletest {

// This body runs before the members are destroyed, so the library is reset while the test folder,
// the message recorder and the clock still exist.
Fixture::~Fixture()
{
    resetLibrary();
    plat::testing::settle();
}

LookupEditor* openEditor(const QString& className)
{
    std::unique_ptr<QObject> module(plat::createObject(QStringLiteral("TabelleBRT2.") + className));
    // Main leaves a window handle in this argument, and widgetFor turns it back into a widget. The
    // cast gives null when that is no LookupEditor.
    QVariantList args{QVariant()};
    plat::callByName(module.get(), "Main", args);
    auto* screen = qobject_cast<LookupEditor*>(plat::widgetFor(args[0].toLongLong()));
    if (screen) {
        screen->show();
        plat::testing::settle();
    }
    return screen;
}

void seedRow(const plat::testing::TestFolder& folder, const EditorConfig& config, const QString& key)
{
    QStringList values;
    // An editor without a compared box takes the plain key in TxtDescrizione.
    const QString keyBox = config.duplicateBox.isEmpty() ? QStringLiteral("TxtDescrizione") : config.duplicateBox;
    for (const CardBox* b : sql::writtenBoxes(config)) {
        QString v = key + QLatin1Char('-') + b->name;
        if (b->name == keyBox)
            v = key;
        else if (b->name == QLatin1String("TxtIva"))
            v = QStringLiteral("22");
        else if (config.kinds && b->name == config.kinds->holder)
            v = config.kinds->buttons.first().caption;
        // The insert puts each value between single quotes, so an apostrophe is doubled: C'I
        // becomes C''I.
        values << v.replace(QLatin1Char('\''), QStringLiteral("''"));
    }
    folder.sql(sql::insert(config, values));
}

QString buttonStates(QWidget* screen)
{
    QString s;
    for (const char* name : {"BtnNuovo", "BtnModifica", "BtnSalva", "BtnAnnulla", "BtnElimina"})
        s += plat::testing::isEnabled(screen, QString::fromLatin1(name)) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

bool cardLocked(const LookupEditor* screen)
{
    for (const CardBox& b : screen->config().card)
        if (b.kind == BoxKind::Flat && b.visible)
            return screen->findChild<QWidget*>(b.name)->property("Locked").toBool();
    return false;
}

} // namespace tabletest
