// The built-in synthesizer: rendered offline and measured, then heard through the harness's
// PulseAudio null sink, also after its audio driver was let go for silence.

#include "Harness.h"

#include "platform/audio/OutputLevels.h"
#include "platform/midi/FluidSynthOutput.h"
#include "platform/midi/SoundFontPresets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform;

namespace {

constexpr std::uint32_t NoteOn60 = 0x7F3C90; // full velocity, so levels are easy to compare
constexpr std::uint32_t NoteOff60 = 0x003C80;

struct Peaks {
    float left = 0;
    float right = 0;
};

// Renders ms of audio offline and returns each side's peak.
Peaks renderPeaks(FluidSynthOutput& synth, int ms) {
    constexpr int Block = 256;
    std::vector<float> left(Block), right(Block);
    Peaks peaks;
    for (int done = 0; done < synth.sampleRate() * ms / 1000; done += Block) {
        synth.render(left.data(), right.data(), Block);
        for (int i = 0; i < Block; ++i) {
            peaks.left = std::max(peaks.left, std::fabs(left[i]));
            peaks.right = std::max(peaks.right, std::fabs(right[i]));
        }
    }
    return peaks;
}

// Levels are measured on one SoundFont, whichever the system chose as its default.
const QString TimGM6mb = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

FluidSynthOutput::Options offlineOptions(OutputLevels* levels = nullptr, int parts = 1) {
    FluidSynthOutput::Options options;
    options.soundFont = TimGM6mb;
    options.offline = true;
    options.levels = levels;
    options.parts = parts;
    return options;
}

std::unique_ptr<FluidSynthOutput> offlineSynth(OutputLevels* levels = nullptr) {
    return FluidSynthOutput::create(offlineOptions(levels));
}

} // namespace

class TestFluidSynth : public QObject {
    Q_OBJECT

private slots:
    void defaultSoundFontIsInstalled();
    void rendersANoteOffline();
    void levelsScaleEachSide_data();
    void levelsScaleEachSide();
    void missingSoundFontFails_data();
    void missingSoundFontFails();
    void heardAgainAfterTheDriverWasLetGo();
    void sharedSynthGivesEachPartItsChannels();
    void partsHaveTheirDrumChannel();
    void fullChordDoesNotClip();
    void presetsThatSendToTheChorus_data();
    void presetsThatSendToTheChorus();
    void chorusWhenSentSoundsTheSame_data();
    void chorusWhenSentSoundsTheSame();
    void brokenPresetDataIsUnknown_data();
    void brokenPresetDataIsUnknown();
};

void TestFluidSynth::defaultSoundFontIsInstalled() {
    const QString soundFont = FluidSynthOutput::defaultSoundFont();
    QVERIFY2(!soundFont.isEmpty(), "no default-GM.sf2 or TimGM6mb.sf2 (timgm6mb-soundfont)");
    QVERIFY(soundFont.endsWith("default-GM.sf2") || soundFont.endsWith("TimGM6mb.sf2"));
}

void TestFluidSynth::rendersANoteOffline() {
    auto synth = offlineSynth();
    QVERIFY(synth);
    QCOMPARE(renderPeaks(*synth, 100).left, 0.0f); // silence before any note

    synth->send(NoteOn60);
    const Peaks sounding = renderPeaks(*synth, 300);
    QVERIFY2(sounding.left > 0.01f && sounding.right > 0.01f,
             qPrintable(QString("%1 %2").arg(sounding.left).arg(sounding.right)));
    QVERIFY2(sounding.left < 1.0f, "a single note clips");

    synth->send(NoteOff60);
    renderPeaks(*synth, 3000); // the release and the reverb tail
    QCOMPARE(renderPeaks(*synth, 100).left, 0.0f);
}

void TestFluidSynth::levelsScaleEachSide_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("both off") << 0 << 0;
    QTest::newRow("left only") << 65535 << 0;
    QTest::newRow("right at a quarter") << 0 << 16384;
    QTest::newRow("half and full") << 32768 << 65535;
}

void TestFluidSynth::levelsScaleEachSide() {
    QFETCH(int, left);
    QFETCH(int, right);
    auto reference = offlineSynth();
    OutputLevels levels;
    levels.set(std::uint16_t(left), std::uint16_t(right));
    auto scaled = offlineSynth(&levels);
    QVERIFY(reference && scaled);

    reference->send(NoteOn60);
    scaled->send(NoteOn60);
    const Peaks full = renderPeaks(*reference, 300);
    const Peaks got = renderPeaks(*scaled, 300);
    // The same note rendered twice is the same audio, so the peaks scale exactly.
    QVERIFY(std::fabs(got.left - full.left * float(left) / 65535) < 1e-4f);
    QVERIFY(std::fabs(got.right - full.right * float(right) / 65535) < 1e-4f);
}

