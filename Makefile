# The two set-up commands: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 3600
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build deps deps-run configure clean bench fuzz gallery install uninstall format web web-serve test-web bench-web deps-web

# The game and the replay runner; the game is started through the installed game's launcher, so it plays
# in the player's data directory.
run: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vexmoor vexmoor-data vexmoor-replay
	./scripts/run-game.sh $(BUILD)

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

# Every fuzz target for FUZZ_SECONDS each (default an hour) on its corpus; new inputs and findings stay in
# build-fuzz (see scripts/fuzz.sh).
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/fuzz.sh

# Every screen at every gallery window size in one contact sheet, build/gallery.png (a few minutes).
gallery: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target gallery

# Formats every C and C++ source of ours with .clang-format (CI fails on unformatted code).
format: deps
	./scripts/format.sh

deps:
	@./scripts/deps.sh

# The browser build: build-web/ holds plain static files (page, script, module, data packs) for any static
# web host. The data comes from the native build's content generator.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# Debian's emcc needs Debian's node modules when the node on the PATH is another.
web: export NODE_PATH := /usr/share/nodejs
web: deps-web
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vexmoor-content-data
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DVEXMOOR_WEB_DATA=$(abspath $(BUILD))/data
	cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "Vexmoor: http://127.0.0.1:$(WEB_PORT)/"
	cd $(WEB_BUILD) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The browser build's tests in headless Chromium (tests/web/game_test.js).
test-web: web deps-web
	cmake --build $(BUILD) -j $(JOBS) --target vexmoor-verify
	./tests/web/install.sh $(WEB_BUILD)/test-node
	NODE_PATH=$(abspath $(WEB_BUILD))/test-node/node_modules node tests/web/game_test.js $(WEB_BUILD) $(BUILD)

bench-web: web deps-web
	./tests/web/install.sh $(WEB_BUILD)/test-node
	NODE_PATH=$(abspath $(WEB_BUILD))/test-node/node_modules node bench/web/frame_bench.js $(WEB_BUILD)

deps-web:
	@./scripts/deps.sh --web

deps-run:
	@./scripts/deps.sh --run-only

install: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target vexmoor-installable
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Removes exactly what the last install from this build directory wrote (its manifest names every file).
uninstall:
	@./scripts/uninstall.sh $(BUILD)/install_manifest.txt "$(DESTDIR)"

# Saved games live in the player's data directory, not here, so this never touches them.
clean:
	rm -rf $(BUILD)
