# The front door: `make run` and `make test` install what is missing, build, and run.
JOBS    ?= $(shell nproc)
BUILD   ?= build
GEN     := -G Ninja
# WERROR=ON makes every compiler warning an error (CI sets it).
WERROR  ?= OFF

.PHONY: all deps configure build run test test-asan test-tsan fuzz bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=$(WERROR)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quorvel $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
test-asan: deps
	cmake -S . -B build-asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=address,undefined -DQUORVEL_BENCH=OFF -DQUORVEL_WERROR=$(WERROR)
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The concurrent pieces again under ThreadSanitizer.
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1 QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8
test-tsan: deps
	cmake -S . -B build-tsan $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=thread -DQUORVEL_BENCH=OFF -DQUORVEL_WERROR=$(WERROR)
	cmake --build build-tsan -j $(JOBS) --target store_tests files_tests renaming_tests platform_tests find_window_tests list_window_tests
	$(TSAN_ENV) ./build-tsan/tests/store_tests
	$(TSAN_ENV) ./build-tsan/tests/files_tests --gtest_filter='AutoExpiringCache*:BatchRename*'
	$(TSAN_ENV) ./build-tsan/tests/renaming_tests --gtest_filter='BasicRenamingStrategy.OneStrategyServesManyThreads:BasicRenamingStrategy.APathologicalPatternTimesOutWithAReason'
	$(TSAN_ENV) ./build-tsan/tests/platform_tests --gtest_filter='*CatalogWalk*:*FolderWalk*:WalkCrew*'
	$(TSAN_ENV) ./build-tsan/tests/find_window_tests
	$(TSAN_ENV) ./build-tsan/tests/list_window_tests --gtest_filter='ListMenu*'

# Each libFuzzer target for FUZZ_SECONDS, seeded with the real Mac metadata samples.
FUZZ_SECONDS ?= 20
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON -DQUORVEL_WERROR=$(WERROR)
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/run-fuzzers.sh build-fuzz

bench: build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf build build-asan build-tsan build-fuzz
