# The front door: `make run` starts the window, `make test` runs every test.
# Both install missing Debian packages first.
PRESET ?= default
BUILD_DIR = build/$(PRESET)
PROGRAM = $(BUILD_DIR)/app/quillmoor-shipping-rates

.PHONY: deps configure build run test bench package lint clean

deps:
	@sh cmake/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

run: build
	$(PROGRAM)

test: build
	ctest --preset $(PRESET)

bench: build
	bash bench/run.sh $(BUILD_DIR)

lint: build
	bash cmake/lint.sh $(BUILD_DIR)

package: build
	bash packaging/build-deb.sh $(BUILD_DIR)

clean:
	rm -rf build
