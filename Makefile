# Thin layer over CMake.  `make` builds everything into build/ (programs in
# build/bin/), `make check` runs every test in a normal and in a sanitizer
# build, `make bench` prints the performance figures, `make demo` runs ouzel,
# `make fuzz` runs the libFuzzer targets of fuzz/ (FUZZ_SECONDS each),
# `make install PREFIX=/opt/kit` installs the programs, skeletons, manual
# pages and the CMake package under PREFIX (default /usr/local).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
PREFIX ?= /usr/local

.PHONY: all build build-asan build-fuzz fuzz check check-plain check-asan check-fuzz check-tools bench demo install clean

all: build

build:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build -j $(JOBS)

build-asan:
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON
	$(CMAKE) --build build-asan -j $(JOBS)

# Installs the Debian packages named after it, as root or through sudo, and
# refreshes the package lists once when the first try fails (a fresh machine
# may have none).
APT_INSTALL = { for as in "" "sudo -n"; do \
	  $$as apt-get install -y --no-install-recommends $(1) > /dev/null 2>&1 && break; \
	  $$as apt-get update > /dev/null 2>&1 && \
	  $$as apt-get install -y --no-install-recommends $(1) > /dev/null 2>&1 && break; \
	  false; done; }

# The manual-page test needs groff, the rendering test of marten --graph
# Graphviz's dot; a machine without them gets the Debian packages when it
# can, else the tests report that they are skipped.
check-tools:
	@command -v groff > /dev/null 2>&1 || { \
	  echo "make check: installing groff-base for the manual-page test"; \
	  $(call APT_INSTALL,groff-base) || \
	  echo "make check: groff-base could not be installed; the manual-page test is skipped"; }
	@command -v dot > /dev/null 2>&1 || { \
	  echo "make check: installing graphviz for the rendering test of marten --graph"; \
	  $(call APT_INSTALL,graphviz) || \
	  echo "make check: graphviz could not be installed; the rendering test of marten --graph is skipped"; }

check-plain: check-tools build
	cd build && ctest --output-on-failure -j $(JOBS)

check-asan: check-tools build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The fuzz targets, built with clang into build-fuzz.  make check runs each
# for a short fixed number of executions so that the harnesses keep
# building and running; a machine whose clang cannot link libFuzzer skips
# them with a message.
FUZZ_SECONDS ?= 60
FUZZ_CMAKE = $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIT_FUZZ=ON -DBUILD_TESTING=OFF
FUZZ_TARGETS = fuzz_marten_run fuzz_marten_check fuzz_kestrel_run fuzz_pair fuzz_pair_reject

build-fuzz:
	$(FUZZ_CMAKE)
	$(CMAKE) --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: build-fuzz
	sh fuzz/run.sh build-fuzz -max_total_time=$(FUZZ_SECONDS)

check-fuzz:
	@if why=$$(sh fuzz/have_libfuzzer.sh); then \
	  mkdir -p build-fuzz; \
	  $(MAKE) --no-print-directory build-fuzz > build-fuzz/build.log 2>&1 || { tail -40 build-fuzz/build.log; exit 1; }; \
	  sh fuzz/run.sh build-fuzz -runs=2000 -seed=1; \
	else \
	  echo "make check: the fuzz targets are skipped: $$why"; \
	fi

check: check-plain check-asan check-fuzz

bench: build
	@for b in bench/*.sh; do [ -f "$$b" ] && sh "$$b" build || exit 1; done

demo: build
	@sh ouzel/examples/demo.sh build

install: build
	$(CMAKE) --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-fuzz
