// The media layer without its services: the command words, the MIDI file check, the RIFF
// header check, the backend table, and the contract against the double.

#include "MediaContract.h"
#include "MediaDoubles.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/QtMediaDevice.h"
#include "platform/midi/MidiFile.h"

#include <QTemporaryDir>
#include <QTest>

using platform::MediaCommand;

// Feeds literal strings and hand-built byte arrays to the parsers of the media layer, so nothing
// here reads a file or makes a sound. Qt Test pairs each slot with the slot of the same name
// ending in _data, which fills a table, and then calls the slot once for each row. The two slots
// without a table look up backends by type name and run the shared contract on a fake device whose
// clock the test moves. The slots share no state, so a row can be added or run by itself.
class tst_MediaDevice : public QObject {
    Q_OBJECT
private slots:
    void commandWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("verb");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("wait");
        QTest::addColumn<QString>("alias");
        using V = MediaCommand::Verb;
        // The verb goes through the table as an int, which Qt Test can store and print without
        // registering the enum as a metatype.
        QTest::newRow("play") << "play Mid7" << true << int(V::Play) << 0.0 << false << "Mid7";
        // The verb and the wait word match in any case, while the alias comes back as typed:
        // "mid7" here, "Mid7" in the row above.
        QTest::newRow("any case") << "PLAY mid7 WAIT" << true << int(V::Play) << 0.0 << true
                                  << "mid7";
        QTest::newRow("pause") << "Pause wav3" << true << int(V::Pause) << 0.0 << false << "wav3";
        QTest::newRow("stop bare") << "stop" << true << int(V::Stop) << 0.0 << false << "";
        QTest::newRow("close") << "close avi0" << true << int(V::Close) << 0.0 << false << "avi0";
        QTest::newRow("seek") << "Seek Mid7 to 1.5" << true << int(V::Seek) << 1.5 << false
                              << "Mid7";
        QTest::newRow("seek alias last")
            << "seek to 500 Mid7" << true << int(V::Seek) << 500.0 << false << "Mid7";
        // Refused rows still need a value for each column, but the test returns before it fetches
        // the zeros and the empty alias.
        QTest::newRow("seek without to") << "seek Mid7" << false << 0 << 0.0 << false << "";
        QTest::newRow("seek to words") << "seek Mid7 to end" << false << 0 << 0.0 << false << "";
        QTest::newRow("to on play") << "play Mid7 to 5" << false << 0 << 0.0 << false << "";
        QTest::newRow("two aliases") << "play a b" << false << 0 << 0.0 << false << "";
        QTest::newRow("unknown") << "record Mid7" << false << 0 << 0.0 << false << "";
        QTest::newRow("shell text") << "play; rm -rf ~" << false << 0 << 0.0 << false << "";
        QTest::newRow("empty") << "   " << false << 0 << 0.0 << false << "";
        // QString's own number conversion accepts "nan", so a successful conversion is not enough
        // to accept a position.
        QTest::newRow("not a number") << "seek a to nan" << false << 0 << 0.0 << false << "";
    }
    void commandWords() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto command = platform::ParseMediaCommand(text);
        // On a mismatch QCOMPARE leaves the function, so the dereferences below run only when
        // there is a command.
        QCOMPARE(command.has_value(), accepted);
        if (!accepted) return;
        QFETCH(int, verb);
        QFETCH(double, position);
        QFETCH(bool, wait);
        QFETCH(QString, alias);
        QCOMPARE(int(command->verb), verb);
        QCOMPARE(command->position, position);
        QCOMPARE(command->wait, wait);
        QCOMPARE(command->alias, alias);
    }

    void midiFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("error");
        // Each note is key, start and length in ticks; the last one starts at 96 and lasts 192,
        // hence the 288 expected below.
        const QByteArray good = doubles::MidiFileBytes({{60, 0, 96}, {64, 96, 192}});
        QTest::newRow("good") << good << 288 << "";
        QByteArray twoTracks = good;
        twoTracks[11] = 2; // a second track, longer than the first
        // The first 14 bytes are the file header, dropped here so that only the track chunk is
        // appended. Its note ends at 400 + 100 = 500, past the first track's 288, and the longest
        // track gives the file's length.
        const QByteArray second = doubles::MidiFileBytes({{67, 400, 100}}).mid(14);
        // The explicit count of 10 covers the name, the four length bytes and two bytes of data;
        // without it the append would stop at the first zero byte.
        twoTracks.append("JUNK\x00\x00\x00\x02xy", 10).append(second);
        QTest::newRow("two tracks, a foreign chunk") << twoTracks << 500 << "";
        QTest::newRow("empty") << QByteArray() << 0 << "the file is empty";
        QTest::newRow("header cut") << good.left(10) << 0 << "the file is truncated";
        // Here bytes of the events themselves are gone, unlike the row below, where only the
        // stated length is wrong and the file still reads as 288 ticks.
        QTest::newRow("track cut") << good.left(good.size() - 6) << 0 << "the file is truncated";
        QByteArray longLast = good;
        longLast[18] = char(0x7F); // the only track's length runs far past the end of the file
        QTest::newRow("last track's length past the end") << longLast << 288 << "";
        QByteArray longFirst = twoTracks;
        longFirst[18] = char(0x7F); // not the last: its length decides where the next begins
        QTest::newRow("first track's length past the end")
            << longFirst << 0 << "the file is truncated";
        QTest::newRow("random") << QByteArray("\x12\x9a\xff\x00garbage-bytes-here", 21) << 0
                                << "the file is not a MIDI sequence";
        QTest::newRow("a wave") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << 0
                                << "the file is not a MIDI sequence";
        QByteArray smpte = good;
        // This is the high byte of the time division; its top bit marks SMPTE time instead of
        // ticks per quarter note.
        smpte[12] = char(0xE7);
        QTest::newRow("SMPTE time")
            << smpte << 0 << "the file counts time in SMPTE frames, which does not play";
        QByteArray noTracks = good;
        noTracks[11] = 0;
        QTest::newRow("no tracks") << noTracks << 0 << "the file holds no tracks";
        QByteArray damaged = good;
        damaged[23] = 0x05; // the first status byte becomes a data byte with no running status
        QTest::newRow("damaged event") << damaged << 0 << "a track of the file is damaged";
    }
    void midiFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QFETCH(QString, error);
        const platform::MidiFileInfo info = platform::ReadMidiFile(bytes);
        QCOMPARE(info.error, error);
        // ok and the error text must agree: a file is good exactly when the text is empty.
        QCOMPARE(info.ok, error.isEmpty());
        QCOMPARE(info.lengthTicks, length);
    }

    void riffHeader_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("error");
        // The size field is little-endian 0x24 = 36 and leaves out the first 8 bytes, so the whole
        // file is 36 + 8 = 44 bytes.
        const QByteArray wave("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
        QTest::newRow("wave") << wave << qint64(44) << QByteArray("WAVE") << "";
        // At 30 of 44 bytes a wave is still accepted, while the video row with the same numbers is
        // refused as truncated.
        QTest::newRow("wave cut") << wave << qint64(30) << QByteArray("WAVE") << "";
        // The literal is split because a hex escape takes in every hex digit after it, and the A
        // of AVI is one.
        const QByteArray video("RIFF\x24\x00\x00\x00"
                               "AVI LIST",
                               16);
        QTest::newRow("video cut")
            << video << qint64(30) << QByteArray("AVI ") << "the file is truncated";
        QTest::newRow("empty") << QByteArray() << qint64(0) << QByteArray("WAVE")
                               << "the file is empty";
        QTest::newRow("wave as video")
            << wave << qint64(44) << QByteArray("AVI ") << "the file is not an AVI video";
        QTest::newRow("midi as wave")
            << QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) << qint64(14)
            << QByteArray("WAVE") << "the file is not a wave sound";
    }
    void riffHeader() {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(QByteArray, kind);
        QFETCH(QString, error);
        QCOMPARE(platform::ReadRiffHeader(head, size, kind.constData()).error, error);
    }

    // Every type the control asks for has a backend, found without regard to case.
    void backendTable() {
        QStringList types;
        for (const platform::MediaBackendEntry& entry : platform::MediaBackends())
            types << entry.type;
        // The order is compared too, so reordering the table fails here. The outer parentheses
        // keep the macro from splitting the list at its commas.
        QCOMPARE(types, (QStringList{"Sequencer", "WaveAudio", "AviVideo"}));
        auto devices = platform::CreateSystemMediaDevices({});
        // The devices are only created and dropped at once, never opened, so no file is needed.
        QVERIFY(devices->create("wavEaudio"));
        QVERIFY(devices->create("AviVideo"));
        QVERIFY(!devices->create("CDAudio"));
    }

    void contractOfTheDouble() {
        doubles::MediaFake fake;
        // The name and length must match the case below; 384 units at 192 a second make two
        // seconds.
        fake.lengths["song.mid"] = 384;
        contract::MediaCase c;
        c.make = [&] { return fake.create("Sequencer"); };
        c.file = "song.mid";
        c.length = 384;
        c.unitsPerSecond = 192;
        // Moves the fake's clock instead of waiting: 500 ms becomes 96 units. Dividing by 1000.0
        // keeps fractions, so 10 ms gives 1.92 and not 1.
        c.letPlay = [&](int ms) { fake.advance(ms * 192 / 1000.0); };
        contract::RunMediaContract(c);
    }
};

QTEST_GUILESS_MAIN(tst_MediaDevice)
#include "tst_mediadevice.moc"
