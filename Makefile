# The two commands a newcomer needs:
#   make example   installs what is missing, builds the programs, runs the forming example into
#                  example-results/ (kept)
#   make test      installs what is missing, builds the release and sanitizer presets, runs every test in both
.PHONY: example test setup build-release build-programs build-asan clean

# Tests run on every core of the machine they run on.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The programs only: the example needs neither the tests nor the benchmarks.
PROGRAMS = tarsk kesp morvtojux history braidle locaxes quillon

example: setup build-programs
	bash examples/run_example.sh build/release example-results

test: setup build-release build-asan
	ctest --preset release --parallel $(JOBS)
	ctest --preset debug-asan --parallel $(JOBS)

setup:
	bash scripts/setup.sh

build-release:
	cmake --preset release
	cmake --build --preset release

build-programs:
	cmake --preset release
	cmake --build --preset release --target $(PROGRAMS)

# The whole sanitizer suite runs as a few shards per test binary (see VELDRAN_TEST_SHARDS);
# `cmake --preset debug-asan` alone registers every test by name again.
ASAN_SHARDS ?= 12

build-asan:
	cmake --preset debug-asan -DVELDRAN_TEST_SHARDS=$(ASAN_SHARDS)
	cmake --build --preset debug-asan

clean:
	rm -rf build
