# Thin layer over CMake.  `make` builds everything into build/ (programs in
# build/bin/; GoogleTest is needed only by the tests), `make check` runs
# every test in a normal and in a sanitizer build (`make check-deps` installs
# what it needs), `make bench` prints the performance figures, `make demo` runs ouzel,
# `make fuzz` runs the libFuzzer targets of fuzz/ (FUZZ_SECONDS each),
# `make stress` interrupts STRESS_RUNS runs of each program per signal,
# `make install PREFIX=/opt/kit` installs the programs, skeletons, manual
# pages and the CMake package under PREFIX (default /usr/local).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
PREFIX ?= /usr/local

.PHONY: all build build-asan build-fuzz fuzz check check-plain check-asan check-fuzz check-tools check-deps bench stress demo install clean

all: build

build:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build -j $(JOBS)

build-asan:
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON
	$(CMAKE) --build build-asan -j $(JOBS)

# What make check uses beyond a C/C++ toolchain and CMake: GoogleTest
# (needed), groff for the manual-page test, Graphviz's dot for the rendering
# test of marten --graph, autoconf/automake for the autotools project,
# lintian for the Debian package (each skipped with a message when absent).
# make check only reports what is missing; make check-deps installs the
# Debian packages, as root or through sudo.
CHECK_DEPS = libgtest-dev groff-base graphviz autoconf automake lintian

check-tools:
	@for tool in groff:groff-base dot:graphviz autoreconf:autoconf automake:automake lintian:lintian; do \
	  command -v $${tool%%:*} > /dev/null 2>&1 || \
	    echo "make check: $${tool%%:*} is missing (Debian: $${tool#*:}); its tests are skipped"; \
	done

check-deps:
	@for as in "" "sudo -n"; do \
	  $$as apt-get install -y --no-install-recommends $(CHECK_DEPS) && exit 0; \
	  $$as apt-get update && $$as apt-get install -y --no-install-recommends $(CHECK_DEPS) && exit 0; \
	done; echo "make check-deps: could not install $(CHECK_DEPS)"; exit 1

# The tests are built only where GoogleTest was found (CMakeLists.txt).
HAVE_TESTS = @test -f $(1)/CTestTestfile.cmake || { \
	  echo "make check needs GoogleTest (Debian: libgtest-dev); make check-deps installs it"; exit 1; }

check-plain: check-tools build
	$(call HAVE_TESTS,build)
	cd build && ctest --output-on-failure -j $(JOBS)

check-asan: check-tools build-asan
	$(call HAVE_TESTS,build-asan)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The fuzz targets, built with clang into build-fuzz.  make check runs each
# for a short fixed number of executions so that the harnesses keep
# building and running; a machine whose clang cannot link libFuzzer skips
# them with a message.
FUZZ_SECONDS ?= 60
# How many fuzz targets run at a time: as many as make's jobs.
FUZZ_JOBS ?= $(JOBS)
export FUZZ_JOBS
FUZZ_CMAKE = $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIT_FUZZ=ON -DBUILD_TESTING=OFF
FUZZ_TARGETS ?= fuzz_marten_run fuzz_marten_check fuzz_kestrel_run fuzz_pair fuzz_pair_reject \
	fuzz_marten_dialect fuzz_kestrel_dialect fuzz_pure fuzz_buffers fuzz_buffers_reentrant \
	fuzz_marten_posix fuzz_kestrel_posix

build-fuzz:
	$(FUZZ_CMAKE)
	$(CMAKE) --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: build-fuzz
	FUZZ_TARGETS="$(FUZZ_TARGETS)" sh fuzz/run.sh build-fuzz -max_total_time=$(FUZZ_SECONDS)

check-fuzz:
	@if why=$$(sh fuzz/have_libfuzzer.sh); then \
	  mkdir -p build-fuzz; \
	  $(MAKE) --no-print-directory build-fuzz > build-fuzz/build.log 2>&1 || { tail -40 build-fuzz/build.log; exit 1; }; \
	  FUZZ_TARGETS="$(FUZZ_TARGETS)" sh fuzz/run.sh build-fuzz -runs=2000 -seed=1; \
	else \
	  echo "make check: the fuzz targets are skipped: $$why"; \
	fi

check: check-plain check-asan check-fuzz

# The signal test at full length: runs of marten and kestrel ended by
# SIGINT, SIGTERM, SIGHUP and SIGXFSZ at random moments (make check makes
# a few of them).
STRESS_RUNS ?= 200
stress: build
	cd build && KIT_SIGNAL_RUNS=$(STRESS_RUNS) ctest --output-on-failure -R 'SignalledRuns|FileSizeLimit'

bench: build
	@for b in bench/*.sh; do [ -f "$$b" ] && sh "$$b" build || exit 1; done

demo: build
	@sh ouzel/examples/demo.sh build

install: build
	$(CMAKE) --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-fuzz
