#pragma once
// The faces the program's texts are set in: Latin text in Liberation Sans (the metric twin of
// Arial and MS Sans Serif), Hangul in NanumGothic. The Latin face always comes first in a
// family list: NanumGothic draws the backslash as the won sign, so it may only ever serve the
// characters the Latin face lacks.

#include <QFont>
#include <QStringList>

namespace platform::TextFonts {

inline constexpr const char* Latin = "Liberation Sans";
inline constexpr const char* Korean = "NanumGothic";

// Latin face, then the Korean face.
QStringList Families();

// The font with its family list replaced by Families(); size, weight and style stay.
QFont WithLatinFirst(QFont font);

// The application's default font (dialogs, message boxes, tool tips, the toolkit's own
// texts) in Families(), at the size the desktop gives.
void InstallApplicationFont();

} // namespace platform::TextFonts
