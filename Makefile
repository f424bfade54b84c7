# Thin front for CMake: `make run` and `make test` do everything on a fresh Debian 12 machine.
BUILD  ?= build
JOBS   ?= $(shell nproc)
PREFIX ?= /usr/local

# The build below runs make again through CMake; without this every level announces its directory.
MAKEFLAGS += --no-print-directory

CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: all deps test-deps web-deps configure test-configure build test run web web-run bench install clean

all: build

# What building and running need; the tests and benchmarks need more (scripts/deps --test).
deps:
	@scripts/deps

test-deps:
	@scripts/deps --test

web-deps:
	@scripts/deps --web

# The program alone: run and install neither need nor wait for the tests. Each configure names
# TALLIX_BUILD_TESTS, so the one build folder switches between the two without going stale.
configure: deps
	@$(CMAKE_CONFIGURE) -DTALLIX_BUILD_TESTS=OFF >/dev/null

test-configure: test-deps
	@$(CMAKE_CONFIGURE) -DTALLIX_BUILD_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: test-configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the desktop program, so that the first start waits for nothing else.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tallix
	@$(BUILD)/app/tallix

# The web page as a folder of static files in build-web/ (the program for WebAssembly, its page, module,
# manifest, service worker and icons); web-run serves it on 127.0.0.1 (WEB_PORT, default 8000).
WEB_DIR  ?= build-web
WEB_PORT ?= 8000

web: web-deps
	@$(CMAKE_CONFIGURE) -DTALLIX_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tallix_web
	@rm -rf $(WEB_DIR) && cp -r $(BUILD)/web $(WEB_DIR)
	@echo "The page is in $(WEB_DIR)/ ($$(du -k $(WEB_DIR)/tallix.wasm | cut -f1) KB of WebAssembly)"

web-run: web
	@node scripts/serve-web.mjs $(WEB_DIR) $(WEB_PORT)

# The performance table (bench/README.md): builds only what it measures, then runs it. Never part of test.
bench: test-configure
	@cmake --build $(BUILD) -j $(JOBS) --target tallix_bench tallix
	@$(BUILD)/bench/tallix_bench

install: build
	@cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(WEB_DIR)
