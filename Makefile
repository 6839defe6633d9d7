# The two commands a newcomer needs:
#   make example   installs what is missing, builds, runs the bundled example
#   make test      installs what is missing, builds the release and sanitizer presets, runs every test in both
.PHONY: example test setup build-release build-asan clean

# Tests run on every core of the machine they run on.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

example: setup build-release
	bash examples/run_example.sh build/release

test: setup build-release build-asan
	ctest --preset release --parallel $(JOBS)
	ctest --preset debug-asan --parallel $(JOBS)

setup:
	bash scripts/setup.sh

build-release:
	cmake --preset release
	cmake --build --preset release

# The whole sanitizer suite runs as a few shards per test binary (see VELDRAN_TEST_SHARDS);
# `cmake --preset debug-asan` alone registers every test by name again.
ASAN_SHARDS ?= 12

build-asan:
	cmake --preset debug-asan -DVELDRAN_TEST_SHARDS=$(ASAN_SHARDS)
	cmake --build --preset debug-asan

clean:
	rm -rf build
