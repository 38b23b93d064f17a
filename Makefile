# The two set-up commands: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps deps-run configure clean bench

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
	cd $(BUILD) && for b in bench_*; do [ -x "$$b" ] && VEXMOOR_SCREEN=1920x1200x24 ../scripts/with-display.sh ./$$b; done

deps:
	@./scripts/deps.sh

deps-run:
	@./scripts/deps.sh --run-only

clean:
	rm -rf $(BUILD)
