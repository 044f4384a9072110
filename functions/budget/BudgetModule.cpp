/*
 * Hands the budget statement's handle back through FormHandle; the returned QVariant stays
 * invalid.
 */
#include "functions/budget/BudgetModule.h"

#include "functions/budget/BudgetStatement.h"
#include "platform/objects/Handles.h"

namespace BRT2Funzioni {

QVariant Bilancio::Main(QVariant& FormHandle)
{
    // FBilancio's load argument defaults to true.
    FormHandle = plat::handleFor(FBilancio());
    return {};
}

} // namespace BRT2Funzioni
