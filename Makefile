BUILD ?= build
JOBS  ?= $(shell nproc)
ARGS  ?=
BENCH_ARGS ?=

.PHONY: all build run test bench setup clean

all: build

setup:
	@tools/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: setup build
	$(BUILD)/zorvpath $(ARGS)

test: setup build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZORV_BENCH=ON -DZORV_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS) --target zorv_bench
	$(BUILD)-bench/zorv_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
