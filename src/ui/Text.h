#pragma once

#include <QString>

namespace Text {

// The text without the spaces at its start and end; other blanks (tabs, line breaks) stay, as
// the client's inputs have always been trimmed.
QString trimSpaces(const QString &text);

} // namespace Text
