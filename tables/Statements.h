#pragma once
// The statements of an editor, built from its configuration. Values are
// the card's texts already doubled for quoting (DataAccess::ToSql), in the
// order of the card's written boxes; an ID is the digits of a row's ID.
#include "tables/EditorConfig.h"

namespace TabelleBRT2::sql {

// The written boxes of the card, in statement order.
QList<const CardBox*> writtenBoxes(const EditorConfig& c);

QString insertCheck(const EditorConfig& c, const QString& quotedKey);
QString updateCheck(const EditorConfig& c, const QString& quotedKey);
QString insert(const EditorConfig& c, const QStringList& quotedValues);
QString update(const EditorConfig& c, const QStringList& quotedValues, const QString& id);
// The same with each value a whole literal ('text', NULL, a number).
QString updateLiterals(const EditorConfig& c, const QStringList& literals, const QString& id);
QString remove(const EditorConfig& c, const QString& id);

} // namespace TabelleBRT2::sql
