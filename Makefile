BUILD ?= build
JOBS ?= $(shell nproc)
# ccache then shares objects between checkouts in different folders.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps configure build test run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@scripts/run-demo $(BUILD) $(BUILD)/demo-tour

clean:
	rm -rf $(BUILD)
