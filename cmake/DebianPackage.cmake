# `make package`: a Debian package of what `cmake --install` puts in place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melotrix)
set(CPACK_PACKAGE_VENDOR "The Melotrix developers")
set(CPACK_PACKAGE_CONTACT "The Melotrix developers <melotrix@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories as Debian has them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "49-key MIDI keyboard toy played with the computer keys")
# The long description in lines of at most 80 characters, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Melotrix is a small desktop music toy: one skinned window with a playable
49-key keyboard that sounds at once through its built-in FluidSynth
synthesizer, or drives the MIDI ports of the system (ALSA sequencer, JACK).

It plays by key position whatever the keyboard layout, or with the mouse and
fifteen chord types; it has a metronome, a jukebox for the MIDI, WAVE and AVI
files of a folder, and an audio-CD player for drives and CD images.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # melotrix_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/melotrix/melotrix)
# The libraries the program links come from dpkg-shlibdeps. Besides them the built-in synth
# needs a General MIDI SoundFont (any package of the virtual sf2-soundfont-gm installs
# default-GM.sf2; the small TimGM6mb first) and the texts their Latin face.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | sf2-soundfont-gm, fonts-liberation2")
# The video player's pipeline is built of GStreamer's base elements (decodebin, videoconvert).
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", gstreamer1.0-plugins-base")
# An audio server for the synth (it falls back to ALSA), GStreamer's AVI demuxer and decoders
# for the jukebox's videos, xdg-open for the readme (F1), and a face for the Korean words of the
# chord tips: NanumGothic, or the 1.5 MB Lexi Gulim (without either the tips' Latin text stays,
# the Korean words in whatever Hangul face the system has).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "pulseaudio | pipewire-pulse, gstreamer1.0-plugins-good, gstreamer1.0-libav, xdg-utils, \
fonts-nanum | fonts-lexi-gulim")
# A JACK server for JACK MIDI ports, and the larger, fuller SoundFont.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack, fluid-soundfont-gm")
include(CPack)
