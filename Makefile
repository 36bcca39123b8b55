# The two front doors: `make run` and `make test`. Each installs what it is missing first.
BUILD ?= build
SERVICES := $(BUILD)/test-services
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build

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
