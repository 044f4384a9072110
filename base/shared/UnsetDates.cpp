/*
 * A change of a picker's value drops its unset mark, so mark it after filling it.
 */
#include "base/shared/UnsetDates.h"

#include <QDateTimeEdit>

namespace BRT2Base {

void UnsetDates::watch(QDateTimeEdit* picker)
{
    if (picker)
        QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, picker, [this, picker] { m_unset.remove(picker); });
}

} // namespace BRT2Base
