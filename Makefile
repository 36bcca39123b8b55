# The front doors: `make run`, `make test`, `make install` and `make package`. Each installs
# what it is missing first.
BUILD ?= build
PREFIX ?= /usr/local
SERVICES := $(BUILD)/test-services
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build install package format tidy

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

# Checks the naming rule (docs/ARCHITECTURE.md "Names") with clang-tidy on every file of src/
# (`make test` checks it too).
tidy:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	scripts/check-names.sh $(BUILD)
