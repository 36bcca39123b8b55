// Runs a fuzz target's input code over files, as libFuzzer's own runner does with file names
// for arguments, for builds that cannot link libFuzzer: each argument is a file, or a folder
// whose files (recursively) are each one input. Fails when an argument names nothing; a
// reader's crash or sanitizer report fails the run by itself.

#include "FuzzInput.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

bool RunFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           std::size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        const QFileInfo info(arg);
        if (info.isFile()) {
            ok = RunFile(arg) && ok;
            ++inputs;
        } else if (info.isDir()) {
            QStringList files;
            for (QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                files << it.next();
            files.sort();
            for (const QString& file : files) {
                ok = RunFile(file) && ok;
                ++inputs;
            }
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            ok = false;
        }
    }
    std::printf("%d inputs ran\n", inputs);
    return ok && inputs > 0 ? 0 : 1;
}
