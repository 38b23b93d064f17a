# The two set-up commands: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 3600

.PHONY: run test build deps deps-run configure clean bench fuzz

run: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vexmoor vexmoor-data
	cd $(BUILD) && ./vexmoor

# End-to-end tests drive a real window through a window manager; on a loaded machine a key can be lost
# while the focus is handed over, so a failed test gets one more run (a real fault fails both).
test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ../scripts/with-display.sh ctest --output-on-failure -j $(JOBS) --timeout 300 --repeat until-pass:2

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

bench: build
	cd $(BUILD) && for b in bench_*; do [ -x "$$b" ] && ../scripts/with-display.sh ./$$b; done

# Every fuzz target for FUZZ_SECONDS each (default an hour) on its corpus; new inputs and findings stay in
# build-fuzz (see scripts/fuzz.sh).
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/fuzz.sh

deps:
	@./scripts/deps.sh

deps-run:
	@./scripts/deps.sh --run-only

clean:
	rm -rf $(BUILD)
