BUILD  ?= build
JOBS   ?= $(shell nproc)
ARGS   ?=
BENCH_ARGS ?=
PREFIX ?= /usr/local

.PHONY: all build run test bench install setup clean

all: build

setup:
	@tools/setup.sh

# Every target that builds installs what is missing first. A configuration
# that failed (SDL2 missing, say) leaves no build files, so it runs again.
build: setup
	@test -f $(BUILD)/Makefile || test -f $(BUILD)/build.ninja || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/zorvpath $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# DESTDIR, when set, is honoured by cmake --install.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: setup
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZORV_BENCH=ON -DZORV_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS) --target zorv_bench
	$(BUILD)-bench/zorv_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
