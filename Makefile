# Two builds: build/test (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) for the tests,
# build/release (optimised) for playing and benchmarks.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
TEST_DIR := build/test
RELEASE_DIR := build/release
CMAKE_COMMON := -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: deps configure build test format-check configure-release release play bench clean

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

clean:
	rm -rf build compile_commands.json
