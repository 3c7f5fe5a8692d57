# Two builds: build/test (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) for the tests,
# build/release (optimised) for playing and benchmarks.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
TEST_DIR := build/test
RELEASE_DIR := build/release
TSAN_DIR := build/tsan
CMAKE_COMMON := -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps configure build test format-check configure-release release play bench bench-smoke tsan clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DGLH_SANITIZE=ON -DGLH_BENCHMARKS=OFF $(CMAKE_COMMON) >/dev/null
	@ln -sf $(TEST_DIR)/compile_commands.json compile_commands.json

build: configure
	@cmake --build $(TEST_DIR) -j $(JOBS)

# Every tracked C and C++ source in the house format (.clang-format); clang-format -i mends one.
format-check: deps
	@git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' | xargs -0 clang-format --dry-run -Werror

test: format-check build
	@cd $(TEST_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)

configure-release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DGLH_SANITIZE=OFF -DGLH_BENCHMARKS=ON -DGLH_TESTS=OFF $(CMAKE_COMMON) >/dev/null

release: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

play: release
	@bash tools/play.sh $(RELEASE_DIR)

# Each program appends the goals it judged to one file; the table of them all comes last.
bench: release
	@goals="$(abspath $(RELEASE_DIR))/bench-goals.tsv"; rm -f "$$goals"; \
	for b in $(RELEASE_DIR)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && GLH_BENCH_GOALS="$$goals" "$$b" || exit 1; done; \
	bash tools/bench-table.sh "$$goals" $(RELEASE_DIR)/bench

# Each benchmark once in its smoke form, JOBS at a time, its goals not judged: a benchmark that no
# longer builds, crashes or fails its own checks fails this (tools/bench-smoke.sh).
bench-smoke: release
	@bash tools/bench-smoke.sh $(RELEASE_DIR) $(JOBS)

# The suites whose code runs threads of its own, under ThreadSanitizer: the local server under
# concurrent clients, the downloads and the RPC client's transfers, the desktop Java part's
# callback thread, the notification queue, the analytics queues and the record saves. A report
# from any process (the servers the tests start too) fails it; tools/tsan.supp holds the few
# reports judged benign, each with its reason.
TSAN_SUITES := engine_tests lumora_tests kestrane_services_tests oxb_tests server_tests app_tests
tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DGLH_TSAN=ON -DGLH_SANITIZE=OFF -DGLH_BENCHMARKS=OFF $(CMAKE_COMMON) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_SUITES)
	@rm -rf $(TSAN_DIR)/reports && mkdir -p $(TSAN_DIR)/reports
	@cd $(TSAN_DIR) && TSAN_OPTIONS="second_deadlock_stack=1 log_path=$(CURDIR)/$(TSAN_DIR)/reports/tsan suppressions=$(CURDIR)/tools/tsan.supp" \
	  ctest --output-on-failure --timeout 900 -j $(JOBS) -E '_NOT_BUILT$$'; status=$$?; \
	  if ls $(CURDIR)/$(TSAN_DIR)/reports/tsan* >/dev/null 2>&1; then cat $(CURDIR)/$(TSAN_DIR)/reports/tsan*; \
	    echo "ThreadSanitizer: reports above"; exit 1; fi; exit $$status

clean:
	rm -rf build compile_commands.json
