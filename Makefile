# The two commands of the README. Both install what is missing first.
JOBS := $(shell nproc)

.PHONY: run test

run:
	@scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVX_BUILD_TESTS=OFF -DQVX_BUILD_BENCHMARKS=OFF
	cmake --build build/release --target qvx -j $(JOBS)
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	    echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): run 'xvfb-run make run', or 'QT_QPA_PLATFORM=offscreen make run' to start without a window."; \
	    exit 1; \
	fi
	build/release/qvx

# The test build keeps line tables only (-g1): the checkers' reports still name file and line, and the
# build is a tenth quicker than with full debugging information.
test:
	@scripts/install-deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build build/debug -j $(JOBS)
	cd build/debug && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