void TestFluidSynth::missingSoundFontFails_data() {
    QTest::addColumn<QString>("soundFont");
    QTest::addColumn<bool>("offline");
    QTest::newRow("no such file") << "/nonexistent/melotrix-test.sf2" << true;
    QTest::newRow("not a SoundFont") << QFINDTESTDATA("tst_fluidsynth.cpp") << true;
    QTest::newRow("no such file, with audio") << "/nonexistent/melotrix-test.sf2" << false;
}

void TestFluidSynth::missingSoundFontFails() {
    QFETCH(QString, soundFont);
    QFETCH(bool, offline);
    FluidSynthOutput::Options options;
    options.soundFont = soundFont;
    options.offline = offline;
    QVERIFY(!FluidSynthOutput::create(options));
}

void TestFluidSynth::heardAgainAfterTheDriverWasLetGo() {
    HARNESS_REQUIRE("PULSE_SERVER");
    FluidSynthOutput::Options options;
    options.audioDriver = "pulseaudio";
    options.idleReleaseMs = 200;
    auto synth = FluidSynthOutput::create(options);
    QVERIFY(synth);
    QCOMPARE(synth->audioDriver(), QString("pulseaudio"));
    QVERIFY(synth->bufferMs() > 0 && synth->bufferMs() <= 6);

    QTRY_VERIFY_WITH_TIMEOUT(!synth->audioRunning(), 10000);
    synth->send(0x0010C0); // a sustained organ
    synth->send(NoteOn60);
    QTRY_VERIFY_WITH_TIMEOUT(synth->audioRunning(), 10000);

    harness::Recorder recorder(QCoreApplication::applicationPid());
    QVERIFY2(recorder.start(), qPrintable(recorder.error()));
    recorder.recordFor(1000);
    const harness::Level level = recorder.stop();
    synth->send(NoteOff60);
    QVERIFY2(level.peak > 0.01, qPrintable(QString::number(level.peak)));
}

void TestFluidSynth::sharedSynthGivesEachPartItsChannels() {
    SharedSynth share;
    auto keyboard = share.acquire(offlineOptions(nullptr, SharedSynth::Parts));
    auto jukebox = share.acquire(offlineOptions(nullptr, SharedSynth::Parts));
    QVERIFY(keyboard);
    QCOMPARE(jukebox.get(), keyboard.get()); // one synth, one SoundFont loaded

    jukebox->send(0x0013C0, 1); // an organ sounds as long as it is held
    jukebox->send(NoteOn60, 1);
    QVERIFY(renderPeaks(*keyboard, 200).left > 0.01f);
    keyboard->resetPart(0); // the keyboard's close leaves the jukebox's note alone
    QVERIFY(renderPeaks(*keyboard, 200).left > 0.01f);
    keyboard->send(0x7F78B0, 0); // all sound off on the keyboard's channel 1 only
    QVERIFY(renderPeaks(*keyboard, 200).left > 0.01f);
    jukebox->resetPart(1);
    renderPeaks(*keyboard, 2000); // the reverb tail
    QCOMPARE(renderPeaks(*keyboard, 100).left, 0.0f);

    // A part's reset leaves it as a fresh synth's: the organ is gone, the piano is back.
    auto fresh = FluidSynthOutput::create(offlineOptions(nullptr, SharedSynth::Parts));
    QVERIFY(fresh);
    keyboard->send(NoteOn60, 1);
    fresh->send(NoteOn60, 1);
    QCOMPARE(renderPeaks(*keyboard, 300).left, renderPeaks(*fresh, 300).left);
}

void TestFluidSynth::partsHaveTheirDrumChannel() {
    // A snare on channel 10 of each part sounds the same, and differs from a piano note.
    constexpr std::uint32_t Snare = 0x7F2699;
    auto first = FluidSynthOutput::create(offlineOptions(nullptr, SharedSynth::Parts));
    auto second = FluidSynthOutput::create(offlineOptions(nullptr, SharedSynth::Parts));
    auto melodic = FluidSynthOutput::create(offlineOptions(nullptr, SharedSynth::Parts));
    QVERIFY(first && second && melodic);
    first->send(Snare, 0);
    second->send(Snare, 1);
    melodic->send(0x7F2690, 1); // the same note on the part's first, melodic channel
    const float drum = renderPeaks(*first, 300).left;
    QVERIFY(drum > 0.01f);
    QCOMPARE(renderPeaks(*second, 300).left, drum);
    QVERIFY(renderPeaks(*melodic, 300).left != drum);
}

