// A Standard MIDI File through the reader the jukebox checks files with, events collected.

#include "FuzzInput.h"
#include "platform/midi/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<platform::MidiFileEvent> events;
    const platform::MidiFileInfo info = platform::ReadMidiFile(bytes, &events);
    // A file that reads is written back as the recorder would write its events.
    if (info.ok && info.division > 0) platform::WriteMidiFile(info.division, events);
    return 0;
}
