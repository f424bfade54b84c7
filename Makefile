# Thin front for CMake: `make run` and `make test` do everything on a fresh Debian 12 machine.
BUILD  ?= build
JOBS   ?= $(shell nproc)
PREFIX ?= /usr/local

# The build below runs make again through CMake; without this every level announces its directory.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test run install clean

all: build

deps:
	@scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the program itself, so that the first start does not wait for every test to compile.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tallix
	@$(BUILD)/app/tallix

install: build
	@cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
