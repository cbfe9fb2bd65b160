BUILD  ?= build
JOBS   ?= $(shell nproc)
ARGS   ?=
BENCH_ARGS ?=
PREFIX ?= /usr/local

.PHONY: all build run test configure bench install setup clean windows test-windows setup-windows

all: build

setup:
	@tools/setup.sh

# Every target that builds installs what is missing first. A configuration
# that failed (SDL2 missing, say) leaves no build files, so it runs again.
configure: setup
	@test -f $(BUILD)/Makefile || test -f $(BUILD)/build.ninja || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: the tests are built by make test.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target zorvpath
	$(BUILD)/zorvpath $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# DESTDIR, when set, is honoured by cmake --install.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Then a whole pass of the meshes' room beside Embree's pathtracer
# (bench/sala/pase.sh; SALA_ARGS: rounds and cores, SALA_ARGS=- skips it).
SALA_ARGS ?=
bench: setup
	@tools/setup.sh embree-tools
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZORV_BENCH=ON -DZORV_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS) --target zorv_bench zorvpath zorv_esfera
	$(BUILD)-bench/zorv_bench $(BENCH_ARGS)
	@[ "$(SALA_ARGS)" = - ] || bench/sala/pase.sh $(BUILD)-bench $(SALA_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(WINDOWS_BUILD) $(WINDOWS_BUILD)-escalar

# Windows: cross-built with MinGW-w64, tested under Wine. The set-up installs
# the cross compiler and Wine for these targets only.
WINDOWS_BUILD ?= build-windows
WINE ?= wine

setup-windows:
	@tools/setup.sh g++-mingw-w64-x86-64-posix googletest libstb-dev nlohmann-json3-dev libtinyobjloader-dev wine wine64

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake

windows: setup-windows $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zorvpath

test-windows: setup-windows $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && WINEDEBUG=-all $(WINE) zorv_tests.exe
