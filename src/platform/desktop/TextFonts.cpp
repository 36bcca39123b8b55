#include "TextFonts.h"

#include <QApplication>

namespace platform::TextFonts {

QStringList Families() {
    return {QString::fromLatin1(Latin), QString::fromLatin1(Korean)};
}

QFont WithLatinFirst(QFont font) {
    font.setFamilies(Families());
    return font;
}

void InstallApplicationFont() {
    // Without a class name this also drops the per-class fonts of the desktop theme, so no
    // widget class keeps a family list of its own.
    QApplication::setFont(WithLatinFirst(QApplication::font()));
}

} // namespace platform::TextFonts
