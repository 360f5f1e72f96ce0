# Thin layer over CMake.  `make` builds everything into build/ (programs in
# build/bin/), `make check` runs every test in a normal and in a sanitizer
# build, `make bench` prints the performance figures, `make demo` runs ouzel,
# `make install PREFIX=/opt/kit` installs the programs, skeletons, manual
# pages and the CMake package under PREFIX (default /usr/local).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
PREFIX ?= /usr/local

.PHONY: all build build-asan check check-plain check-asan check-tools bench demo install clean

all: build

build:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build -j $(JOBS)

build-asan:
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON
	$(CMAKE) --build build-asan -j $(JOBS)

# The manual-page test needs groff, the rendering test of marten --graph
# Graphviz's dot; a machine without them gets the Debian packages when it
# can, else the tests report that they are skipped.
check-tools:
	@command -v groff > /dev/null 2>&1 || { \
	  echo "make check: installing groff-base for the manual-page test"; \
	  apt-get install -y groff-base > /dev/null 2>&1 || \
	  sudo -n apt-get install -y groff-base > /dev/null 2>&1 || \
	  echo "make check: groff-base could not be installed; the manual-page test is skipped"; }
	@command -v dot > /dev/null 2>&1 || { \
	  echo "make check: installing graphviz for the rendering test of marten --graph"; \
	  apt-get install -y --no-install-recommends graphviz > /dev/null 2>&1 || \
	  sudo -n apt-get install -y --no-install-recommends graphviz > /dev/null 2>&1 || \
	  echo "make check: graphviz could not be installed; the rendering test of marten --graph is skipped"; }

check-plain: check-tools build
	cd build && ctest --output-on-failure -j $(JOBS)

check-asan: check-tools build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

check: check-plain check-asan

bench: build
	@for b in bench/*.sh; do [ -f "$$b" ] && sh "$$b" build || exit 1; done

demo: build
	@sh ouzel/examples/demo.sh build

install: build
	$(CMAKE) --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan
