/*
 * Opens the statistics screens on request and gives their window handles to the host. Each
 * exported class's Main passes a fixed screen name to hand, which asks screen for the window and
 * writes its handle into the caller's variant. The screens are kept in one shared table of guarded
 * pointers, so a window destroyed elsewhere reads as null there and a later call can load a new
 * one.
 */
#include "statistics/Modules.h"

#include "base/shared/SingleScreen.h"
#include "platform/objects/Handles.h"
#include "statistics/articles/ArticleMovements.h"
#include "statistics/association/EventAttendance.h"
#include "statistics/association/MemberCounts.h"
#include "statistics/customers/CustomerSales.h"
#include "statistics/turnover/Turnover.h"

#include <QHash>
#include <QPointer>
#include <functional>

namespace BRT2Statistiche {

namespace {

QHash<QString, QPointer<StatisticsScreen>>& loadedScreens()
{
    static QHash<QString, QPointer<StatisticsScreen>> loaded;
    return loaded;
}

// Each screen once per process.
StatisticsScreen* make(const QString& name)
{
    static const QHash<QString, std::function<StatisticsScreen*()>> makers{
        {QStringLiteral("FFatturato"), [] { return new FFatturato; }},
        {QStringLiteral("FAcquisti"), [] { return new ArticleMovements(ArticleMovements::Purchases); }},
        {QStringLiteral("FVendite"), [] { return new ArticleMovements(ArticleMovements::Sales); }},
        {QStringLiteral("FClienti"), [] { return new FClienti; }},
        {QStringLiteral("FTei"), [] { return new FTei; }},
        {QStringLiteral("FEventi"), [] { return new FEventi; }},
    };
    const auto maker = makers.value(name);
    return maker ? maker() : nullptr;
}

QVariant hand(QVariant& FormHandle, const char* name)
{
    FormHandle = plat::handleFor(screen(QLatin1String(name)));
    return {};
}

} // namespace

StatisticsScreen* screen(const QString& name, bool load)
{
    // Indexing adds an empty slot for a name not seen before, so an unknown name leaves an entry
    // behind but still yields null.
    QPointer<StatisticsScreen>& slot = loadedScreens()[name];
    if (BRT2Base::keptScreen(slot) || !load)
        return slot;
    StatisticsScreen* loaded = make(name);
    if (!loaded)
        return nullptr;
    // The screen enters the table only once Form_Load has succeeded; if it throws, the new window
    // is deleted and the next call starts afresh.
    try {
        loaded->Form_Load();
    } catch (...) {
        delete loaded;
        throw;
    }
    BRT2Base::deleteWhenUnloaded(loaded);
    slot = loaded;
    return loaded;
}

void resetScreens()
{
    // Slots of screens already destroyed hold null, and deleting null does nothing.
    for (auto& slot : loadedScreens())
        delete slot.data();
    loadedScreens().clear();
}

QVariant Fatturato::Main(QVariant& FormHandle) { return hand(FormHandle, "FFatturato"); }
QVariant Acquisti::Main(QVariant& FormHandle) { return hand(FormHandle, "FAcquisti"); }
QVariant Vendite::Main(QVariant& FormHandle) { return hand(FormHandle, "FVendite"); }
QVariant Clienti::Main(QVariant& FormHandle) { return hand(FormHandle, "FClienti"); }
QVariant Tei::Main(QVariant& FormHandle) { return hand(FormHandle, "FTei"); }
QVariant PresenzaEventi::Main(QVariant& FormHandle) { return hand(FormHandle, "FEventi"); }

} // namespace BRT2Statistiche
