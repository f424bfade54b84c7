# Thin front for CMake: `make run` and `make test` do everything on a fresh Debian 12 machine.
BUILD  ?= build
JOBS   ?= $(shell nproc)
PREFIX ?= /usr/local

# The build below runs make again through CMake; without this every level announces its directory.
MAKEFLAGS += --no-print-directory

CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

# make test also runs the whole suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and each libFuzzer target for FUZZ_SECONDS from its seed corpus, each in a build folder of its own.
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_CC        ?= clang-16
FUZZ_CXX       ?= clang++-16
# The sanitized run leaves out tests with these ctest labels: no-native-code, tests that run none of our
# native code (a browser's, for instance); no-sanitize, tests that cannot work under the sanitizers'
# runtime (they make system calls fail, and the runtime makes some of them itself).
SANITIZE_SKIP_LABELS = no-native-code|no-sanitize
# One suppression only, for a leak inside libdbus (tests/sanitize/lsan.supp); every other report fails.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

.PHONY: all deps test-deps web-deps deb-deps configure test-configure build test test-sanitize test-fuzz run web web-run bench install deb dist clean

all: build

# What building and running need; the tests and benchmarks need more (scripts/deps --test).
deps:
	@scripts/deps

test-deps:
	@scripts/deps --test

web-deps:
	@scripts/deps --web

deb-deps:
	@scripts/deps --deb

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
	@$(MAKE) test-sanitize test-fuzz

# The whole suite, system tests included, with every fault the sanitizers find ending its test.
test-sanitize: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIX_BUILD_TESTS=ON \
	  -DTALLIX_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) -LE '$(SANITIZE_SKIP_LABELS)'

# Each fuzz target for FUZZ_SECONDS (they run side by side); only the fuzz targets are built there.
test-fuzz: test-deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLIX_BUILD_TESTS=ON -DTALLIX_FUZZ=ON \
	  -DTALLIX_FUZZ_SECONDS=$(FUZZ_SECONDS) -DCMAKE_C_COMPILER=$(FUZZ_CC) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_parse_entry fuzz_key_sequence fuzz_refresh fuzz_state_text \
	  fuzz_module_formats
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz-run

# Only the desktop program, so that the first start waits for nothing else.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tallix
	@$(BUILD)/app/tallix

# The web page as a folder of static files in build-web/ (the program for WebAssembly, its page, modules,
# manifest, service worker and icons), every file but index.html and sw.js named by its content's hash,
# with Brotli and gzip copies; web-run serves it on 127.0.0.1 (WEB_PORT, default 8000) as a host should:
# the compressed copies when the browser takes them, hashed files cached for good, the rest revalidated.
WEB_DIR  ?= build-web
WEB_PORT ?= 8000

web: web-deps
	@$(CMAKE_CONFIGURE) -DTALLIX_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tallix_web
	@rm -rf $(WEB_DIR) && cp -r $(BUILD)/web $(WEB_DIR)
	@echo "The page is in $(WEB_DIR)/ ($$(du -k $(WEB_DIR)/tallix.*.wasm | cut -f1) KB of WebAssembly," \
	  "$$(du -k $(WEB_DIR)/tallix.*.wasm.br | cut -f1) KB as Brotli)"

web-run: web
	@node scripts/serve-web.mjs $(WEB_DIR) $(WEB_PORT)

# The performance table (bench/README.md): builds only what it measures, then runs it. Never part of test.
bench: test-configure
	@cmake --build $(BUILD) -j $(JOBS) --target tallix_bench tallix tallix_web web_test_modules
	@$(BUILD)/bench/tallix_bench

install: build
	@cmake --install $(BUILD)

# The Debian packages tallix and tallix-headless, built by dpkg-buildpackage from a clean copy of the tree
# in DEB_DIR (scripts/deb); install them with apt install ./$(DEB_DIR)/tallix_*.deb.
DEB_DIR  ?= build-deb
DIST_DIR ?= .

deb: deb-deps
	@scripts/deb $(DEB_DIR) >/dev/null
	@ls $(DEB_DIR)/tallix_*.deb $(DEB_DIR)/tallix-headless_*.deb

# The release tarball tallix-VERSION.tar.gz of the committed tree (git archive, no build products).
dist:
	@scripts/dist $(DIST_DIR)

clean:
	rm -rf $(BUILD) $(WEB_DIR) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(DEB_DIR)