void TestFluidSynth::fullChordDoesNotClip() {
    auto synth = offlineSynth();
    QVERIFY(synth);
    for (int note : {48, 52, 55, 60, 64, 67, 72, 76, 79, 84}) // ten fingers on the piano
        synth->send(0x7F0090u | std::uint32_t(note) << 8);
    const Peaks peaks = renderPeaks(*synth, 1000);
    QVERIFY2(peaks.left < 1.0f && peaks.right < 1.0f,
             qPrintable(QString("%1 %2").arg(peaks.left).arg(peaks.right)));
}

// The system's SoundFonts, as their makers wrote them; FluidR3 where it is installed.
void TestFluidSynth::presetsThatSendToTheChorus_data() {
    QTest::addColumn<QString>("soundFont");
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("program");
    QTest::addColumn<bool>("sends");
    QTest::newRow("TimGM6mb piano") << TimGM6mb << 0 << 0 << false;
    QTest::newRow("TimGM6mb standard kit") << TimGM6mb << 128 << 0 << false;
    QTest::newRow("TimGM6mb strings") << TimGM6mb << 0 << 48 << true;
    const QString fluidR3 = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    if (!QFile::exists(fluidR3)) return;
    QTest::newRow("FluidR3 piano") << fluidR3 << 0 << 0 << false;
    QTest::newRow("FluidR3 drawbar organ") << fluidR3 << 0 << 16 << true;
}

void TestFluidSynth::presetsThatSendToTheChorus() {
    QFETCH(QString, soundFont);
    QFETCH(int, bank);
    QFETCH(int, program);
    QFETCH(bool, sends);
    const std::optional<QSet<int>> presets = ChorusPresets(soundFont);
    QVERIFY(presets);
    QCOMPARE(presets->contains(PresetKey(bank, program)), sends);
}

// Off until a sound sends to it, the chorus changes no sample: the same messages rendered with
// the chorus on from the start. (Turned on later, its sweep starts where it was turned on.)
void TestFluidSynth::chorusWhenSentSoundsTheSame_data() {
    QTest::addColumn<QList<std::uint32_t>>("messages");
    QTest::newRow("piano") << QList<std::uint32_t>{NoteOn60};
    QTest::newRow("strings") << QList<std::uint32_t>{0x0030C0, 0x7F4090};
    QTest::newRow("a chorus level") << QList<std::uint32_t>{0x405DB0, NoteOn60};
}

void TestFluidSynth::chorusWhenSentSoundsTheSame() {
    QFETCH(QList<std::uint32_t>, messages);
    FluidSynthOutput::Options always = offlineOptions();
    always.chorusWhenSent = false;
    auto reference = FluidSynthOutput::create(always);
    auto gated = offlineSynth();
    QVERIFY(reference && gated);
    constexpr int Block = 256;
    std::vector<float> refLeft(Block), refRight(Block), left(Block), right(Block);
    float loudest = 0;
    for (int block = 0; block < 200; ++block) {
        if (block % 50 == 0 && block / 50 < messages.size()) {
            reference->send(messages[block / 50]);
            gated->send(messages[block / 50]);
        }
        reference->render(refLeft.data(), refRight.data(), Block);
        gated->render(left.data(), right.data(), Block);
        QVERIFY2(left == refLeft && right == refRight, qPrintable(QString::number(block)));
        for (float sample : left)
            loudest = std::max(loudest, std::fabs(sample));
    }
    QVERIFY(loudest > 0.01f);
}

// Preset data that does not hold together is not guessed at: the synth keeps its chorus.
void TestFluidSynth::brokenPresetDataIsUnknown_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("keep"); // bytes of the file kept; -1: all
    QTest::newRow("cut in the samples") << QByteArray() << QByteArray() << 4096;
    QTest::newRow("cut in the preset data") << QByteArray() << QByteArray() << -2000;
    QTest::newRow("no preset list") << QByteArray("pdta") << QByteArray("xxxx") << -1;
    QTest::newRow("bags beyond their table") << QByteArray("pbag") << QByteArray("PBAG") << -1;
}

void TestFluidSynth::brokenPresetDataIsUnknown() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, keep);
    QFile original(TimGM6mb);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    if (!from.isEmpty()) bytes.replace(bytes.lastIndexOf(from), from.size(), to);
    if (keep >= 0) bytes.truncate(keep);
    if (keep < -1) bytes.chop(-keep);
    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.sf2"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write(bytes) == bytes.size());
    broken.close();
    QVERIFY(!ChorusPresets(broken.fileName()));
}

QTEST_GUILESS_MAIN(TestFluidSynth)
#include "tst_fluidsynth.moc"
