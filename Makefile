# Front door: `make run` and `make test` set up everything on a fresh Debian 12.
#
#   make run     install missing packages, build, generate the ephemeris data, start the clock
#   make test    the same set-up, then every test, headless
#   make data    generate the ephemeris data into build/ephem/
#   make bench   run the benchmarks
#   make sanitize-test   build and test with AddressSanitizer and UBSan (build-asan/)
#   make fuzz    run the fuzz targets for a short while (clang, build-fuzz/)
#   make deb     build the Debian package build/sarvelo_<version>_<arch>.deb and check it with lintian

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 30

# Debian packages the build, the data generator and the tests need.
PACKAGES = cmake ninja-build g++ make qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
           libbenchmark-dev libswe-dev swe-basic-data swetest clang libclang-rt-14-dev \
           liberfa-dev casacore-data-jpl-de405 python3-casacore \
           xvfb xauth python3 pkg-config libical-dev fonts-liberation2 fonts-dejavu-core tzdata \
           qt6-svg-dev poppler-utils libgeonames-dev libglib2.0-dev dbus

# What `make deb` needs besides, and the package's test (part of `make test`
# once they are installed, as .ci/run does).
DEB_PACKAGES = dpkg-dev lintian appstream

.PHONY: all deps deb-deps configure build data run test bench sanitize-test fuzz deb clean

all: build

# $(call install-missing,<packages>): installs those that are missing (as
# root), or names them.
define install-missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

deb-deps:
	$(call install-missing,$(DEB_PACKAGES))

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

data: build
	cmake --build $(BUILD) --target ephem-data

run: data
	./$(BUILD)/sarvelo

test: data
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600

bench: data
	cmake --build $(BUILD) --target bench-all

sanitize-test: deps
	$(MAKE) test BUILD=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DSARVELO_SANITIZE=ON -DSARVELO_BENCH=OFF"

fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DSARVELO_GUI=OFF -DSARVELO_BENCH=OFF -DSARVELO_TOOLS=OFF -DBUILD_TESTING=OFF -DSARVELO_FUZZ=ON
	cmake --build build-fuzz --target fuzz-all
	FUZZ_SECONDS=$(FUZZ_SECONDS) cmake --build build-fuzz --target fuzz-run

deb: deb-deps data
	rm -f $(BUILD)/sarvelo_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/sarvelo_*.deb

clean:
	rm -rf build build-asan build-fuzz
