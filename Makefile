# The two commands of the README: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps configure build run test bench clean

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
	./$(BUILD)/src/sdl/cubimora || ./$(BUILD)/cubimora

test: test-deps configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target cubimora_bench
	./$(BUILD)/bench/cubimora_bench

clean:
	rm -rf $(BUILD)
