# The two commands of the README: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps configure build run test test-plain test-sanitize bench clean
.PHONY: web web-deps serve-web test-web web-report

all: build

deps:
	@./scripts/setup-deps.sh

test-deps:
	@./scripts/setup-deps.sh --test

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x ./$(BUILD)/src/sdl/cubimora ]; then exec ./$(BUILD)/src/sdl/cubimora; \
	else exec ./$(BUILD)/cubimora; fi

# The source gate first (formatting, a purpose line atop every file), then every test, then
# every test again under AddressSanitizer and UBSan, then the browser build's.
test: test-source test-plain test-sanitize test-web
	@FUZZ_BUILD=$(BUILD)-fuzz ./fuzz/run.sh $(FUZZ_BRIEF)

.PHONY: test-source
test-source:
	@./scripts/check-source.sh

test-plain: test-deps configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: test-deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DCUBIMORA_SANITIZE=ON -DCUBIMORA_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The fuzz targets (clang's libFuzzer), each for FUZZ_SECONDS; `make test` runs them briefly.
FUZZ_SECONDS ?= 60
FUZZ_BRIEF ?= 5
.PHONY: fuzz
fuzz:
	@FUZZ_BUILD=$(BUILD)-fuzz ./fuzz/run.sh $(FUZZ_SECONDS)

# The Debian package of the game: $(BUILD)/cubimora_VERSION_ARCH.deb (README: Installing).
.PHONY: package
package:
	@./scripts/setup-deps.sh
	@./scripts/setup-deps.sh --package
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && cpack -G DEB | sed -n 's/^CPack: - package: //p'

# Every benchmark with its goal, then the simulation speed, frame time, start-up and memory.
bench: deps configure
	@cmake --build $(BUILD) -j $(JOBS)
	@./scripts/perf-report.sh $(BUILD)

# The browser build (Emscripten): the site in $(WEB_BUILD)/site/ and cubimora-sim for Node.
# emcc finds its own JavaScript modules through NODE_PATH when a node not from Debian comes
# first on PATH.
WEB_BUILD ?= build-web
PORT ?= 8000
EMENV = NODE_PATH=/usr/share/nodejs

web-deps:
	@./scripts/setup-deps.sh --web

web: web-deps
	@$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "site: $(WEB_BUILD)/site/"

serve-web: web
	@node tests/web/serve.mjs $(WEB_BUILD)/site $(PORT)

# Every scenario script under the WebAssembly runner, then the page in headless Chromium
# driven by real mouse, keyboard and touch input (the test tools come from npm ci).
test-web: web
	@cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)
	@./scripts/setup-deps.sh --web-test
	@node tests/web/run.mjs $(WEB_BUILD)

# The site's size, first-frame time, frame gaps and logic-frame cost beside the native one.
web-report: web build
	@./scripts/setup-deps.sh --web-test
	@node scripts/web-report.mjs $(WEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
