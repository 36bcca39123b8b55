# The front doors: `make run`, `make test` and `make install`. Each installs what it is
# missing first.
BUILD ?= build
PREFIX ?= /usr/local
SERVICES := $(BUILD)/test-services
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build install format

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

# Rewrites the sources as the repository's .clang-format wants them (`make test` checks it).
format:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target format
