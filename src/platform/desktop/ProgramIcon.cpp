#include "ProgramIcon.h"

#include <QString>

// The pictures live in this static library: register them by name, or the linker drops them.
static void InitProgramIconResource() {
    Q_INIT_RESOURCE(programicon);
}

namespace platform {

QList<int> ProgramIconSizes() {
    return {16, 22, 24, 32, 48, 64, 128, 256};
}

QIcon ProgramIcon(int largest) {
    InitProgramIconResource();
    QIcon icon;
    for (const int size : ProgramIconSizes())
        if (size <= largest)
            icon.addFile(QStringLiteral(":/icons/melotrix-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace platform
