#pragma once
// Line ends between the text boxes (line feeds) and the texts that are
// saved and printed (CR LF), in one pass: a report of a million lines
// converts in a moment, where replacing them one at a time moved the
// rest of the text again and again.
#include <QString>
#include <QStringView>

namespace plat {

// Every line feed as CR LF.
QString toCrLf(QStringView text);
// Every CR LF, and every lone CR, as a line feed.
QString fromCrLf(QStringView text);
// Every line end (CR LF, CR or LF) as CR LF.
QString crLfLines(QStringView text);
// The same written at the end of out, which grows once.
void appendCrLfLines(QString& out, QStringView text);

} // namespace plat
