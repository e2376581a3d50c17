# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
# The sanitizer and fuzz builds keep line tables only: their reports still
# name file and line, at a fraction of the disk a full debug build takes.
LEAN_DEBUG := -O2 -g1 -DNDEBUG

PREFIX     ?= /usr/local
# Every build of this Makefile fails on a compiler warning (WERROR=OFF to
# look past one while you work).
WERROR     ?= ON

.PHONY: all deps configure build run test test-one test-asan test-tsan bench fuzz install package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJY_WERROR=$(WERROR)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/jytools

# Installs the program below PREFIX (DESTDIR, when set, is put in front).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, jytools_<version>_<arch>.deb, in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# The Jet-sample tests read the shared test data beside the clone; without
# it they skip, and a line says so.
TEST_DATA := ../shared/testdata
define SAY_SKIPPED
	@test -e "$(TEST_DATA)/jet/jet3-sample.mdb" || echo "skipped: the Jet-sample tests: $(TEST_DATA)/jet/jet3-sample.mdb not found"
endef

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(SAY_SKIPPED)

# One test program built alone and run, or the tests a filter picks:
#   make test-one T=windows F='UndoPlaces.*'
# T is a test folder below tests/, F a GoogleTest filter (optional).
test-one: deps $(BUILD)/build.ninja
	@test -n "$(T)" || { echo "usage: make test-one T=<folder below tests/> [F=<filter>]" >&2; exit 2; }
	BUILD="$(BUILD)" JOBS="$(JOBS)" scripts/test-one "$(T)" $(if $(F),"$(F)")

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer; the first
# fault of either ends its test binary with a report.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJY_SANITIZE=ON -DJY_BENCH=OFF -DJY_WERROR=$(WERROR) \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(LEAN_DEBUG)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(LEAN_DEBUG)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(SAY_SKIPPED)

# The undo jobs' thread test alone under ThreadSanitizer: one program and
# the two floors it links, not the whole suite.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJY_TSAN=ON -DJY_BENCH=OFF -DJY_WERROR=$(WERROR) \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(LEAN_DEBUG)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(LEAN_DEBUG)"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_tsan
	ctest --test-dir $(TSAN_BUILD) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DJY_FUZZ=ON -DJY_WERROR=$(WERROR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(LEAN_DEBUG)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(LEAN_DEBUG)"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD)/fuzz

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
