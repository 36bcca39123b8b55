// A settings file read key by key, then written by a batch as the program saves its settings.
// The input's first line names the section and key asked for.

#include "FuzzInput.h"
#include "platform/settings/ProfileFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::WriteInput(data, size, "settings.ini");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList ask = QString::fromUtf8(bytes.left(bytes.indexOf('\n'))).split('=');
    const QString section = ask.value(0), key = ask.value(1);
    namespace profile = platform::ProfileFile;
    profile::Problem(path);
    profile::Read(path, section, key);
    profile::Read(path, "Options", "Volume", 8);
    profile::Batch batch(path);
    batch.write(section, key, "1");
    batch.write("Options", "Volume", ask.value(2));
    batch.commit();
    profile::Read(path, section, key);
    return 0;
}
