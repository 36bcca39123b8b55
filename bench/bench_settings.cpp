// The start's read of the settings: every key of the window and the jukebox, as LoadSettings
// reads them, from a file of a few lines and from one of 1 MB (the largest that is read) whose
// values are all bad, so each key's failure repairs the file; the repair would make the file
// larger than is read, so it cannot be written and the file stays as it was.

#include "app/MainSettings.h"
#include "app/modGeneral.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void LoadFrom(benchmark::State& state, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Melotrix.ini");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    // As at a start: the file was written a while before (a file of this very second is
    // compared byte by byte at each read).
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(before, QFileDevice::FileModificationTime);
    f.close();
    for (auto _ : state) {
        MainSettings s;
        modGeneral::LoadSettings(file, s);
        benchmark::DoNotOptimize(s);
    }
}

void BM_SettingsSmall(benchmark::State& state) {
    LoadFrom(state, "[Melotrix]\nOnTop=True\nLeft=10\nTop=20\nKeyUse=True\nTempo=120\nTime=4\n"
                    "[Jukebox]\nAutoplay=False\nRepeat=False\nRandom=False\n");
}
BENCHMARK(BM_SettingsSmall)->Unit(benchmark::kMillisecond);

void BM_SettingsOneMegabyte(benchmark::State& state) {
    QByteArray bytes = "[Melotrix]\nOnTop=x\nLeft=x\nTop=x\nKeyUse=x\nTempo=x\nTime=x\n"
                       "[Jukebox]\nAutoplay=x\nRepeat=x\nRandom=x\n[Filler]\n";
    for (int i = 0; bytes.size() < 1024 * 1024 - 64; ++i)
        bytes += "Key" + QByteArray::number(i) + "=a value of some length\n";
    bytes += QByteArray(1024 * 1024 - 8 - bytes.size(), ';');
    LoadFrom(state, bytes);
}
BENCHMARK(BM_SettingsOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
