BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
# The test binaries built and run under ThreadSanitizer.
TSAN_SUITES ?= render_tests media_tests demo_server_tests
# The sanitizer build's compilers (clang, so that CI also compiles with a second compiler).
SANITIZE_CC ?= clang
SANITIZE_CXX ?= clang++
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
JOBS ?= $(shell nproc)
# ccache then shares objects between checkouts in different folders.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps configure build made test hunt run wander sanitize sanitize-build sanitize-check \
  sanitize-threads sanitize-threads-build sanitize-threads-check fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The hunt for tests that a busy machine breaks (README): the whole suite once with what is on its
# way landing early (ZARV_HUNT_EARLY_MS), once with it starting late (ZARV_HUNT_LATE_MS); both run,
# and any failure of either fails. Not part of CI.
HUNT_EARLY_MS ?= 200
HUNT_LATE_MS ?= 50
hunt: build
	@cd $(BUILD) && status=0; \
	  echo "hunt: ZARV_HUNT_EARLY_MS=$(HUNT_EARLY_MS)"; \
	  ZARV_HUNT_EARLY_MS=$(HUNT_EARLY_MS) ctest --output-on-failure -j $(JOBS) || status=1; \
	  echo "hunt: ZARV_HUNT_LATE_MS=$(HUNT_LATE_MS)"; \
	  ZARV_HUNT_LATE_MS=$(HUNT_LATE_MS) ctest --output-on-failure -j $(JOBS) || status=1; \
	  exit $$status

# WINDOW=1: the app in a window on the desktop, for a person to use, instead of the tour.
run: build
	@scripts/run-demo $(BUILD) $(BUILD)/demo-tour $(if $(WINDOW),--window)

# The wanderer: the app from a fresh launch on the demo servers, STEPS steps a person could take
# chosen by SEED (several seeds: SEED="1 2 3"; WANDER_JOBS of them at once), every screen checked;
# DATA is the demo server's data folder. REPLAY=FILE runs a fault's steps again with the checks.
SEED ?= 1
STEPS ?= 400
DATA ?= tools/demo-server/data
wander: build
	@scripts/wander $(if $(REPLAY),--replay $(REPLAY)) $(BUILD) $(BUILD)/wander $(DATA) $(if $(REPLAY),,$(STEPS) $(strip $(SEED)))

# The tests under AddressSanitizer, LeakSanitizer and UBSan, in a build folder of their own, built
# with clang (`make build` uses g++, so that both compilers check the code; clang also checks the
# thread rules written as attributes, -Wthread-safety). Any finding fails its test; leaks are
# suppressed only inside system libraries (tools/sanitize/lsan.supp). Then the suites whose threads
# share data under ThreadSanitizer (sanitize-threads).
SANITIZE_ENV := \
  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitize/lsan.supp:print_suppressions=0
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tools/sanitize/tsan.supp
space := $(subst ,, )

# The files that the build makes with programs of its own (the bundle's icons, area database and
# first-run movie, the demo media, the simulator's album, the test clips), made in $(BUILD): the
# sanitizer builds copy them (ZARV_MADE_FROM) instead of running those programs instrumented.
made: configure
	@cmake --build $(BUILD) -j $(JOBS) --target zarv_made

sanitize: made
	@$(MAKE) --no-print-directory sanitize-build
	@$(MAKE) --no-print-directory sanitize-check
	@$(MAKE) --no-print-directory sanitize-threads

# The steps of `make sanitize` (.ci/run takes them one by one): the build, which copies the made
# files of $(BUILD) (`make made` first), and its tests.
sanitize-build: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARV_SANITIZE=ON \
	  -DZARV_MADE_FROM=$(CURDIR)/$(BUILD) \
	  -DCMAKE_C_COMPILER=$(SANITIZE_CC) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize-check:
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The suites whose threads share data (tests/render: the frame renderer, the picture cache and its
# worker; tests/media: the video worker and the main loop, the audio and capture threads;
# tests/demo-server: the connection loop, its answering threads, the upload service's file thread,
# the request log and the ledger) under ThreadSanitizer, in a build folder of their own that builds
# only them (clang).
# Any finding fails its test; findings are suppressed only inside system libraries
# (tools/sanitize/tsan.supp). Part of `make sanitize`.
sanitize-threads: made
	@$(MAKE) --no-print-directory sanitize-threads-build
	@$(MAKE) --no-print-directory sanitize-threads-check

# Its steps, as those of `make sanitize`.
sanitize-threads-build: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARV_TSAN=ON \
	  -DZARV_MADE_FROM=$(CURDIR)/$(BUILD) \
	  -DCMAKE_C_COMPILER=$(SANITIZE_CC) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_SUITES)

sanitize-threads-check:
	@cd $(TSAN_BUILD) && $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) -R '^($(subst $(space),|,$(TSAN_SUITES)))/'

# The libFuzzer targets of tools/fuzz (clang, a build folder of its own), each run for FUZZ_SECONDS;
# FUZZ_TARGETS names some of them (default: all). Not part of `make test`.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARV_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@tools/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
