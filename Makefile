# The front doors: `make run`, `make test`, `make install` and `make package`. Each installs
# what it is missing first.
BUILD ?= build
PREFIX ?= /usr/local
SERVICES := $(BUILD)/test-services
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build install package format tidy fuzz

# Only the program: the tests and benchmarks wait for `make test`.
run:
	scripts/install-deps.sh
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target melotrix
	$(BUILD)/melotrix

test:
	scripts/install-deps.sh --test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)
	scripts/run-tests.sh $(BUILD)

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

# Installs the program, its readme, desktop entry, icons and man page under $(PREFIX)
# (DESTDIR is honoured, as packagers expect).
install:
	scripts/install-deps.sh
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD)
	cmake --install $(BUILD) --prefix $(PREFIX)

# Writes the Debian package $(BUILD)/melotrix_<version>_<architecture>.deb (only the program is
# built for it); `sudo apt install ./$(BUILD)/melotrix_*.deb` installs it with its dependencies.
package:
	scripts/install-deps.sh --package
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target melotrix
	cd $(BUILD) && cpack

# Rewrites the sources as the repository's .clang-format wants them (`make test` checks it).
format:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target format

# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# in $(FUZZ_BUILD) and runs each for $(FUZZ_SECONDS) seconds from its seed corpus (README,
# "Fuzzing"). `make test` runs the same targets over their corpus and kept crash inputs.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?= midifile midiin riff soundfont settings soundfile wavedevice cuesheet cdimage
fuzz:
	scripts/install-deps.sh --fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DMELOTRIX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzz_targets
	scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Checks the naming rule (docs/ARCHITECTURE.md "Names") with clang-tidy on every file of src/
# (`make test` checks it too).
tidy:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	scripts/check-names.sh $(BUILD)
