# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# The front door: `make run` builds and starts the window, `make test` runs
# every test. Each installs the Debian packages it needs first, and no more.
PRESET ?= default
BUILD_DIR = build/$(PRESET)
# The core preset builds without Qt and needs only the compiler and GoogleTest;
# the Windows presets (windows, windows-core) need MinGW-w64 and Wine instead.
WINDOWS = $(filter windows windows-core,$(PRESET))
DEPS = $(if $(WINDOWS),windows,$(if $(filter core,$(PRESET)),core,all))
# The Debian release test-fresh makes a root of: bookworm (12), trixie (13), testing or sid.
SUITE ?= trixie
# What test-fresh runs there, make commands separated by ';' ("test;test PRESET=asan"),
# and, where set, the user it makes there to run them as, with sudo for apt-get alone.
FRESH_MAKE ?= test
FRESH_USER ?=

.PHONY: deps deps-run deps-package configure build run test test-fresh ci bench bench-page package lint windows clean

deps-run:
	@sh cmake/install-deps.sh run

deps:
	@sh cmake/install-deps.sh $(DEPS)

deps-package:
	@sh cmake/install-deps.sh package

run: deps-run
	cmake --preset release
	cmake --build --preset release
	build/release/app/quillmoor-shipping-rates

# Qt and GoogleTest for Windows are built once into a cache outside the tree.
configure: deps
	$(if $(WINDOWS),sh cmake/windows/configure.sh $(PRESET),cmake --preset $(PRESET))

build: configure
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

# `make test` on a fresh Debian root made for the run and removed after (root only).
test-fresh:
	@sh cmake/install-deps.sh fresh
	IFS=';' && bash cmake/test-fresh.sh $(if $(FRESH_USER),--user '$(FRESH_USER)') $(SUITE) $$(printf %s '$(FRESH_MAKE)')

# What CI runs on a clean clone.
ci:
	bash .ci/run

# The benchmarks build in build/bench of their own, never in build/default.
bench: deps
	cmake --preset bench
	cmake --build --preset bench
	bash bench/run.sh build/bench

# Measures again and writes the figures table of docs/performance.md.
bench-page: bench
	bash bench/figures-table.sh build/bench/bench-results.txt docs/performance.md

# The Windows-only sources too where the Windows build is there (make windows).
lint: build
	bash cmake/lint.sh $(BUILD_DIR) build/windows

# A build of its own without the tests, so that it needs none of their tools.
package: deps-package
	cmake --preset package
	cmake --build --preset package
	bash packaging/build-deb.sh build/package

# The program for 64-bit Windows: its self-contained folder, a .zip of it and
# the installer in build/windows/dist (its tests: make test PRESET=windows).
windows:
	$(MAKE) build PRESET=windows
	bash cmake/windows/package.sh build/windows

clean:
	rm -rf build
