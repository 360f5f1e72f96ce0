# Thin layer over CMake.  `make` builds everything into build/ (programs in
# build/bin/), `make check` runs every test in a normal and in a sanitizer
# build, `make bench` prints the performance figures, `make demo` runs ouzel.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake

.PHONY: all build build-asan check check-plain check-asan bench demo clean

all: build

build:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build -j $(JOBS)

build-asan:
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON
	$(CMAKE) --build build-asan -j $(JOBS)

check-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

check-asan: build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

check: check-plain check-asan

bench: build
	@for b in bench/*.sh; do [ -f "$$b" ] && sh "$$b" build || exit 1; done

demo: build
	@sh ouzel/examples/demo.sh build

clean:
	rm -rf build build-asan
